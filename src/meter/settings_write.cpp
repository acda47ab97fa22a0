/*
 * Turns the tab's ticked items into either a refused batch or a write batch, and turns each
 * acknowledged write back into its log line and the values the PC side must take.
 * BuildSettingsBatch first runs Refusal, which returns the reason for the first value that cannot
 * be written. Only when there is none does it append the opening requests and one request per
 * ticked item. Each request's acknowledgement handler holds a copy of the input and a shared slot
 * that the clock request fills when it is composed. That is how AcknowledgeSettingsWrite later
 * reports the clock exactly as it was sent.
 */
#include "meter/settings_write.h"

#include "link/function_code.h"
#include "link/line_speed.h"
#include "link/password.h"
#include "meter/device_info.h"
#include "meter/encodings.h"
#include "meter/plc.h"
#include "meter/plc_numbering.h"
#include "meter/request.h"
#include "meter/write_opening.h"

#include <algorithm>
#include <memory>

namespace zr::meter
{

namespace
{

using namespace zr::link;

constexpr int kMaxFactoryNumber = 999999; // six digits, as the meter shows it
// The largest value that fits the three bytes AppendU24 writes for each ДДМ number.
constexpr qint64 kMaxU24 = 16777215;

QByteArray U24(uint32_t value)
{
    QByteArray out;
    AppendU24(out, value);
    return out;
}

// True only when a number is set and the meter reported 0. For example, a reported " 0 " trims to
// "0" and passes; "" fails to parse and "123" is nonzero, so neither of them writes.
bool NumberWritten(const SettingsWriteInput& in)
{
    bool ok = false;
    const int reported = in.reportedNumber.trimmed().toInt(&ok);
    return in.factoryNumber > 0 && ok && reported == 0;
}

// The pickers' date and time tagged UTC, the same zone-free form MeterForm gives, so adding the
// wait never meets a daylight-saving gap.
QDateTime PickedDateTime(const SettingsWriteInput& in)
{
    return QDateTime(in.date, in.time, Qt::UTC);
}

// The meter's clock in the pickers' form: local date and time, no zone rules (no gap, no repeat).
QDateTime MeterForm(const QDateTime& local)
{
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

// Adds 500 ms and drops the milliseconds. 12:00:00.600 becomes 12:00:01 and 12:00:00.400 stays
// 12:00:00. 23:59:59.700 rolls to 00:00:00 of the next day, because the date is taken after the
// addition.
QDateTime NearestSecond(const QDateTime& time)
{
    const QDateTime rounded = time.addMSecs(500);
    return QDateTime(rounded.date(),
                     QTime(0, 0).addSecs(rounded.time().msecsSinceStartOfDay() / 1000), Qt::UTC);
}

// Gives empty text when the index names no speed, so the log line then shows no speed.
QString BaudText(int index)
{
    const int baud = BaudForIndex(index);
    return baud ? QString::number(baud) : QString();
}

// The reason the ticked items cannot be written as they are; empty when they can.
QString Refusal(const SettingsWriteInput& in)
{
    if (in.writeClock) {
        if (!EncodeMeterTimestamp(PickedDateTime(in)))
            return QStringLiteral("Время счетчика можно установить только от 01.01.2000 "
                                  "00:00:00 до 07.02.2136 06:28:15.");
    }
    if (in.writePassword) {
        const PasswordFault fault = CheckPassword(in.newPassword);
        if (!fault.character.isEmpty())
            return QStringLiteral("Символ «%1» нельзя записать в пароль счетчика.")
                .arg(fault.character);
        if (fault.tooLong)
            return QStringLiteral("Новый пароль длиннее 6 символов.");
    }
    // The six-digit limit is checked only when the number would actually be written.
    if (NumberWritten(in) && in.factoryNumber > kMaxFactoryNumber)
        return QStringLiteral("Заводской номер должен содержать не более 6 цифр.");
    if (in.writeBilling && (in.billingDay < 1 || in.billingDay > 31))
        return QStringLiteral("Расчетный день должен быть от 1 до 31.");
    if (in.writeBilling && (in.billingHour < 0 || in.billingHour > 23))
        return QStringLiteral("Расчетный час должен быть от 0 до 23.");
    if (in.writeIntegration && (in.integrationMinutes < 1 || in.integrationMinutes > 60))
        return QStringLiteral("Время интегрирования пиковой мощности должно быть от 1 до 60 мин.");
    if (in.writeDdm) {
        for (qint64 n : in.ddmNumbers) {
            if (n < 0 || n > kMaxU24)
                return QStringLiteral("Номер ДДМ должен быть от 0 до 16777215.");
        }
        // A typed text names no mode the meter knows.
        if (in.ddmModeIndex < 0 || in.ddmModeIndex > 8)
            return QStringLiteral("Режим тарификации ДДМ «%1» не из списка: выберите «авто» "
                                  "или номер тарифа от 1 до 8.")
                .arg(in.ddmModeText.trimmed());
    }
    if (in.writeLink) {
        if (in.newAddress < 0 || in.newAddress > 255)
            return QStringLiteral("Новый адрес должен быть от 0 до 255.");
        if (BaudForIndex(in.newBaudIndex) == 0)
            return QStringLiteral("Выберите новую скорость связи.");
    }
    return {};
}

} // namespace

// Only the plain decimal form counts. "03" and "+3" parse to 3 but differ from "3", so they give
// -1; "0" and "9" fall outside 1..8 and also give -1.
int DdmModeIndexOf(const QString& text)
{
    const QString typed = text.trimmed();
    if (typed.compare(QStringLiteral("авто"), Qt::CaseInsensitive) == 0)
        return 0;
    bool ok = false;
    const int tariff = typed.toInt(&ok);
    return ok && tariff >= 1 && tariff <= 8 && typed == QString::number(tariff) ? tariff : -1;
}

// For example, items {true, false, true, false, false} set bits 0 and 2, giving 5.
uint8_t IndicationMask(const std::array<bool, 5>& items)
{
    uint8_t mask = 0;
    for (size_t i = 0; i < items.size(); ++i)
        mask |= items[i] ? uint8_t(1u << i) : 0;
    return mask;
}

QDateTime ClockToWrite(const SettingsWriteInput& in, const QDateTime& now)
{
    if (in.clockFollowsComputer)
        return NearestSecond(MeterForm(now));
    // Picked at 10:00:00 and sent at 10:00:03.4, a picked 15:30:00 becomes 15:30:03.4 and rounds
    // to 15:30:03. A negative wait, from the computer's clock being set back, counts as 0.
    const qint64 waited = in.pickedAt.isValid() ? std::max<qint64>(0, in.pickedAt.msecsTo(now)) : 0;
    return NearestSecond(PickedDateTime(in).addMSecs(waited));
}

link::Batch BuildSettingsBatch(const SettingsWriteInput& in,
                               const SettingsAcknowledged& acknowledged, ComputerClock now)
{
    // A refused batch carries only the reason and sends nothing.
    const QString refusal = Refusal(in);
    if (!refusal.isEmpty())
        return link::Batch::Refused(refusal);
    if (!now)
        now = [] { return QDateTime::currentDateTime(); };

    link::Batch batch = WriteBatchOpening();
    // Each acknowledgement tells what this batch wrote, whatever the controls show by the time
    // the answer arrives; the clock is known once its request has gone on the line.
    const auto clockSent = std::make_shared<std::optional<ClockWrite>>();
    // Each handler holds its own copy of the input, so later changes to the controls cannot alter
    // what is acknowledged.
    const auto acknowledge = [in, acknowledged, clockSent](FunctionCode function) {
        return [in, acknowledged, clockSent, function](const QByteArray&) {
            if (acknowledged) {
                SettingsWriteInput written = in;
                written.clockWritten = *clockSent;
                acknowledged(AcknowledgeSettingsWrite(function, written));
            }
            return QString();
        };
    };
    // Captures the batch by reference, so it is used only while this function builds it.
    const auto write = [&](FunctionCode function, const QByteArray& payload = {}) {
        batch.add(Request(function, payload), acknowledge(function));
    };
    if (in.writeClock) {
        batch.addComposed(
            [in, now, clockSent] {
                const QDateTime sentAt = now();
                QDateTime clock = ClockToWrite(in, sentAt);
                // A typed time at the end of the meter's range is not advanced past it.
                if (!EncodeMeterTimestamp(clock))
                    clock = PickedDateTime(in);
                *clockSent = ClockWrite{clock, sentAt};
                // The payload is a flag byte (0x80 with daylight saving, otherwise 0x00) followed
                // by the encoded timestamp as four bytes.
                QByteArray p(1, char(in.daylightSaving ? 0x80 : 0x00));
                AppendU32(p, *EncodeMeterTimestamp(clock));
                return Request(WriteClock, p);
            },
            acknowledge(WriteClock));
    }
    if (in.writePassword)
        write(WritePassword, QByteArray(kPasswordLength, '\0'));
    if (NumberWritten(in)) {
        write(WriteNumber, U24(uint32_t(in.factoryNumber)));
        // The power-line group and address are derived from the number, so they are written right
        // after it.
        const PlcGroupAddress plc = PlcGroupAddressForNumber(in.factoryNumber);
        write(WritePlcAddress, QByteArray(1, char(plc.group)) + char(plc.address));
    }
    // The hour goes before the day, each as BCD.
    if (in.writeBilling)
        write(WriteBillingDay,
              QByteArray(1, char(ToBcd(in.billingHour))) + char(ToBcd(in.billingDay)));
    if (in.writeIndication)
        write(WriteIndication, QByteArray(1, char(IndicationMask(in.indication))));
    // The byte holds minutes - 1, so 1..60 min goes out as 0..59.
    if (in.writeIntegration)
        write(WriteIntegrationTime, QByteArray(1, char(in.integrationMinutes - 1)));
    if (in.writeDdm) {
        // Three three-byte numbers, then the mode's list position: ten bytes in all.
        QByteArray p;
        for (qint64 n : in.ddmNumbers)
            AppendU24(p, uint32_t(n));
        p.append(char(in.ddmModeIndex));
        write(WriteDdmNumbers, p);
    }
    // Nothing to log.
    if (in.resetSchedule)
        batch.add(Request(WriteSchedule));
    // Last: from its acknowledgement on the meter answers at the new address and speed only.
    if (in.writeLink)
        write(WriteLinkParameters, QByteArray(1, char(in.newAddress)) + char(in.newBaudIndex));
    return batch;
}

// The texts come only from the input passed in. The batch's handlers pass the copy taken when it
// was built, with the clock that was sent.
SettingsAcknowledgement AcknowledgeSettingsWrite(uint8_t function, const SettingsWriteInput& in,
                                                 const QLocale& locale)
{
    SettingsAcknowledgement ack;
    switch (function) {
    case WritePlcAddress: {
        const PlcGroupAddress plc = PlcGroupAddressForNumber(in.factoryNumber);
        ack.logText = PlcAddressLogText(plc.group, plc.address);
        break;
    }
    case WriteNumber:
        ack.logText = QStringLiteral("Номер=%1").arg(in.factoryNumber);
        break;
    case WriteLinkParameters:
        ack.logText = QStringLiteral("Адрес=%1 Скорость=%2")
                          .arg(in.newAddress)
                          .arg(BaudText(in.newBaudIndex));
        ack.newAddress = in.newAddress;
        ack.newBaudIndex = in.newBaudIndex;
        break;
    case WriteClock:
        // When the clock was never composed, clockWritten stays empty and the log shows the picked
        // time instead.
        ack.clockWritten = in.clockWritten;
        ack.logText =
            QStringLiteral("Время=") +
            FormatDateTime(in.clockWritten ? in.clockWritten->clock : PickedDateTime(in), locale) +
            (in.daylightSaving ? QStringLiteral(" Автопереход на летнее время")
                               : QStringLiteral(" Нет автоперехода на летнее время"));
        break;
    case WriteIndication: {
        ack.logText = QStringLiteral("Режим индикации=");
        const QStringList items = IndicationItems();
        // Each ticked item's name is followed by a space, so the text ends with one.
        for (size_t i = 0; i < in.indication.size(); ++i) {
            if (in.indication[i])
                ack.logText += items.at(int(i)) + u' ';
        }
        break;
    }
    case WritePassword:
        ack.logText = QStringLiteral("Пароль=") + in.newPassword;
        ack.newAccessPassword = in.newPassword;
        break;
    case WriteIntegrationTime:
        // The misspelling is kept: existing logs hold this text.
        ack.logText = QStringLiteral("Время интегрирования детектора пиковой можщности=%1")
                          .arg(in.integrationMinutes);
        break;
    case WriteBillingDay:
        ack.logText = QStringLiteral("Расчетный день=%1 Расчетный час=%2")
                          .arg(in.billingDay)
                          .arg(in.billingHour);
        break;
    case WriteDdmNumbers:
        // The mode is logged as its typed text, not as its list position.
        ack.logText = QStringLiteral("ДДМ=%1,%2,%3 Режим тарификации=")
                          .arg(in.ddmNumbers[0])
                          .arg(in.ddmNumbers[1])
                          .arg(in.ddmNumbers[2]) +
                      in.ddmModeText;
        break;
    default:
        break;
    }
    return ack;
}

} // namespace zr::meter
