/*
 * Decodes the meter's response frames into result structs and folds them into MeterState. Each
 * decoder's lambda reads fields at fixed frame offsets through FieldReader. If any read runs past
 * the frame, Decode keeps only the reader's error. Each MeterState::apply then keeps only results
 * that decoded, and reset returns the state to its defaults except the running seconds.
 */
#include "meter/device_info.h"

#include "meter/decode.h"
#include "meter/encodings.h"

namespace zr::meter
{

VersionInfo DecodeVersion(const QByteArray& frame)
{
    return Decode<VersionInfo>(frame, [](FieldReader& r, VersionInfo& v) {
        const int minor = r.bcd(2);
        const int major = r.bcd(3);
        v.deviceType = int(r.bcdNumber(4, 3));
        // The model is the type without its last two digits: type 34712 gives model 347 and a type
        // text ending in 347.12, and major 2 with minor 5 gives version 2.5.
        const int model = v.deviceType / 100;
        if (model % 1000 == 347) {
            v.version = QStringLiteral("%1.%2").arg(major).arg(minor);
            v.type = QStringLiteral("ЗуР%1.%2")
                         .arg(model)
                         .arg(v.deviceType % 100, 2, 10, QLatin1Char('0'));
        } else {
            v.version = QStringLiteral("неизвест.");
            v.type = QString::number(v.deviceType);
        }
    });
}

FactoryNumberInfo DecodeFactoryNumber(const QByteArray& frame)
{
    return Decode<FactoryNumberInfo>(frame, [](FieldReader& r, FactoryNumberInfo& v) {
        v.number = r.u24(2);
        v.assignable = v.number == 0;
        // Zero means the number is still unset and may be assigned; any other number is
        // zero-padded to six digits, so 4521 shows as 004521.
        v.text = v.number ? QStringLiteral("%1").arg(v.number, 6, 10, QLatin1Char('0'))
                          : QStringLiteral("0");
    });
}

ClockInfo DecodeClock(const QByteArray& frame, const QLocale& locale)
{
    return Decode<ClockInfo>(frame, [&](FieldReader& r, ClockInfo& v) {
        // Only a frame whose byte 1 is 7 carries the clock field read further down.
        const bool carriesClock = r.u8(1) == 7;
        v.flags = r.u8(2);
        v.timerFlags = v.flags & 0x60;
        // The low three bits pick tariffs 1 to 8: flags 0x83 give tariff 4 with summer time on.
        v.tariff = (v.flags & 7) + 1;
        v.tariffText = QString::number(v.tariff);
        v.summer = (v.flags & 0x80) ? QStringLiteral("да") : QStringLiteral("нет");
        // Any of bits 4 to 6 skips the clock, and bit 5 wins over bit 6. The clock is then never
        // read, so a frame ending before it still decodes.
        if (v.flags & 0x70) {
            // Bit 4 alone has no text of its own.
            if (v.flags & 0x20)
                v.test = QStringLiteral("Неисправность таймера.");
            else if (v.flags & 0x40)
                v.test = QStringLiteral("Дата и время таймера не установлены.");
            return;
        }
        v.test = QStringLiteral("Ok");
        if (!carriesClock)
            return;
        v.clockShown = true;
        v.clockSeconds = r.u32(3);
        v.clock = DecodeMeterTimestamp(v.clockSeconds);
        v.date = FormatDate(v.clock.date(), locale);
        v.time = FormatTime(v.clock.time(), locale);
    });
}

PowerInfo DecodePower(const QByteArray& frame)
{
    return Decode<PowerInfo>(frame, [](FieldReader& r, PowerInfo& v) {
        v.watts = r.u24(2);
        v.text = QString::number(v.watts);
    });
}

IndicationInfo DecodeIndication(const QByteArray& frame)
{
    return Decode<IndicationInfo>(frame, [](FieldReader& r, IndicationInfo& v) {
        v.mask = r.u8(2);
        // Bit i of the mask ticks item i: mask 0x05 ticks items 0 and 2.
        for (size_t i = 0; i < v.checked.size(); ++i)
            v.checked[i] = (v.mask >> i) & 1;
    });
}

QStringList IndicationItems()
{
    return {QStringLiteral("Суммарное потребление"), QStringLiteral("Потребление на РДЧ"),
            QStringLiteral("Дата"), QStringLiteral("Мощность"),
            QStringLiteral("Автопереключение индикации")};
}

TariffReadingInfo DecodeIdleReading(const QByteArray& frame, const QLocale& locale)
{
    return Decode<TariffReadingInfo>(frame, [&](FieldReader& r, TariffReadingInfo& v) {
        // Any other byte 1 leaves the reading unshown, yet the result still counts as decoded.
        if (r.u8(1) != 8)
            return;
        const uint8_t selector = r.u8(2);
        // The value is read before the selector test, so a frame too short for it fails even when
        // the selector would hide it.
        const double value = r.meterFloat(4);
        if (selector >= 8)
            return;
        v.shown = true;
        v.value = value;
        v.text = FormatReading(value, locale);
    });
}

ScheduleChecksumInfo DecodeScheduleChecksum(const QByteArray& frame)
{
    return Decode<ScheduleChecksumInfo>(frame, [](FieldReader& r, ScheduleChecksumInfo& v) {
        // Without a 4 in byte 1, present stays false and MeterState::apply ignores the result.
        if (r.u8(1) != 4)
            return;
        v.present = true;
        v.checksum = r.u16(2);
        v.text = QString::number(v.checksum);
    });
}

DdmStatusInfo DecodeDdmStatus(const QByteArray& frame, const QLocale& locale)
{
    return Decode<DdmStatusInfo>(frame, [&](FieldReader& r, DdmStatusInfo& v) {
        // Each phase takes five bytes, a status byte and then a 32-bit session time: phase 2 reads
        // offset 12 and offsets 13 to 16.
        for (int i = 0; i < 3; ++i) {
            DdmPhaseStatus& phase = v.phases[size_t(i)];
            const uint8_t status = r.u8(2 + 5 * i);
            const uint32_t session = r.u32(3 + 5 * i);
            if (session == 0) { // no session recorded: the status byte means nothing
                phase.code = kDdmNoSession;
                continue;
            }
            // Only the low two bits count, and code 3 has an empty text.
            phase.code = status & 3;
            static const char* const kTexts[] = {"в норме", "ДДМ > ББ", "ДДМ < ББ", ""};
            phase.status = QString::fromUtf8(kTexts[phase.code]);
            phase.lastSessionTime = DecodeMeterTimestamp(session);
            phase.lastSession = FormatDateTime(phase.lastSessionTime, locale);
        }
    });
}

RunningTimeInfo DecodeRunningTime(const QByteArray& frame)
{
    return Decode<RunningTimeInfo>(frame, [](FieldReader& r, RunningTimeInfo& v) {
        v.runningSeconds = r.u32(2);
        // The correction count follows the four-byte seconds, at offset 6.
        v.corrections = r.u8(6);
        v.work = DurationText(v.runningSeconds);
        v.correctionText = QString::number(v.corrections);
    });
}

IntegrationInfo DecodeIntegration(const QByteArray& frame)
{
    return Decode<IntegrationInfo>(frame, [](FieldReader& r, IntegrationInfo& v) {
        // The frame holds one less than the shown value: byte 29 shows 30.
        v.minutes = r.u8(2) + 1;
        v.text = QString::number(v.minutes);
    });
}

BillingInfo DecodeBilling(const QByteArray& frame)
{
    return Decode<BillingInfo>(frame, [](FieldReader& r, BillingInfo& v) {
        // Hour and day are each one BCD byte.
        v.hour = r.bcd(2);
        v.day = r.bcd(3);
        v.hourText = QString::number(v.hour);
        v.dayText = QString::number(v.day);
    });
}

DdmNumbersInfo DecodeDdmNumbers(const QByteArray& frame)
{
    return Decode<DdmNumbersInfo>(frame, [](FieldReader& r, DdmNumbersInfo& v) {
        // Each number takes three bytes starting at offset 2; the mode byte is read at offset 11.
        for (size_t i = 0; i < v.numbers.size(); ++i) {
            v.numbers[i] = r.u24(2 + 3 * int(i));
            v.numberTexts[i] = QString::number(v.numbers[i]);
        }
        v.mode = r.u8(11);
        // Mode 0 shows a fixed text instead of a number.
        v.modeText = v.mode ? QString::number(v.mode) : QStringLiteral("авто");
    });
}

QStringList DdmPhaseCaptions()
{
    return {QStringLiteral("Фаза A"), QStringLiteral("Фаза B"), QStringLiteral("Фаза C")};
}

QStringList DdmRowCaptions()
{
    return {QStringLiteral("№ ДДМ"), QStringLiteral("Тарификация"), QStringLiteral("Статус"),
            QStringLiteral("Последний сеанс")};
}

void MeterState::apply(const VersionInfo& info)
{
    // Here and in every apply below, a failed decode changes nothing, so a short answer keeps the
    // last good values.
    if (!info.ok())
        return;
    deviceType = info.deviceType;
    version = info;
}

void MeterState::apply(const FactoryNumberInfo& info)
{
    if (!info.ok())
        return;
    factoryNumber = info.number;
    number = info;
}

void MeterState::apply(const ClockInfo& info)
{
    if (!info.ok())
        return;
    timerFlags = info.timerFlags;
    clock = info;
    // A fresh clock reading clears the drift.
    drift.reset();
}

void MeterState::apply(const ScheduleChecksumInfo& info)
{
    // A frame without the checksum marker keeps the previous checksum.
    if (info.ok() && info.present)
        checksum = info;
}

void MeterState::apply(const TariffReadingInfo& info)
{
    if (info.ok())
        reading = info;
}

void MeterState::apply(const IndicationInfo& info)
{
    if (info.ok())
        indication = info;
}

void MeterState::apply(const DdmStatusInfo& info)
{
    if (!info.ok())
        return;
    // Copies each phase's code, kDdmNoSession included, next to the full result.
    for (size_t i = 0; i < ddmStatus.size(); ++i)
        ddmStatus[i] = info.phases[i].code;
    ddm = info;
}

void MeterState::apply(const PowerInfo& info)
{
    if (info.ok())
        power = info;
}

void MeterState::apply(const IntegrationInfo& info)
{
    if (info.ok())
        integration = info;
}

void MeterState::apply(const BillingInfo& info)
{
    if (info.ok())
        billing = info;
}

void MeterState::apply(const DdmNumbersInfo& info)
{
    if (info.ok())
        ddmNumbers = info;
}

void MeterState::apply(const RunningTimeInfo& info)
{
    if (!info.ok())
        return;
    runningSeconds = info.runningSeconds;
    runningTime = info;
}

void MeterState::reset()
{
    // runningSeconds survives the reset, while every other field takes its default.
    const uint32_t keptRunning = runningSeconds;
    *this = MeterState();
    runningSeconds = keptRunning;
}

} // namespace zr::meter
