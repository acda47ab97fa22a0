/*
 * Converts schedule data between field values and fixed-size byte forms: zone records of
 * kPackedZoneSize bytes, and holiday and transfer tables of two and four bytes per entry, with
 * times and dates going through ToBcd and FromBcd. It also holds the validity checks used by the
 * model and the readers. It builds refusal sentences that name an item by its one-based number and
 * an optional byte offset. Unpacking reports the first bad record or transfer through a Refusal
 * and returns an empty list; unusable holiday entries are simply left out.
 */
#include "schedule/packed.h"

#include "meter/encodings.h"

#include <tuple>

namespace zr::schedule
{

using meter::FromBcd;
using meter::ToBcd;

// Gives one bit per position counted from 1, so GetMaska(3) is 4. Any n up to 1 gives bit 0, and n
// above 16 gives 0, no bit at all.
uint16_t GetMaska(int n)
{
    if (n <= 1)
        return 1;
    return n > 16 ? 0 : uint16_t(1u << (n - 1));
}

bool ValidTime(const QString& time)
{
    if (time.size() != 5 || time[2] != u':')
        return false;
    for (int i : {0, 1, 3, 4})
        if (!time[i].isDigit() || time[i].unicode() > '9')
            return false;
    return time.left(2).toInt() <= 23 && time.mid(3, 2).toInt() <= 59;
}

QString TimeText(int hour, int minute)
{
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QChar(u'0')).arg(minute, 2, 10, QChar(u'0'));
}

int MinuteOfDay(const QString& time)
{
    return time.left(2).toInt() * 60 + time.mid(3, 2).toInt();
}

bool Zone::operator<(const Zone& o) const
{
    return std::tie(time, tariff, limit, limitTariff) <
           std::tie(o.time, o.tariff, o.limit, o.limitTariff);
}

bool ValidZone(const Zone& zone)
{
    return ValidTime(zone.time) && zone.tariff >= 1 && zone.tariff <= kTariffs &&
           zone.limitTariff >= 1 && zone.limitTariff <= kTariffs;
}

bool LimitRuleHolds(const Zone& zone)
{
    // A zone with limit 0 must name its own tariff as the limit tariff; any other limit needs a
    // different one.
    return zone.limit == 0 ? zone.limitTariff == zone.tariff : zone.limitTariff != zone.tariff;
}

QString RefusalText(const QString& item, const Refusal& refusal, int offset)
{
    // A negative offset leaves out the location; index 2 with offset 42 reads "Перенос № 3
    // (смещение 42): …".
    const QString where = offset >= 0 ? QStringLiteral(" (смещение %1)").arg(offset) : QString();
    return QStringLiteral("%1 № %2%3: %4.")
        .arg(item)
        .arg(refusal.index + 1)
        .arg(where, refusal.reason);
}

QString ZoneRefusalText(const Refusal& refusal, int offset)
{
    return RefusalText(QStringLiteral("Запись зоны"), refusal, offset);
}

QString TransferRefusalText(const Refusal& refusal, int offset)
{
    return RefusalText(QStringLiteral("Перенос"), refusal, offset);
}

QByteArray PackZone(const AList& record)
{
    const Zone& z = record.zone;
    QByteArray out(kPackedZoneSize, '\0');
    // Tariffs are stored minus one, the tariff in bits 0–2 and the limit tariff in bits 4–6, so
    // tariff 2 with limit tariff 3 gives 0x21. The months go low byte first, so 0x0804 is written
    // as 04 then 08.
    out[0] = char(((z.tariff - 1) & 7) | (((z.limitTariff - 1) & 7) << 4));
    out[1] = char(ToBcd(z.time.left(2).toInt()));
    out[2] = char(ToBcd(z.time.mid(3, 2).toInt()));
    out[3] = char(z.limit);
    out[4] = char(record.days);
    out[5] = char(record.months & 0xFF);
    out[6] = char(record.months >> 8);
    return out;
}

std::optional<AList> UnpackZone(const QByteArray& packed, QString* reason)
{
    if (packed.size() != kPackedZoneSize) {
        *reason = QStringLiteral("%1 байт вместо %2").arg(packed.size()).arg(kPackedZoneSize);
        return std::nullopt;
    }
    auto byte = [&](int i) { return uint8_t(packed[i]); };
    const int hour = FromBcd(byte(1));
    const int minute = FromBcd(byte(2));
    // The hour and minute are checked after decoding, and the reason shows the decoded values
    // through TimeText.
    if (hour > 23 || minute > 59) {
        *reason = QStringLiteral("недопустимое время начала %1").arg(TimeText(hour, minute));
        return std::nullopt;
    }
    AList r;
    r.zone.time = TimeText(hour, minute);
    // The three-bit masks map every byte to a tariff in 1..8.
    r.zone.tariff = uint8_t((byte(0) & 7) + 1);
    r.zone.limitTariff = uint8_t(((byte(0) >> 4) & 7) + 1);
    r.zone.limit = byte(3);
    r.days = byte(4);
    r.months = uint16_t(byte(5) + 256 * byte(6));
    return r;
}

