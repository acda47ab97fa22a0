/*
 * Checks, after a settings write, that the meter reports back what was written. TakeFromMeter
 * fills the write input from the values already read, and DdmOverwriteQuestion asks before
 * replacing DDM numbers that differ. SettingsCheckBatch reads back only the groups that were
 * written, collecting every answer into one shared report that it hands to `done` once the batch
 * drains. SettingsDifferences compares that report with the input and produces one text for each
 * mismatch. DifferencesText joins those texts into one sentence.
 */
#include "meter/settings_check.h"

#include "link/function_code.h"
#include "meter/decode.h"
#include "meter/encodings.h"
#include "meter/request.h"

#include <cstdlib>
#include <memory>

namespace zr::meter
{

namespace
{

// The clock may differ from the expected time by up to 2 s in either direction.
constexpr qint64 kClockToleranceMs = 2000;

QString Numbers(const std::array<qint64, 3>& n)
{
    return QStringLiteral("%1 / %2 / %3").arg(n[0]).arg(n[1]).arg(n[2]);
}

std::array<qint64, 3> Numbers(const DdmNumbersInfo& info)
{
    return {info.numbers[0], info.numbers[1], info.numbers[2]};
}

// The names of the checked items are joined in list order; when none is checked the text is
// "ничего".
QString IndicationText(const std::array<bool, 5>& items)
{
    QStringList names;
    const QStringList all = IndicationItems();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i])
            names << all.at(int(i));
    }
    return names.isEmpty() ? QStringLiteral("ничего") : names.join(QStringLiteral(", "));
}

// The tariffing mode as ComboTarifDDM names it, without its leading blanks.
QString ModeText(int mode)
{
    return mode == 0 ? QStringLiteral("авто") : QString::number(mode);
}

QString Differs(const QString& item, const QString& reported, const QString& written)
{
    return QStringLiteral("%1 %2 (записано %3)").arg(item, reported, written);
}

} // namespace

void TakeFromMeter(SettingsWriteInput& in, const MeterState& meter)
{
    // A group is copied only when the meter reported it; every other field keeps the input's
    // value.
    if (meter.indication)
        in.indication = meter.indication->checked;
    if (meter.integration)
        in.integrationMinutes = meter.integration->minutes;
    if (meter.billing) {
        in.billingDay = meter.billing->day;
        in.billingHour = meter.billing->hour;
    }
    if (meter.ddmNumbers) {
        for (size_t phase = 0; phase < in.ddmNumbers.size(); ++phase)
            in.ddmNumbers[phase] = meter.ddmNumbers->numbers[phase];
        const int mode = meter.ddmNumbers->mode;
        // A mode beyond the list's stays a typed text, as the combo box holds one.
        in.ddmModeIndex = mode <= 8 ? mode : -1;
        in.ddmModeText = mode == 0   ? QStringLiteral("авто")
                         : mode <= 8 ? QStringLiteral("  %1").arg(mode)
                                     : QString::number(mode);
    }
}

QString DdmOverwriteQuestion(const SettingsWriteInput& in, const MeterState& meter)
{
    if (!in.writeDdm || !meter.ddmNumbers)
        return {};
    const std::array<qint64, 3> reported = Numbers(*meter.ddmNumbers);
    // There is nothing to ask when the meter's numbers are all zero or already equal the ones to
    // be written.
    if (reported == std::array<qint64, 3>{} || reported == in.ddmNumbers)
        return {};
    return QStringLiteral("Счетчик: %1, будет записано: %2")
        .arg(Numbers(reported), Numbers(in.ddmNumbers));
}

