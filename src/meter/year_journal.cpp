/*
 * Builds the yearly journal read and decodes each month's answer into one table row.
 * YearJournalBatch adds one request per month, 0 to 11, and all of them share one decoder that
 * hands each decoded month to take. DecodeYearJournalMonth turns a frame into a row number, a
 * progress value and cell texts, and it fills every column only when the month holds a record.
 */
#include "meter/year_journal.h"

#include "meter/decode.h"
#include "meter/encodings.h"
#include "meter/request.h"

namespace zr::meter
{

link::Batch YearJournalBatch(const std::function<void(const YearJournalMonth&)>& take)
{
    link::Batch batch;
    const link::Decoder decoder =
        Taking([](const QByteArray& f) { return DecodeYearJournalMonth(f); }, take);
    for (int m = 0; m < kJournalMonths; ++m)
        batch.add(Request(link::ReadYearJournal, QByteArray(1, char(m))), decoder);
    return batch;
}

QStringList JournalMonthNames()
{
    return {QStringLiteral("янв."), QStringLiteral("фев."),  QStringLiteral("март"),
            QStringLiteral("апр."), QStringLiteral("май"),   QStringLiteral("июнь"),
            QStringLiteral("июль"), QStringLiteral("авг."),  QStringLiteral("сент."),
            QStringLiteral("окт."), QStringLiteral("нояб."), QStringLiteral("дек.")};
}

YearJournalMonth DecodeYearJournalMonth(const QByteArray& frame, const QLocale& locale)
{
    return Decode<YearJournalMonth>(frame, [&](FieldReader& r, YearJournalMonth& v) {
        const bool recorded = r.u8(1) == 47;
        v.month = r.u8(2);
        // A month the journal cannot hold still moves the progress, but never past the end.
        v.progress = std::min(v.month + 1, kJournalMonths);
        if (v.month >= kJournalMonths) {
            v.trafficLogLine = QStringLiteral("Некорректный месяц журнала");
            return;
        }
        // January (month 0) lands on row 1. An out-of-range month returned above with row still
        // -1, so no cell changes.
        v.row = v.month + 1;
        const QString name = JournalMonthNames().at(v.month);
        if (!recorded) {
            v.cells = QStringList{name};
            return;
        }
        v.year = r.u8(3);
        for (int t = 0; t < 8; ++t)
            v.readings[size_t(t)] = r.meterFloat(4 + 4 * t);
        v.peakTime = r.timestamp(36);
        v.peakWatts = r.u24(40);
        v.runningSeconds = r.u32(43);
        v.recorded = true;
        // The first column shows the year byte as two hex digits beside the month name, which for
        // a BCD byte reads as the decimal year: year 0x24 in month 2 gives "24 март".
        v.cells = QStringList{
            QStringLiteral("%1 %2").arg(v.year, 2, 16, QLatin1Char('0')).toUpper().arg(name),
            QString::number(v.peakWatts), FormatDate(v.peakTime.date(), locale),
            FormatTime(v.peakTime.time(), locale)};
        for (double reading : v.readings)
            v.cells.append(FormatReading(reading, locale));
        v.cells.append(DurationText(v.runningSeconds));
    });
}

} // namespace zr::meter
