#pragma once
// The meter's snapshot as the idle poll cycle and the write openings report it. Keeps every value
// the link (password keys, current tariff), the pages, the titles and the production records
// read, registers the decoders of the idle cycle's answers with the link and reports each decoded
// answer. Pages only show what it holds.

#include "link/meter_values.h"
#include "meter/device_info.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

namespace zr::link
{
class MeterLink;
}

namespace zr::meter
{

class DeviceState : public QObject, public link::MeterValues
{
    Q_OBJECT
public:
    explicit DeviceState(QObject* parent = nullptr);

    // Registers the decoders of functions 0, 1, 4, 8 (checksum form), 12, 13, 15, 16, 17, 30, 34
    // and 44, and becomes the link's source of the password keys and the current tariff. Once,
    // for one link.
    void attach(link::MeterLink& link);

    const MeterState& values() const { return values_; }
    int deviceType() const { return values_.deviceType; }
    uint32_t factoryNumber() const override { return values_.factoryNumber; }
    uint32_t runningSeconds() const override { return values_.runningSeconds; }
    uint8_t timerFlags() const { return values_.timerFlags; }
    std::array<uint8_t, 3> ddmStatus() const { return values_.ddmStatus; }
    // EditTariff's text: the current tariff's number, empty until the clock has been read.
    QString currentTariffText() const override { return values_.currentTariffText(); }
    // EditNumber's text: "0" or six digits once the number has been read, empty before.
    QString factoryNumberText() const { return values_.factoryNumberText(); }

    // The production line's measurement of the clock's drift (seconds per day, averaged).
    void setDrift(double secondsPerDay);

    // Display reset: forgets the values (the running-time counter excepted); the link scrambles
    // with factory number 0 until the meter reports its own.
    void reset();

signals:
    // Each decoded answer, for the pages to show. A response too short for its layout is not
    // reported: it goes to the traffic log and changes nothing.
    void versionRead(const VersionInfo& info);
    void factoryNumberRead(const FactoryNumberInfo& info);
    void clockRead(const ClockInfo& info);
    void powerRead(const PowerInfo& info);
    void indicationRead(const IndicationInfo& info);
    void idleReadingRead(const TariffReadingInfo& info);
    void ddmStatusRead(const DdmStatusInfo& info);
    void runningTimeRead(const RunningTimeInfo& info);
    void integrationRead(const IntegrationInfo& info);
    void billingRead(const BillingInfo& info);
    void ddmNumbersRead(const DdmNumbersInfo& info);
    void scheduleChecksumRead(const ScheduleChecksumInfo& info);
    void driftMeasured(double secondsPerDay);

private:
    // Keeps a complete result and reports it; a short response's text goes back to the link.
    template <typename Result>
    QString Take(const Result& result, void (DeviceState::*report)(const Result&));

    bool attached_ = false;
    MeterState values_;
};

} // namespace zr::meter