link::Batch SettingsCheckBatch(const SettingsWriteInput& written,
                               std::function<void(const SettingsReport&)> done, ComputerClock now)
{
    if (!now)
        now = [] { return QDateTime::currentDateTime(); };
    // The report is shared because the decoders and the drained callback run after this function
    // returns, and all of them must fill and read the same object.
    const auto report = std::make_shared<SettingsReport>();
    link::Batch batch;
    // The helper captures the batch by reference and is used only inside this function.
    const auto read = [&](link::FunctionCode code, auto decode) {
        batch.add(Request(code),
                  Taking(decode, [report](const auto& info) { report->values.apply(info); }));
    };
    if (written.writeClock) {
        batch.add(Request(link::ReadClock),
                  Taking([](const QByteArray& f) { return DecodeClock(f); },
                         [report, now](const ClockInfo& info) {
                             // The computer's time when the clock answer arrives is what
                             // SettingsDifferences uses to work out the expected meter time.
                             report->clockReadAt = now();
                             report->values.apply(info);
                         }));
    }
    if (written.writeBilling)
        read(link::ReadBillingDay, [](const QByteArray& f) { return DecodeBilling(f); });
    if (written.writeIndication)
        read(link::ReadIndication, [](const QByteArray& f) { return DecodeIndication(f); });
    if (written.writeIntegration)
        read(link::ReadIntegrationTime, [](const QByteArray& f) { return DecodeIntegration(f); });
    if (written.writeDdm)
        read(link::ReadDdmNumbers, [](const QByteArray& f) { return DecodeDdmNumbers(f); });
    // `done` receives the report with whichever answers arrived.
    batch.drained = [report, done = std::move(done)] {
        if (done)
            done(*report);
    };
    return batch;
}

QStringList SettingsDifferences(const SettingsWriteInput& in, const SettingsReport& report,
                                const QLocale& locale)
{
    QStringList out;
    const MeterState& meter = report.values;
    // A group is compared only when it was both written and reported back.
    if (in.writeBilling && meter.billing) {
        if (meter.billing->day != in.billingDay)
            out << Differs(QStringLiteral("расчетный день"), QString::number(meter.billing->day),
                           QString::number(in.billingDay));
        if (meter.billing->hour != in.billingHour)
            out << Differs(QStringLiteral("расчетный час"), QString::number(meter.billing->hour),
                           QString::number(in.billingHour));
    }
    if (in.writeIntegration && meter.integration &&
        meter.integration->minutes != in.integrationMinutes)
        out << Differs(QStringLiteral("время интегрирования"),
                       QStringLiteral("%1 мин").arg(meter.integration->minutes),
                       QStringLiteral("%1 мин").arg(in.integrationMinutes));
    if (in.writeIndication && meter.indication && meter.indication->checked != in.indication)
        out << Differs(QStringLiteral("индикация:"), IndicationText(meter.indication->checked),
                       IndicationText(in.indication));
    if (in.writeDdm && meter.ddmNumbers) {
        if (Numbers(*meter.ddmNumbers) != in.ddmNumbers)
            out << Differs(QStringLiteral("номера ДДМ"), Numbers(Numbers(*meter.ddmNumbers)),
                           Numbers(in.ddmNumbers));
        // A typed mode that names no item went out as FF.
        const int written = in.ddmModeIndex < 0 ? 0xFF : in.ddmModeIndex;
        if (meter.ddmNumbers->mode != written)
            out << Differs(QStringLiteral("режим тарификации ДДМ"),
                           ModeText(meter.ddmNumbers->mode), ModeText(written));
    }
    if (in.writeClock && in.clockWritten && meter.clock) {
        if (!meter.clock->clockShown) {
            out << QStringLiteral("время не показано (%1)").arg(meter.clock->test);
        } else {
            // The expected time is the written clock plus the time elapsed between sending it and
            // reading it back. Written 12:00:00, sent at 10:00:00 and read at 10:00:05, it expects
            // 12:00:05.
            const QDateTime expected = in.clockWritten->clock.addMSecs(
                in.clockWritten->sentAt.msecsTo(report.clockReadAt));
            // The answer drops the meter's fraction of a second: half a second on average.
            const qint64 off = expected.msecsTo(meter.clock->clock.addMSecs(500));
            if (std::abs(off) > kClockToleranceMs)
                out << QStringLiteral("время %1 (ожидалось %2)")
                           .arg(FormatDateTime(meter.clock->clock, locale),
                                FormatDateTime(expected, locale));
        }
    }
    return out;
}

QString DifferencesText(const QStringList& differences)
{
    if (differences.isEmpty())
        return {};
    // The differences are joined with "; " and end with a full stop.
    return QStringLiteral("Счетчик сообщает иное значение: ") +
           differences.join(QStringLiteral("; ")) + u'.';
}

} // namespace zr::meter
