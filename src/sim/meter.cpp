/*
 * Simulates the meter's side of the serial protocol. answer() checks a request frame's size,
 * checksum, function and length byte, then does three things before anything else: it brings
 * energy, peak and half-hour records up to the elapsed time, applies the scheduled tariff and
 * applies the access rule. It then calls the matching handler through the member-pointer table and
 * wraps its Reply into a response frame or an error response. The clock and running time are never
 * stored; each is a base value plus the whole seconds elapsed since a reference reading. Write
 * requests succeed only after an accepted password entry, and any read ends that access. The
 * password can only be checked against the factory number and running time that the number and
 * counter reads last reported.
 */
#include "sim/meter.h"

#include "link/line_speed.h"

#include "link/frame.h"
#include "link/function_code.h"
#include "link/password.h"
#include "meter/encodings.h"
#include "sim/scheduled_tariff.h"

#include <QDate>
#include <QElapsedTimer>
#include <algorithm>
#include <memory>

namespace zr::sim
{

namespace
{

// Read requests clear access, Write requests need it, and the password entry sets or clears it
// itself.
enum class Kind { Read, Write, Password };

// Decimal value of a BCD byte whose nibbles are both digits and which lies in lo..hi; -1 otherwise.
int StrictBcd(uint8_t b, int lo, int hi)
{
    // Rejects nibbles A..F before decoding, so 0x1A never reaches FromBcd. For example, with range
    // 0..23, 0x23 gives 23 and 0x24 gives -1.
    if ((b >> 4) > 9 || (b & 0x0F) > 9)
        return -1;
    const int v = meter::FromBcd(b);
    return v >= lo && v <= hi ? v : -1;
}

uint8_t U8(const QByteArray& bytes, int pos)
{
    // Casting the possibly signed char gives 0..255. The caller must keep pos below the size; for
    // handlers, answer's exact-length check guarantees their fixed offsets exist.
    return uint8_t(bytes[pos]);
}

} // namespace

QByteArray ErrorResponse(uint8_t function, uint8_t errorCode)
{
    QByteArray body;
    // Sets the high bit of any function code below 128. For example, function 0x11 with error 4
    // gives 0x91 0x03 0x04 followed by the CRC.
    body.append(char(uint8_t(function + 128)));
    body.append(char(3));
    body.append(char(errorCode));
    return frame::AppendCrc(body);
}

// The body of a response (code, length, payload; the checksum is appended last), or an error.
struct Meter::Reply {
    // Zero means success; otherwise one of the ErrorCode values, and the payload is ignored.
    uint8_t error = 0;
    QByteArray payload;

