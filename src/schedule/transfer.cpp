/*
 * Builds the request batches that write a schedule to the meter and read it back, and turns the
 * read's answer frames into entries. The write takes the schedule's packed forms (records, holiday
 * table, transfer table) and sends one indexed request per used entry after the fixed opening
 * requests and the coefficient. The read passes every answer through one shared ScheduleRead, one
 * decoder per answer kind, and each decoder hands its error back to the batch. When the batch
 * drains, the collection goes to `finished`, and its ApplyTo gives the schedule its values.
 */
#include "schedule/transfer.h"

#include "link/frame.h"
#include "link/function_code.h"
#include "meter/encodings.h"
#include "meter/request.h"
#include "meter/write_opening.h"

#include <memory>

namespace zr::schedule
{

namespace
{

using namespace zr::link;
using meter::Request;

// The index travels as a single byte, so only 0..255 come through unchanged; the 256 zone slots
// use exactly that range.
QByteArray IndexRequest(FunctionCode function, int index)
{
    return Request(function, QByteArray(1, char(index)));
}

// `count` bytes from `pos` through the reader, so that a short frame is recorded there.
QByteArray Bytes(meter::FieldReader& reader, int pos, int count)
{
    // A frame shorter than pos + count turns the reader's ok() false; callers check it afterwards
    // and then ignore the bytes collected.
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out.append(char(reader.u8(pos + i)));
    return out;
}

// The traffic-log text of an answer that cannot become an entry.
QString SkippedText(const QByteArray& frame, int index, const QString& reason)
{
    // Byte 0 is the function code; every caller gets here only after the reader has read past byte
    // 2, so the byte exists.
    const uint8_t code = uint8_t(frame.at(0));
    return QStringLiteral("Отклик на функцию %1 (%2), индекс %3, пропущен: %4")
        .arg(code)
        .arg(zr::frame::FunctionName(code))
        .arg(index)
        .arg(reason);
}

QString RangeText(const QString& field, int value, int last)
{
    // For example, ("месяц", 13, 12) gives "месяц 13 вне диапазона 1–12".
    return QStringLiteral("%1 %2 вне диапазона 1–%3").arg(field).arg(value).arg(last);
}

} // namespace

link::Batch BuildScheduleWrite(Schedule& schedule, const meter::OperationLogged& logged)
{
    // The check comes before anything is taken from the schedule. With 256 records the indices run
    // 0..255; a 257th would have no index byte.
    if (schedule.recordCount() > kZoneSlots) {
        return link::Batch::Refused(
            QStringLiteral("Расписание не записано: записей зон в нём %1, а счетчик "
                           "принимает не более %2 (номер записи занимает один байт). "
                           "Уменьшите число записей и повторите запись.")
                .arg(schedule.recordCount())
                .arg(kZoneSlots));
    }
    // The three packed forms are taken once, before any request is added.
    const QVector<QByteArray> records = schedule.SaveRecords();
    const QByteArray holidays = schedule.GetHolidays();
    const QByteArray transfers = schedule.GetTransfers();

    link::Batch write = meter::WriteBatchOpening();
    write.add(Request(WriteHolidays)).add(Request(WriteTransfers)).add(Request(WriteSchedule));
    const int coefficient = schedule.coefficient();
    // The coefficient goes out as one byte, and the log line is written only once the meter
    // acknowledges this request.
    write.add(Request(WriteLimitCoefficient, QByteArray(1, char(coefficient))),
              meter::LogsOnAcknowledged(logged, CoefficientWrittenLog(coefficient)));
    // Without records the meter's holidays and transfers stay empty too.
    if (records.isEmpty())
        return write;
    // Entry i is bytes 2i and 2i+1 of the holiday table; a zero day or month marks an unused
    // entry. The payload is the index byte followed by the two entry bytes, e.g. 03 08 03 for
    // entry 3.
    for (int i = 0; i < kMaxHolidays; ++i) {
        const QByteArray entry = holidays.mid(2 * i, 2);
        if (entry[0] != 0 && entry[1] != 0)
            write.add(Request(WriteHolidays, char(i) + entry));
    }
    // The year byte is 00 for 2000, so only day, month and day type mark a used entry.
    for (int i = 0; i < kMaxTransfers; ++i) {
        // Each transfer request carries 5 bytes: the index, then day, month, year and day type.
        const QByteArray entry = transfers.mid(4 * i, 4);
        if (entry[0] != 0 && entry[1] != 0 && entry[3] != 0)
            write.add(Request(WriteTransfers, char(i) + entry));
    }
    // The count check above keeps k within 0..255, so char(k) never wraps.
    for (int k = 0; k < records.size(); ++k)
        write.add(Request(WriteSchedule, char(k) + records[k]));
    return write;
}

bool ScheduleWriteMayBeIncomplete(int answered)
{
    // The opening is built again only to count its requests. When answered equals that count, the
    // first request after the opening has failed, so the answer is true from that point on.
    return answered >= int(meter::WriteBatchOpening().requests.size());
}

link::Batch BuildScheduleRead(const std::function<void(int progress)>& collected,
                              const std::function<void(const ScheduleRead& read)>& finished)
{
    // Shared so that every decoder and the drained callback reach the same collection after this
    // function returns.
    const auto read = std::make_shared<ScheduleRead>();
    // Every answer counts, entry or not; a short one's text goes to the traffic log.
    const auto collect = [read, collected](auto decode) -> link::Decoder {
        return [read, collected, decode](const QByteArray& frame) {
            const auto answer = decode(frame);
            read->Add(answer);
            if (collected)
                collected(read->progress());
            return answer.error;
        };
    };
    link::Batch batch;
    // The order matters: ScheduleRead stops taking records at the first holiday answer, so all 256
    // zone requests come before the holiday requests. 1 + 256 + 16 + 16 gives kReadRequests, 289.
    batch.add(Request(ReadLimitCoefficient),
              collect([](const QByteArray& f) { return DecodeCoefficient(f); }));
    // One decoder value serves all 256 slots; the slot index comes back in the answer frame, not
    // from here.
    const link::Decoder zone = collect([](const QByteArray& f) { return DecodeZoneAnswer(f); });
    for (int i = 0; i < kZoneSlots; ++i)
        batch.add(IndexRequest(ReadSchedule, i), zone);
    const link::Decoder holiday =
        collect([](const QByteArray& f) { return DecodeHolidayAnswer(f); });
    for (int i = 0; i < kMaxHolidays; ++i)
        batch.add(IndexRequest(ReadHolidays, i), holiday);
    const link::Decoder transfer =
        collect([](const QByteArray& f) { return DecodeTransferAnswer(f); });
    for (int i = 0; i < kMaxTransfers; ++i)
        batch.add(IndexRequest(ReadTransfers, i), transfer);
    // Only a whole read replaces anything: one that ended part way leaves the schedule alone.
    batch.drained = [read, finished] {
        if (finished)
            finished(*read);
    };
    return batch;
}

QString CoefficientWrittenLog(int coefficient)
{
    return QStringLiteral("Коэффициент лимита тарифного расписания=") +
           QString::number(coefficient);
}

CoefficientAnswer DecodeCoefficient(const QByteArray& frame)
{
    meter::FieldReader reader = meter::FieldReader::Response(frame);
    CoefficientAnswer answer;
    // The coefficient is byte 2. On a short frame it is reset to 0 and the reader's error is
    // returned.
    answer.coefficient = reader.u8(2);
    if (!reader.ok()) {
        answer.coefficient = 0;
        answer.error = reader.error();
    }
    return answer;
}

ZoneAnswer DecodeZoneAnswer(const QByteArray& frame)
{
    constexpr int kEmptyLength = 3;
    constexpr int kRecordLength = 3 + kPackedZoneSize;
    meter::FieldReader reader = meter::FieldReader::Response(frame);
    ZoneAnswer answer;
    const int length = reader.u8(1);
    // A length of 10 holds the index at byte 2 and the 7 packed bytes at 3..9. Only lengths 3 and
    // 10 advance the gauge, so any other length keeps the read from reaching kReadGaugeMaximum.
    answer.counted = length == kEmptyLength || length == kRecordLength;
    // The wrong-length text is set only when the length byte itself could be read.
    if (!answer.counted && reader.ok())
        answer.error = meter::WrongLengthText(frame, QStringLiteral("3 или 10"));
    if (length == kRecordLength) {
        const int index = reader.u8(2);
        const QByteArray packed = Bytes(reader, 3, kPackedZoneSize);
        QString reason;
        // Unpacking here only tests the record; the raw bytes are what is kept.
        if (!reader.ok())
            answer.error = reader.error();
        else if (!UnpackZone(packed, &reason))
            answer.error = SkippedText(frame, index, reason);
        else {
            answer.present = true;
            answer.packed = packed;
        }
    }
    return answer;
}

HolidayAnswer DecodeHolidayAnswer(const QByteArray& frame)
{
    meter::FieldReader reader = meter::FieldReader::Response(frame);
    HolidayAnswer answer;
    // Any length other than 5 is an empty slot: nothing present and no error, though ScheduleRead
    // still counts it.
    if (reader.u8(1) != 5)
        return answer;
    const int index = reader.u8(2);
    // Holiday is {month, day}, so byte 4 is the month and byte 3 the day; bytes 23 02 give 23
    // February.
    const Holiday holiday{reader.bcd(4), reader.bcd(3)};
    if (!reader.ok())
        answer.error = reader.error();
    else if (holiday.month < 1 || holiday.month > kMonths)
        answer.error = SkippedText(frame, index, RangeText("месяц", holiday.month, kMonths));
    else if (!ValidHoliday(holiday))
        answer.error = SkippedText(frame, index, RangeText("день", holiday.day, 31));
    else {
        answer.present = true;
        answer.holiday = holiday;
    }
    return answer;
}

TransferAnswer DecodeTransferAnswer(const QByteArray& frame)
{
    meter::FieldReader reader = meter::FieldReader::Response(frame);
    TransferAnswer answer;
    // A transfer answer is index byte 2 followed by the 4-byte entry in bytes 3..6.
    if (reader.u8(1) != 7)
        return answer;
    const int index = reader.u8(2);
    const QByteArray entry = Bytes(reader, 3, 4);
    if (!reader.ok()) {
        answer.error = reader.error();
        return answer;
    }
    const TransferEntry e = UnpackTransfer(entry);
    switch (e.kind) {
    case TransferEntry::Accepted:
        answer.present = true;
        answer.transfer = e.transfer;
        break;
    case TransferEntry::Invalid:
        answer.error = SkippedText(frame, index, e.reason);
        break;
    case TransferEntry::Skipped: {
        // Skipped here means the day or month is out of range, and the month is named first: entry
        // 15 13 .. gives "месяц 13 вне диапазона 1–12".
        const int month = meter::FromBcd(uint8_t(entry[1]));
        answer.error = SkippedText(frame, index,
                                   month < 1 || month > kMonths
                                       ? RangeText("месяц", month, kMonths)
                                       : RangeText("день", meter::FromBcd(uint8_t(entry[0])), 31));
        break;
    }
    }
    return answer;
}

void ScheduleRead::Add(const CoefficientAnswer& answer)
{
    // A failed answer leaves coefficientReceived_ false, so ApplyTo keeps the schedule's
    // coefficient and does not mark it kept.
    if (!answer.ok())
        return;
    coefficientReceived_ = true;
    coefficient_ = answer.coefficient;
}

void ScheduleRead::Add(const ZoneAnswer& answer)
{
    // An empty slot or a record that failed to unpack still counts, but it adds nothing.
    if (answer.counted)
        ++progress_;
    // Zone answers that arrive after any holiday answer are dropped.
    if (answer.present && !recordsClosed_)
        records_.append(answer.packed);
}

void ScheduleRead::Add(const HolidayAnswer& answer)
{
    // Every holiday answer counts, empty or not; at most kMaxHolidays entries are kept.
    recordsClosed_ = true;
    ++progress_;
    if (answer.present && holidays_.size() < kMaxHolidays)
        holidays_.append(answer.holiday);
}

void ScheduleRead::Add(const TransferAnswer& answer)
{
    ++progress_;
    // Every transfer answer counts as well; at most kMaxTransfers entries are kept.
    if (answer.present && transfers_.size() < kMaxTransfers)
        transfers_.append(answer.transfer);
}

void ScheduleRead::ApplyTo(Schedule& schedule) const
{
    if (coefficientReceived_)
        schedule.SetCoefficient(coefficient_);
    // Every record was unpacked when it arrived, so the load cannot refuse.
    if (recordsClosed_ && !records_.isEmpty())
        schedule.LoadRecords(records_);
    // Unlike the records, the holiday and transfer lists are always replaced, even with empty
    // ones.
    schedule.SetHolidayList(holidays_);
    schedule.SetTransferList(transfers_);
    // A whole read that brought records is the meter's schedule; anything less mixes the meter's
    // values with what was there before.
    if (coefficientReceived_ && progress_ == kReadGaugeMaximum && !records_.isEmpty())
        schedule.MarkKept();
}

} // namespace zr::schedule
