/*
 * Builds the batch that reads the 64 readings and then the peak powers, and decodes each answer
 * into the grid cell it fills. A Tariff reading carries its own cell text. A Phase reading goes
 * through PhaseSums, which adds it to its cell's running total and records which tariffs have
 * come. clear must be called before a new read, or the sums keep growing. The billing-date reset
 * is the write opening followed by one acknowledged request.
 */
#include "meter/readings.h"

#include "meter/decode.h"
#include "meter/encodings.h"
#include "meter/request.h"
#include "meter/write_opening.h"

namespace zr::meter
{

link::Batch ReadingsBatch(const std::function<void(const GridReading&)>& reading,
                          const std::function<void(const PeaksInfo&)>& peaks)
{
    link::Batch batch;
    const link::Decoder readingDecoder =
        Taking([](const QByteArray& f) { return DecodeGridReading(f); }, reading);
    // The selector's bit layout (phase in 4..5, billing date in 3, tariff in 0..2) makes the
    // required order the plain count.
    for (int selector = 0; selector < kReadingRequests; ++selector)
        batch.add(Request(link::ReadReading, QByteArray(1, char(selector))), readingDecoder);
    // The peaks are requested last, after every reading.
    batch.add(Request(link::ReadPeaks),
              Taking([](const QByteArray& f) { return DecodePeaks(f); }, peaks));
    return batch;
}

GridReading DecodeGridReading(const QByteArray& frame, const QLocale& locale)
{
    // Byte 1 is the length byte. Any value other than 8 yields an error result with no target, and
    // the fields are never read.
    if (frame.size() > 1 && uint8_t(frame[1]) != 8) {
        GridReading skipped;
        skipped.error = WrongLengthText(frame, QStringLiteral("8"));
        return skipped;
    }
    return Decode<GridReading>(frame, [&](FieldReader& r, GridReading& v) {
        const uint8_t s = r.u8(2);
        const double value = r.meterFloat(4);
        // A selector of 64 or more leaves the target None, so no cell changes.
        if (s >= kReadingRequests)
            return;
        v.selector = s;
        v.value = value;
        v.text = FormatReading(value, locale);
        // Bit 3 marks the billing date and bits 0..2 the tariff. Selector 13 goes to Tariff column
        // 2, row 6. Selector 45 goes to Phase column (45 >> 4) + 3 = 5. Selectors 16..63 give
        // phase columns 1..3, or 4..6 with bit 3 set.
        const bool billing = s & 8;
        if (s < 16) {
            v.target = ReadingTarget::Tariff;
            v.column = billing ? 2 : 1;
            v.row = (s & 7) + 1;
        } else {
            v.target = ReadingTarget::Phase;
            v.column = (s >> 4) + (billing ? 3 : 0);
            v.row = 1;
        }
    });
}

void PhaseSums::clear()
{
    sums_.fill(0.0);
    filled_.fill(false);
    tariffs_.fill(0);
}

QString PhaseSums::add(const GridReading& reading, const QLocale& locale)
{
    if (!reading.ok() || reading.target != ReadingTarget::Phase)
        return {};
    // The decoder gives Phase readings columns 1..6, so the index is 0..5.
    const size_t i = size_t(reading.column - 1);
    sums_[i] += reading.value;
    filled_[i] = true;
    // The tariff's bit is set from the selector's low three bits. Once all eight tariffs have
    // come, the mask is 0xFF and complete() holds.
    tariffs_[i] |= uint8_t(1u << (reading.selector & 7));
    return FormatReading(sums_[i], locale);
}

double PhaseSums::sum(int column) const
{
    // A column outside 1..6 reads as 0, never out of bounds.
    return column >= 1 && column <= 6 ? sums_[size_t(column - 1)] : 0.0;
}

bool PhaseSums::filled(int column) const
{
    return column >= 1 && column <= 6 && filled_[size_t(column - 1)];
}

bool PhaseSums::complete(int column) const
{
    return column >= 1 && column <= 6 && tariffs_[size_t(column - 1)] == 0xFF;
}

PeaksInfo DecodePeaks(const QByteArray& frame, const QLocale& locale)
{
    // The peaks answer must carry length byte 16; any other value gives an error with `shown`
    // false.
    if (frame.size() > 1 && uint8_t(frame[1]) != 16) {
        PeaksInfo skipped;
        skipped.error = WrongLengthText(frame, QStringLiteral("16"));
        return skipped;
    }
    return Decode<PeaksInfo>(frame, [&](FieldReader& r, PeaksInfo& v) {
        v.shown = true;
        v.peakTime = r.timestamp(2);
        v.peakWatts = r.u24(6);
        v.billingPeakTime = r.timestamp(9);
        v.billingPeakWatts = r.u24(13);
        v.peakText = QString::number(v.peakWatts);
        v.peakTimeText = FormatDateTime(v.peakTime, locale);
        v.billingPeakText = QString::number(v.billingPeakWatts);
        v.billingPeakTimeText = FormatDateTime(v.billingPeakTime, locale);
    });
}

link::Batch ResetBillingReadingsBatch(const OperationLogged& logged)
{
    link::Batch batch = WriteBatchOpening();
    // The reset request comes after the opening, and its acknowledgement logs the fixed reset
    // text.
    batch.add(Request(link::ResetBillingReadings),
              LogsOnAcknowledged(logged, ResetBillingReadingsLogText()));
    return batch;
}

QString ResetBillingReadingsLogText()
{
    return QStringLiteral("Сброс показаний на РЧД");
}

} // namespace zr::meter