    static Reply Ok(QByteArray payload = {}) { return {0, std::move(payload)}; }
    static Reply Fail(uint8_t error) { return {error, {}}; }
};

// One table entry per function code; answer accepts a request only if its length byte equals
// length or otherLength.
struct Meter::Handler {
    uint8_t function;
    Kind kind;
    uint8_t length;      // request length byte
    // A zero here never matches, because answer drops every frame whose length byte is below 2.
    uint8_t otherLength; // a second accepted form, or 0
    // Receives the frame without its two checksum bytes, so the first data byte is at offset 2.
    Reply (Meter::*handle)(const QByteArray& request);
};

const Meter::Handler* Meter::FindHandler(uint8_t function)
{
    // Built once on first use; the scan returns the first entry with a matching code.
    static const Handler kHandlers[] = {
        {link::ReadVersion, Kind::Read, 2, 0, &Meter::readVersion},
        {link::ReadNumber, Kind::Read, 2, 0, &Meter::readNumber},
        {link::WriteNumber, Kind::Write, 5, 0, &Meter::writeNumber},
        {link::WriteLinkParameters, Kind::Write, 4, 0, &Meter::writeLink},
        {link::ReadClock, Kind::Read, 2, 0, &Meter::readClock},
        {link::WriteClock, Kind::Write, 7, 0, &Meter::writeClock},
        {link::ReadLimitCoefficient, Kind::Read, 2, 0, &Meter::readCoefficient},
        {link::WriteLimitCoefficient, Kind::Write, 3, 0, &Meter::writeCoefficient},
        {link::ReadSchedule, Kind::Read, 2, 3, &Meter::readSchedule},
        {link::WriteSchedule, Kind::Write, 2, 10, &Meter::writeSchedule},
        {link::ReadPlcAddress, Kind::Read, 2, 0, &Meter::readPlc},
        {link::WritePlcAddress, Kind::Write, 4, 0, &Meter::writePlc},
        {link::ReadPower, Kind::Read, 2, 0, &Meter::readPower},
        {link::ReadIndication, Kind::Read, 2, 0, &Meter::readIndication},
        {link::WriteIndication, Kind::Write, 3, 0, &Meter::writeIndication},
        {link::ReadReading, Kind::Read, 3, 0, &Meter::readReading},
        {link::ReadDdmStatus, Kind::Read, 2, 0, &Meter::readDdmStatus},
        {link::ReadCounters, Kind::Read, 2, 0, &Meter::readCounters},
        {link::ReadYearJournal, Kind::Read, 3, 0, &Meter::readYearly},
        {link::ReadEventJournal, Kind::Read, 4, 0, &Meter::readEvent},
        {link::EnterPassword, Kind::Password, 8, 0, &Meter::enterPassword},
        {link::WritePassword, Kind::Write, 8, 0, &Meter::writePassword},
        {link::ReadIntegrationTime, Kind::Read, 2, 0, &Meter::readIntegration},
        {link::WriteIntegrationTime, Kind::Write, 3, 0, &Meter::writeIntegration},
        {link::ReadRoute, Kind::Read, 3, 0, &Meter::readRoute},
        {link::WriteRoute, Kind::Write, 7, 3, &Meter::writeRoute},
        {link::ReadBillingDay, Kind::Read, 2, 0, &Meter::readBilling},
        {link::WriteBillingDay, Kind::Write, 4, 0, &Meter::writeBilling},
        {link::ResetBillingReadings, Kind::Write, 2, 0, &Meter::resetBilling},
        {link::ReadHolidays, Kind::Read, 3, 0, &Meter::readHoliday},
        {link::WriteHolidays, Kind::Write, 2, 5, &Meter::writeHoliday},
        {link::ReadTransfers, Kind::Read, 3, 0, &Meter::readTransfer},
        {link::WriteTransfers, Kind::Write, 2, 7, &Meter::writeTransfer},
        {link::ReadHalfHours, Kind::Read, 4, 0, &Meter::readHalfHour},
        {link::ReadPeaks, Kind::Read, 2, 0, &Meter::readPeaks},
        {link::ReadDdmNumbers, Kind::Read, 2, 0, &Meter::readDdmNumbers},
        {link::WriteDdmNumbers, Kind::Write, 12, 0, &Meter::writeDdmNumbers},
    };
    for (const Handler& h : kHandlers) {
        if (h.function == function)
            return &h;
    }
    return nullptr;
}

Meter::Meter(uint32_t clock, uint32_t runningTime, ElapsedMs elapsed)
    : elapsed_(std::move(elapsed)), clockBase_(clock), runningBase_(runningTime)
{
    if (!elapsed_) {
        // The timer is shared with the lambda, so it lives as long as any copy of elapsed_.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        elapsed_ = [timer] { return timer->elapsed(); };
    }
    // One reading sets all three references, so clock and running time start exactly at their
    // bases and energy accrues from construction.
    clockRef_ = runningRef_ = advancedTo_ = elapsed_();
    currentHalfHour_ = clock / kSecondsPerHalfHour;
}

uint32_t Meter::clock() const
{
    // Truncates to whole seconds; for example, base 1000 and 2500 ms since clockRef_ give 1002.
    return clockBase_ + uint32_t((elapsed_() - clockRef_) / 1000);
}

void Meter::setClock(uint32_t clock)
{
    // Credits energy and records finished half-hours under the old clock before the jump, so they
    // are not lost or misdated.
    advance();
    clockBase_ = clock;
    // Only the clock reference moves; the running time keeps counting from its own reference.
    clockRef_ = elapsed_();
    // A jump of the clock completes no half-hour.
    currentHalfHour_ = clock / kSecondsPerHalfHour;
}

uint32_t Meter::runningTime() const
{
    return runningBase_ + uint32_t((elapsed_() - runningRef_) / 1000);
}

void Meter::advance()
{
    const qint64 now = elapsed_();
    // Calls within the same millisecond, or with a clock that did not move forward, change
    // nothing, including currentHalfHour_.
    if (now <= advancedTo_)
        return;
    // Energy uses the power at the moment of the call for the whole interval. For example, 3000 W
    // over 1.2e6 ms gives 1/3 h and 3000/1000/3 × 1/3 ≈ 0.333 kWh per phase.
    const double hours = double(now - advancedTo_) / 3.6e6;
    advancedTo_ = now;
    const double kwhPerPhase = state_.powerW / 1000.0 / kPhases * hours;
    for (auto& phase : state_.energy)
        phase[state_.tariff % kTariffs] += kwhPerPhase;
    const uint32_t time = clock();
    // Peaks are sampled only when advance runs, not continuously.
    if (state_.powerW > state_.peak.watts)
        state_.peak = {time, state_.powerW};
    const uint32_t half = time / kSecondsPerHalfHour;
    // Each half-hour from currentHalfHour_ up to half-1 is recorded with the current power times
    // two, the kilowatts × 2000 unit. For example, currentHalfHour_ 10 and half 13 write slots 10,
    // 11 and 12.
    if (half > currentHalfHour_) {
        const uint32_t first =
            std::max(currentHalfHour_, half - std::min<uint32_t>(half, kHalfHourSlots));
        for (uint32_t h = first; h < half; ++h)
            state_.halfHours[h % kHalfHourSlots] = {true, h, state_.powerW * 2};
    }
    currentHalfHour_ = half;
}

uint16_t Meter::scheduleChecksum() const
{
    // The order is zones, then holidays, then transfers, then the coefficient byte; reordering
    // changes the result. Empty zones contribute no bytes.
    QByteArray all;
    for (const QByteArray& zone : state_.zones)
        all += zone;
    all += state_.holidays;
    all += state_.transfers;
    all.append(char(state_.coefficient));
    return frame::Crc16(all.constData(), int(all.size()));
}

QByteArray Meter::answer(const QByteArray& request)
{
    // Bytes that cannot be a frame get no reply at all, not even an error response.
    if (request.size() < 2 || uint8_t(request[1]) < 2)
        return {};
    const uint8_t function = U8(request, 0);
    const int length = U8(request, 1);
    // The checksum is checked before the function lookup and the size check, so a corrupt frame
    // always gets kWrongChecksum.
    if (!frame::CrcValid(request))
        return ErrorResponse(function, kWrongChecksum);
    const Handler* handler = FindHandler(function);
    if (!handler)
        return ErrorResponse(function, kUnknownFunction);
    // The frame must be exactly length + 2 bytes; for example, a version read is function, 2, and
    // two CRC bytes.
    if (request.size() != length + 2 ||
        (length != handler->length && length != handler->otherLength))
        return ErrorResponse(function, kWrongLength);

    // These run before the access decision, so readings and tariff are current even when a write
    // is refused.
    advance();
    followSchedule();
    switch (handler->kind) {
    case Kind::Read:
        // Every write batch opens with reads and a password entry, so a read ends the access
        // an earlier entry granted.
        access_ = false;
        break;
    case Kind::Write:
        if (!access_)
            return ErrorResponse(function, kAccessDenied);
        break;
    case Kind::Password:
        break;
    }
    // left(length) drops the two checksum bytes before the handler sees the request.
    const Reply reply = (this->*handler->handle)(request.left(length));
    if (reply.error)
        return ErrorResponse(function, reply.error);
    QByteArray body;
    body.append(char(function));
    // The length byte counts the function byte, itself and the payload, but not the CRC; for
    // example, a 3-byte power payload gives 5.
    body.append(char(2 + reply.payload.size()));
    body += reply.payload;
    return frame::AppendCrc(body);
}

double Meter::reading(uint8_t selector) const
{
    // For example, selector 0x1A gives tariff 2, the billing table (bit 3) and phase 1, which is
    // billingEnergy[0][2]. Phase 0 sums all three phases.
    const int tariff = selector & 7;
    const auto& table = (selector & 8) ? state_.billingEnergy : state_.energy;
    const int phase = (selector >> 4) & 3;
    if (phase > 0)
        return table[phase - 1][tariff];
    double sum = 0;
    for (const auto& p : table)
        sum += p[tariff];
    return sum;
}

// Function 0: minor and major version, the device type as a three-byte BCD number.
Meter::Reply Meter::readVersion(const QByteArray&)
{
    QByteArray p;
    p.append(char(state_.versionMinor));
    p.append(char(state_.versionMajor));
    uint32_t type = state_.typeCode;
    // Sends the lowest digit pair first; for example, 34701 becomes 0x01, 0x47, 0x03.
    for (int i = 0; i < 3; ++i, type /= 100)
        p.append(char(meter::ToBcd(int(type % 100))));
    return Reply::Ok(p);
}

Meter::Reply Meter::readNumber(const QByteArray&)
{
    // Saved for enterPassword and writePassword, which scramble with this value.
    reportedNumber_ = state_.factoryNumber;
    QByteArray p;
    meter::AppendU24(p, state_.factoryNumber);
    return Reply::Ok(p);
}

// A factory number, once written, stays.
Meter::Reply Meter::writeNumber(const QByteArray& request)
{
    if (state_.factoryNumber != 0)
        return Reply::Fail(kMemoryProtected);
    // Writing 0 leaves the number unassigned, so a later write is still accepted.
    state_.factoryNumber = meter::FieldReader(request).u24(2);
    return Reply::Ok();
}

// Acknowledged at the old address and speed; the new ones hold from the next byte on.
Meter::Reply Meter::writeLink(const QByteArray& request)
{
    const int baud = link::BaudForIndex(U8(request, 3));
    // An index that BaudForIndex maps to 0 is refused before the address is touched, so a bad
    // request changes neither value.
    if (baud == 0)
        return Reply::Fail(kWrongData);
    state_.address = U8(request, 2);
    state_.baud = baud;
    return Reply::Ok();
}

// Without a zone begun today the tariff stays as it was.
void Meter::followSchedule()
{
    const std::optional<schedule::Zone> zone =
        ZoneInForce(state_, meter::DecodeMeterTimestamp(clock()));
    if (zone)
        state_.tariff = uint8_t(TariffUnderLoad(*zone, state_.powerW, state_.coefficient) - 1);
}

// Without a set clock the flag byte travels alone.
Meter::Reply Meter::readClock(const QByteArray&)
{
    QByteArray p;
    p.append(
        char((state_.summerTime ? 0x80 : 0) | (state_.clockFaults & 0x70) | (state_.tariff & 7)));
    // With bit 6 set, the payload is 1 byte; otherwise it is 5 bytes.
    if (!(state_.clockFaults & 0x40))
        meter::AppendU32(p, clock());
    return Reply::Ok(p);
}

Meter::Reply Meter::writeClock(const QByteArray& request)
{
    // Only bit 7 of the flag byte is taken; the other bits are ignored.
    state_.summerTime = U8(request, 2) & 0x80;
    setClock(meter::FieldReader(request).u32(3));
    // Setting the clock clears the "date and time not set" fault. The uint8_t counter wraps to 0
    // after 255 corrections.
    state_.clockFaults &= ~0x40;
    ++state_.corrections;
    return Reply::Ok();
}

Meter::Reply Meter::readCoefficient(const QByteArray&)
{
    return Reply::Ok(QByteArray(1, char(state_.coefficient)));
}

Meter::Reply Meter::writeCoefficient(const QByteArray& request)
{
    // A zero coefficient is refused.
    if (U8(request, 2) == 0)
        return Reply::Fail(kWrongData);
    state_.coefficient = U8(request, 2);
    return Reply::Ok();
}

// Short form: the schedule checksum; with an index: that zone record, or the index alone.
Meter::Reply Meter::readSchedule(const QByteArray& request)
{
    QByteArray p;
    if (request.size() == 2) {
        meter::AppendU16(p, scheduleChecksum());
        return Reply::Ok(p);
    }
    const uint8_t index = U8(request, 2);
    p.append(char(index));
    // An empty zone record leaves the index alone in the payload.
    p += state_.zones[index];
    return Reply::Ok(p);
}

// Short form: schedule reset; long form: zone record at an index.
Meter::Reply Meter::writeSchedule(const QByteArray& request)
{
    if (request.size() == 2) {
        state_.zones.fill(QByteArray());
        return Reply::Ok();
    }
    // The long form is function, length, index and a 7-byte record. Only record bytes 1 and 2 are
    // checked, as BCD hour 0..23 and minute 0..59.
    const QByteArray record = request.mid(3, 7);
    if (StrictBcd(U8(record, 1), 0, 23) < 0 || StrictBcd(U8(record, 2), 0, 59) < 0)
        return Reply::Fail(kWrongData);
    state_.zones[U8(request, 2)] = record;
    return Reply::Ok();
}

Meter::Reply Meter::readPlc(const QByteArray&)
{
    QByteArray p;
    p.append(char(state_.plcGroup));
    p.append(char(state_.plcAddress));
    return Reply::Ok(p);
}

Meter::Reply Meter::writePlc(const QByteArray& request)
{
    state_.plcGroup = U8(request, 2);
    state_.plcAddress = U8(request, 3);
    return Reply::Ok();
}

Meter::Reply Meter::readPower(const QByteArray&)
{
    QByteArray p;
    meter::AppendU24(p, state_.powerW);
    return Reply::Ok(p);
}

Meter::Reply Meter::readIndication(const QByteArray&)
{
    return Reply::Ok(QByteArray(1, char(state_.indication)));
}

// Five indication items, one bit each.
Meter::Reply Meter::writeIndication(const QByteArray& request)
{
    // Any bit above bit 4 makes the value larger than 0x1F and is refused.
    if (U8(request, 2) > 0x1F)
        return Reply::Fail(kWrongData);
    state_.indication = U8(request, 2);
    return Reply::Ok();
}

// Selector: tariff in bits 0..2, billing date in bit 3, phase in bits 4..5 (0 = all phases).
Meter::Reply Meter::readReading(const QByteArray& request)
{
    const uint8_t selector = U8(request, 2);
    // Bits 6 and 7 of the selector must be clear.
    if (selector >= 64)
        return Reply::Fail(kWrongData);
    QByteArray p;
    p.append(char(selector));
    // The reply is the selector, a zero byte, then the 4-byte encoded reading.
    p.append('\0');
    meter::AppendU32(p, meter::EncodeMeterFloat(reading(selector)));
    return Reply::Ok(p);
}

Meter::Reply Meter::readDdmStatus(const QByteArray&)
{
    QByteArray p;
    // Each phase gives 5 bytes: a status byte, then a 4-byte time.
    for (const DdmStatus& s : state_.ddmStatus) {
        p.append(char(s.status));
        meter::AppendU32(p, s.time);
    }
    return Reply::Ok(p);
}

Meter::Reply Meter::readCounters(const QByteArray&)
{
    // The running time is snapshotted here, so a later password entry unscrambles with this value
    // even after the counter has moved on.
    reportedRunning_ = runningTime();
    QByteArray p;
    meter::AppendU32(p, reportedRunning_);
    p.append(char(state_.corrections));
    return Reply::Ok(p);
}

Meter::Reply Meter::readYearly(const QByteArray& request)
{
    const uint8_t month = U8(request, 2);
    if (month >= kMonths)
        return Reply::Fail(kWrongData);
    QByteArray p(1, char(month));
    const MonthRecord& m = state_.yearly[month];
    // A month with no record answers with its index alone.
    if (m.present) {
        p.append(char(meter::ToBcd(m.year)));
        for (double r : m.readings)
            meter::AppendU32(p, meter::EncodeMeterFloat(r));
        meter::AppendU32(p, m.peak.time);
        meter::AppendU24(p, m.peak.watts);
        meter::AppendU32(p, m.runningTime);
    }
    return Reply::Ok(p);
}

Meter::Reply Meter::readEvent(const QByteArray& request)
{
    const uint16_t index = meter::FieldReader(request).u16(2);
    if (index >= kEventSlots)
        return Reply::Fail(kWrongData);
    QByteArray p;
    meter::AppendU16(p, index);
    // The vector may be shorter than kEventSlots; indices past its end, or slots marked absent,
    // answer with the index alone.
    if (index < state_.events.size() && state_.events[index].present) {
        const Event& e = state_.events[index];
        meter::AppendU16(p, e.number);
        meter::AppendU32(p, e.time);
        p.append(char(e.tariff));
        meter::AppendU32(p, meter::EncodeMeterFloat(e.reading));
        p.append(char(e.status));
        meter::AppendU32(p, e.runningTime);
    }
    return Reply::Ok(p);
}

// The password bytes arrive scrambled with the factory number and running time last reported.
Meter::Reply Meter::enterPassword(const QByteArray& request)
{
    // A refused entry also clears access granted earlier.
    access_ = link::ScramblePassword(request.mid(2, kPasswordBytes), reportedNumber_,
                                     reportedRunning_) == state_.password;
    return access_ ? Reply::Ok() : Reply::Fail(kAccessDenied);
}

Meter::Reply Meter::writePassword(const QByteArray& request)
{
    // Stores the same transform that enterPassword compares against, so a later entry matches if
    // it carries the same password under the values reported then.
    state_.password =
        link::ScramblePassword(request.mid(2, kPasswordBytes), reportedNumber_, reportedRunning_);
    return Reply::Ok();
}

Meter::Reply Meter::readIntegration(const QByteArray&)
{
    return Reply::Ok(QByteArray(1, char(state_.integration)));
}

// Minutes 1..60, sent as minutes - 1.
Meter::Reply Meter::writeIntegration(const QByteArray& request)
{
    // Accepts 0..59, stored as sent.
    if (U8(request, 2) > 59)
        return Reply::Fail(kWrongData);
    state_.integration = U8(request, 2);
    return Reply::Ok();
}

Meter::Reply Meter::readRoute(const QByteArray& request)
{
    const uint8_t index = U8(request, 2);
    if (index >= kRoutes)
        return Reply::Fail(kWrongData);
    QByteArray p(1, char(index));
    const Route& r = state_.routes[index];
    if (r.present) {
        p.append(char(r.address));
        meter::AppendU24(p, r.number);
    }
    return Reply::Ok(p);
}

// Long form: write the route; short form: delete it.
Meter::Reply Meter::writeRoute(const QByteArray& request)
{
    const uint8_t index = U8(request, 2);
    if (index >= kRoutes)
        return Reply::Fail(kWrongData);
    // A length byte of 3 means the short form and deletes the route. Length 7 carries the address
    // at offset 2 + 1 and a 3-byte number at offset 4.
    if (request.size() == 3)
        state_.routes[index] = Route{};
    else
        state_.routes[index] = {true, U8(request, 3), meter::FieldReader(request).u24(4)};
    return Reply::Ok();
}

Meter::Reply Meter::readBilling(const QByteArray&)
{
    QByteArray p;
    // Hour first, then day, both in BCD.
    p.append(char(meter::ToBcd(state_.billingHour)));
    p.append(char(meter::ToBcd(state_.billingDay)));
    return Reply::Ok(p);
}

Meter::Reply Meter::writeBilling(const QByteArray& request)
{
    // For example, 0x23 0x31 is accepted, but day 0x32 or hour 0x24 gives kWrongData and stores
    // neither value.
    const int hour = StrictBcd(U8(request, 2), 0, 23);
    const int day = StrictBcd(U8(request, 3), 1, 31);
    if (hour < 0 || day < 0)
        return Reply::Fail(kWrongData);
    state_.billingHour = uint8_t(hour);
    state_.billingDay = uint8_t(day);
    return Reply::Ok();
}

// Clears the readings and the peak stored for the billing date.
Meter::Reply Meter::resetBilling(const QByteArray&)
{
    // Current energy and the current peak are left untouched.
    state_.billingEnergy = {};
    state_.billingPeak = {};
    return Reply::Ok();
}

// Entries of the packed tables are stored as they travel; a zero day marks a free entry.
Meter::Reply Meter::readHoliday(const QByteArray& request)
{
    const uint8_t index = U8(request, 2);
    if (index >= kMaxHolidays)
        return Reply::Fail(kWrongData);
    QByteArray p(1, char(index));
    // Each entry is 2 bytes, day then month, at offset 2 × index.
    if (state_.holidays[2 * index] != 0)
        p += state_.holidays.mid(2 * index, 2);
    return Reply::Ok(p);
}

Meter::Reply Meter::writeHoliday(const QByteArray& request)
{
    // The short form clears the whole table.
    if (request.size() == 2) {
        state_.holidays.fill('\0');
        return Reply::Ok();
    }
    const uint8_t index = U8(request, 2);
    // Day and month are checked separately, not as a calendar date.
    if (index >= kMaxHolidays || StrictBcd(U8(request, 3), 1, 31) < 0 ||
        StrictBcd(U8(request, 4), 1, 12) < 0)
        return Reply::Fail(kWrongData);
    state_.holidays.replace(2 * index, 2, request.mid(3, 2));
    return Reply::Ok();
}

Meter::Reply Meter::readTransfer(const QByteArray& request)
{
    const uint8_t index = U8(request, 2);
    if (index >= kMaxTransfers)
        return Reply::Fail(kWrongData);
    QByteArray p(1, char(index));
    // Each entry is 4 bytes: day, month, year and day type.
    if (state_.transfers[4 * index] != 0)
        p += state_.transfers.mid(4 * index, 4);
    return Reply::Ok(p);
}

Meter::Reply Meter::writeTransfer(const QByteArray& request)
{
    if (request.size() == 2) {
        state_.transfers.fill('\0');
        return Reply::Ok();
    }
    const uint8_t index = U8(request, 2);
    const int day = StrictBcd(U8(request, 3), 1, 31);
    const int month = StrictBcd(U8(request, 4), 1, 12);
    const int year = StrictBcd(U8(request, 5), 0, 99);
    const uint8_t dayType = U8(request, 6);
    // Checking year first matters, because -1 would give the valid year 1999; a day or month of -1
    // makes QDate invalid. For example, 0x29 0x02 0x23 (29 Feb 2023) is refused, while year 0x24
    // is accepted.
    if (index >= kMaxTransfers || year < 0 || !QDate(2000 + year, month, day).isValid() ||
        dayType < 1 || dayType > 8)
        return Reply::Fail(kWrongData);
    state_.transfers.replace(4 * index, 4, request.mid(3, 4));
    return Reply::Ok();
}

// Only the low 12 bits of the requested slot count.
Meter::Reply Meter::readHalfHour(const QByteArray& request)
{
    // The echoed slot is the reduced one; for example, 0x1005 answers as slot 5.
    const uint16_t slot = meter::FieldReader(request).u16(2) % kHalfHourSlots;
    QByteArray p;
    meter::AppendU16(p, slot);
    const HalfHour& h = state_.halfHours[slot];
    if (h.present) {
        meter::AppendU24(p, h.number);
        meter::AppendU24(p, h.value);
    }
    return Reply::Ok(p);
}

Meter::Reply Meter::readPeaks(const QByteArray&)
{
    QByteArray p;
    // The current peak comes first, then the billing-date peak, each as a 4-byte time and a 3-byte
    // value.
    for (const Peak& peak : {state_.peak, state_.billingPeak}) {
        meter::AppendU32(p, peak.time);
        meter::AppendU24(p, peak.watts);
    }
    return Reply::Ok(p);
}

Meter::Reply Meter::readDdmNumbers(const QByteArray&)
{
    QByteArray p;
    // Three 3-byte numbers followed by the mode byte make 10 bytes.
    for (uint32_t n : state_.ddmNumbers)
        meter::AppendU24(p, n);
    p.append(char(state_.ddmMode));
    return Reply::Ok(p);
}

// Tariffing mode 0 (automatic) or a tariff 1..8.
Meter::Reply Meter::writeDdmNumbers(const QByteArray& request)
{
    // The mode is checked before any number is stored, so a refused request changes nothing. The
    // numbers are read at offsets 2, 5 and 8.
    if (U8(request, 11) > 8)
        return Reply::Fail(kWrongData);
    meter::FieldReader reader(request);
    for (int i = 0; i < kPhases; ++i)
        state_.ddmNumbers[i] = reader.u24(2 + 3 * i);
    state_.ddmMode = U8(request, 11);
    return Reply::Ok();
}

} // namespace zr::sim