QVector<AList> UnpackZones(const QVector<QByteArray>& packed, Refusal* refusal)
{
    QVector<AList> records;
    records.reserve(packed.size());
    for (int i = 0; i < packed.size(); ++i) {
        QString reason;
        const std::optional<AList> r = UnpackZone(packed[i], &reason);
        if (!r) {
            *refusal = {i, reason};
            // The first bad record stops the walk, and the records unpacked before it are
            // discarded.
            return {};
        }
        records.append(*r);
    }
    *refusal = {};
    return records;
}

bool ValidHoliday(const Holiday& h)
{
    return h.month >= 1 && h.month <= kMonths && h.day >= 1 && h.day <= 31;
}

QVector<Holiday> UnpackHolidays(const QByteArray& table)
{
    QVector<Holiday> list;
    if (table.size() != kHolidayTableSize)
        return list;
    for (int i = 0; i < kMaxHolidays; ++i) {
        // Each entry is the day, then the month. An entry that fails ValidHoliday, such as an
        // unused zero slot, is skipped, so the list can be shorter than kMaxHolidays.
        const Holiday h{FromBcd(uint8_t(table[2 * i + 1])), FromBcd(uint8_t(table[2 * i]))};
        if (ValidHoliday(h))
            list.append(h);
    }
    return list;
}

QByteArray PackHolidays(const QVector<Holiday>& holidays)
{
    QByteArray table(kHolidayTableSize, '\0');
    // Entries past kMaxHolidays are not written, and unused slots stay zero, which UnpackHolidays
    // skips.
    for (int i = 0; i < holidays.size() && i < kMaxHolidays; ++i) {
        table[2 * i] = char(ToBcd(holidays[i].day));
        table[2 * i + 1] = char(ToBcd(holidays[i].month));
    }
    return table;
}

QVector<Holiday> DefaultHolidays()
{
    return {{1, 1},  {1, 2}, {1, 3}, {1, 4}, {1, 5},  {1, 7},
            {2, 23}, {3, 8}, {5, 1}, {5, 9}, {6, 12}, {11, 4}};
}

bool ValidTransfer(const Transfer& t)
{
    return t.date.isValid() && t.date.year() >= 2000 && t.date.year() <= 2099 && t.dayType >= 1 &&
           t.dayType <= kDayTypes;
}

TransferEntry UnpackTransfer(const QByteArray& entry)
{
    if (entry.size() != 4)
        return {};
    const int day = FromBcd(uint8_t(entry[0]));
    const int month = FromBcd(uint8_t(entry[1]));
    const int year = 2000 + FromBcd(uint8_t(entry[2]));
    const int dayType = uint8_t(entry[3]);
    TransferEntry e;
    // With the day or month out of range, the entry returns before its kind, reason and transfer
    // are set; a zeroed entry, with day 0, takes this path.
    if (day < 1 || day > 31 || month < 1 || month > kMonths)
        return e;
    const QString dateText = QStringLiteral("%1.%2.%3")
                                 .arg(day, 2, 10, QChar(u'0'))
                                 .arg(month, 2, 10, QChar(u'0'))
                                 .arg(year);
    e.transfer = {QDate(year, month, day), dayType};
    // The order decides the outcome: a date that does not exist, or a bad day type, is refused
    // even when the year is also late. Only a valid late date is marked late, and it still gets a
    // reason, so it is Invalid.
    if (!e.transfer.date.isValid())
        e.reason = QStringLiteral("несуществующая дата %1").arg(dateText);
    else if (dayType < 1 || dayType > kDayTypes)
        e.reason = QStringLiteral("тип дня %1 вне диапазона 1–8").arg(dayType);
    else if (year > 2099) {
        e.reason = QStringLiteral("дата %1 позже 31.12.2099").arg(dateText);
        e.late = true;
    }
    e.kind = e.reason.isEmpty() ? TransferEntry::Accepted : TransferEntry::Invalid;
    return e;
}

QVector<Transfer> UnpackTransfers(const QByteArray& table, Refusal* refusal)
{
    *refusal = {};
    QVector<Transfer> list;
    if (table.size() != kTransferTableSize)
        return list;
    for (int i = 0; i < kMaxTransfers; ++i) {
        const TransferEntry e = UnpackTransfer(table.mid(4 * i, 4));
        if (e.kind == TransferEntry::Invalid) {
            *refusal = {i, e.reason};
            return {};
        }
        if (e.kind == TransferEntry::Accepted)
            list.append(e.transfer);
    }
    return list;
}

QByteArray PackTransfers(const QVector<Transfer>& transfers)
{
    QByteArray table(kTransferTableSize, '\0');
    for (int i = 0; i < transfers.size() && i < kMaxTransfers; ++i) {
        const QDate& d = transfers[i].date;
        table[4 * i] = char(ToBcd(d.day()));
        table[4 * i + 1] = char(ToBcd(d.month()));
        // Years are stored as the offset from 2000, which is 0..99 for transfers that pass
        // ValidTransfer.
        table[4 * i + 2] = char(ToBcd(d.year() - 2000));
        table[4 * i + 3] = char(transfers[i].dayType);
    }
    return table;
}

} // namespace zr::schedule
