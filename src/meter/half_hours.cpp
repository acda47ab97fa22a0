/*
 * Builds the 48 requests that read one day's half-hour power profile, and decodes each answer into
 * the interval it stands for, with the list's caption and the chart's bar. HalfHourBatch works out
 * the day's first half-hour number h0 and captures it in the decoder, so every answer is judged
 * against that same day. The meter addresses records by a 12-bit slot, so DecodeHalfHour maps each
 * answer back to a half-hour number counted from h0.
 */
#include "meter/half_hours.h"

#include "meter/decode.h"
#include "meter/encodings.h"
#include "meter/request.h"

namespace zr::meter
{

namespace
{

constexpr int kSlots = 4096;
constexpr int kSecondsPerHalfHour = 1800;

// The first half-hour number h >= h0 with h mod 4096 == slot mod 4096.
qint64 FirstInSlot(qint64 h0, qint64 slot)
{
    // Adding kSlots keeps the difference non-negative before the modulo. Example: h0 = 5000 lies
    // in slot 904; slot 910 gives 5000 + (910 − 904 + 4096) % 4096 = 5006.
    return h0 + (HalfHourSlot(slot) - HalfHourSlot(h0) + kSlots) % kSlots;
}

} // namespace

HalfHourRead HalfHourBatch(const QDate& day, const std::function<void(const HalfHourItem&)>& take,
                           const QLocale& locale)
{
    HalfHourRead read;
    // An invalid day or one before 2000-01-01 is refused before any request is built, and h0 stays
    // 0.
    if (!day.isValid() || day < QDate(2000, 1, 1)) {
        read.batch =
            link::Batch::Refused(QStringLiteral("Получасовки хранятся только с 01.01.2000"));
        return read;
    }
    read.h0 = FirstHalfHour(day);
    const qint64 h0 = read.h0;
    const link::Decoder decoder =
        Taking([h0, locale](const QByteArray& f) { return DecodeHalfHour(f, h0, locale); }, take);
    for (int i = 0; i < kHalfHoursPerDay; ++i) {
        QByteArray slot;
        // Request i names the slot of h0 + i.
        AppendU16(slot, HalfHourSlot(read.h0 + i));
        read.batch.add(Request(link::ReadHalfHours, slot), decoder);
    }
    read.title = FormatDate(day, locale);
    return read;
}

HalfHourItem DecodeHalfHour(const QByteArray& frame, qint64 h0, const QLocale& locale)
{
    return Decode<HalfHourItem>(frame, [&](FieldReader& r, HalfHourItem& v) {
        v.stored = r.u8(1) == 10;
        v.slot = r.u16(2);
        if (v.stored) {
            v.number = r.u24(4);
            v.value = r.u24(7);
        }
        // Only a stored record whose number lies in [h0, h0 + 48) is current. A record from
        // another day in the same slot is shown at its interval in the requested range, with no
        // power and a zero bar.
        v.current = v.stored && v.number >= h0 && v.number < h0 + kHalfHoursPerDay;
        // Without a current record, the stored number, or the echoed slot when the slot is empty,
        // goes through FirstInSlot.
        v.halfHour = v.current ? qint64(v.number) : FirstInSlot(h0, v.stored ? v.number : v.slot);
        v.start = HalfHourStart(uint32_t(v.halfHour));
        v.caption = FormatIntervalStart(v.start, locale) + QStringLiteral("–") +
                    FormatHourMinute(v.start.addSecs(kSecondsPerHalfHour).time(), locale);
        v.label = FormatHourMinute(v.start.time(), locale);
        if (v.current) {
            v.power = FormatHalfHourPower(v.value, locale);
            // The value is stored as kW × 2000, so 3000 gives 1.5 kW.
            v.kilowatts = v.value / 2000.0;
        }
    });
}

} // namespace zr::meter
