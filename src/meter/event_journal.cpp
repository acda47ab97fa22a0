/*
 * Builds the batch that reads every event-journal record, decodes each answer into a record with
 * its list texts, and gives the list's sort key and the status column's hint. EventJournalBatch
 * builds one decoder and adds it to all 1600 requests, so every answer goes through
 * DecodeEventRecord to the same `take`. DecodeEventRecord fills the columns in EventColumn order
 * only for a record marked present.
 */
#include "meter/event_journal.h"

#include "meter/decode.h"
#include "meter/encodings.h"
#include "meter/request.h"
#include "meter/status.h"

namespace zr::meter
{

link::Batch EventJournalBatch(const std::function<void(const EventRecord&)>& take)
{
    link::Batch batch;
    batch.requests.reserve(kEventRecords);
    // The decoder is built once and given to every request, so each answer is decoded the same way
    // and reaches the same `take`.
    const link::Decoder decoder =
        Taking([](const QByteArray& f) { return DecodeEventRecord(f); }, take);
    for (int i = 0; i < kEventRecords; ++i) {
        QByteArray index;
        // The record index goes out as a 16-bit value; 0..1599 fits.
        AppendU16(index, uint32_t(i));
        batch.add(Request(link::ReadEventJournal, index), decoder);
    }
    return batch;
}

EventRecord DecodeEventRecord(const QByteArray& frame, const QLocale& locale)
{
    return Decode<EventRecord>(frame, [&](FieldReader& r, EventRecord& v) {
        // Length byte 20 marks a filled record. Any other value keeps only the echoed index, so
        // the answer still names its position while `present` stays false.
        const bool present = r.u8(1) == 20;
        v.index = r.u16(2);
        if (!present)
            return;
        v.present = true;
        v.number = r.u16(4);
        v.time = r.timestamp(6);
        v.tariff = r.u8(10);
        v.reading = r.meterFloat(11);
        v.status = r.u8(15);
        v.runningSeconds = r.u32(16);
        v.columns = QStringList{
            QString::number(v.number),
            FormatJournalDateTime(v.time, locale),
            QString::number(v.status),
            v.tariff == 0 ? QStringLiteral("однот.") : QString::number(v.tariff),
            FormatReading(v.reading, locale),
            DurationText(v.runningSeconds),
        };
    });
}

int EventSortKey(const QString& caption)
{
    bool ok = false;
    const int key = caption.toInt(&ok);
    // -999 places a caption that is not a number before every record number, since the numbers are
    // unsigned 16-bit values.
    return ok ? key : -999;
}

QString StatusHint(const QString& statusText)
{
    bool ok = false;
    const int status = statusText.toInt(&ok);
    // Text outside 0..255, such as "300" or "abc", is not a status byte and gets an empty hint.
    if (!ok || status < 0 || status > 255)
        return {};
    return DecodeStatus(uint8_t(status)).join(QLatin1Char('\n'));
}

} // namespace zr::meter
