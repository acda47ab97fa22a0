/*
 * Connects the meter's decoders to the link and keeps what they decode. attach() registers one
 * handler per function code with the link. Each handler decodes its frame and passes the result to
 * Take(). Take() either returns the decode error text to the link, leaving everything unchanged,
 * or applies the result to the MeterState snapshot and then emits the matching signal. setDrift()
 * and reset() change the snapshot directly, outside the link.
 */
#include "meter/device_state.h"

#include "link/function_code.h"
#include "link/meter_link.h"

#include <utility>

namespace zr::meter
{

using namespace zr::link;

DeviceState::DeviceState(QObject* parent) : QObject(parent) {}

void DeviceState::attach(MeterLink& link)
{
    // Q_ASSERT only checks in debug builds; a second attach in a release build would register
    // every handler again.
    Q_ASSERT(!attached_);
    attached_ = true;
    // The link then asks this object for factoryNumber(), runningSeconds() and
    // currentTariffText(), the MeterValues overrides that read the snapshot.
    link.setMeterValues(this);
    const auto on = [&link](FunctionCode code, auto handler) {
        link.RegisterDecoder(code, std::move(handler));
    };
    on(ReadVersion,
       [this](const QByteArray& f) { return Take(DecodeVersion(f), &DeviceState::versionRead); });
    on(ReadNumber, [this](const QByteArray& f) {
        return Take(DecodeFactoryNumber(f), &DeviceState::factoryNumberRead);
    });
    on(ReadClock,
       [this](const QByteArray& f) { return Take(DecodeClock(f), &DeviceState::clockRead); });
    on(ReadSchedule, [this](const QByteArray& f) {
        const ScheduleChecksumInfo info = DecodeScheduleChecksum(f);
        // The zone-record forms of function 8 return an empty text, the same as success, without
        // touching the snapshot or emitting anything.
        return info.present ? Take(info, &DeviceState::scheduleChecksumRead) : QString();
    });
    on(ReadPower,
       [this](const QByteArray& f) { return Take(DecodePower(f), &DeviceState::powerRead); });
    on(ReadIndication, [this](const QByteArray& f) {
        return Take(DecodeIndication(f), &DeviceState::indicationRead);
    });
    on(ReadReading, [this](const QByteArray& f) {
        return Take(DecodeIdleReading(f), &DeviceState::idleReadingRead);
    });
    on(ReadDdmStatus, [this](const QByteArray& f) {
        return Take(DecodeDdmStatus(f), &DeviceState::ddmStatusRead);
    });
    on(ReadCounters, [this](const QByteArray& f) {
        return Take(DecodeRunningTime(f), &DeviceState::runningTimeRead);
    });
    on(ReadIntegrationTime, [this](const QByteArray& f) {
        return Take(DecodeIntegration(f), &DeviceState::integrationRead);
    });
    on(ReadBillingDay,
       [this](const QByteArray& f) { return Take(DecodeBilling(f), &DeviceState::billingRead); });
    on(ReadDdmNumbers, [this](const QByteArray& f) {
        return Take(DecodeDdmNumbers(f), &DeviceState::ddmNumbersRead);
    });
}

template <typename Result>
QString DeviceState::Take(const Result& result, void (DeviceState::*report)(const Result&))
{
    if (!result.ok())
        return result.error;
    // Applied before the signal, so a slot that reads values() already sees this answer.
    values_.apply(result);
    emit(this->*report)(result);
    return QString();
}

void DeviceState::setDrift(double secondsPerDay)
{
    // Stored before the signal for the same reason as in Take().
    values_.drift = secondsPerDay;
    emit driftMeasured(secondsPerDay);
}

void DeviceState::reset()
{
    // No signal is emitted, so pages keep showing their old texts until the next answers arrive.
    values_.reset();
}

} // namespace zr::meter
