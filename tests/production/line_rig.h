#pragma once
// One workstation of the production line without a window: a simulated meter on an in-process
// port, the meter link with its idle poll, the snapshot, a number field, and the production
// line's core. `program` does what the settings write does on the line: the server's check, the
// settings batch (clock and, for a new meter, its number), and the record when it drains.

#include "link/meter_link.h"
#include "meter/device_state.h"
#include "production/production_line.h"
#include "sim/sim_port.h"

#include <functional>
#include <memory>

namespace zr::production::test
{

struct NumberSpin : NumberField {
    int value = 0;
    int number() const override { return value; }
    void setNumber(int number) override { value = number; }
};

class LineRig
{
public:
    // Records wait in `directory`; the computer's name is the process's (ZR347_COMPUTER).
    explicit LineRig(const QString& directory, const DbOptions& options = {});
    ~LineRig();

    sim::SimPort& port() { return *port_; }
    link::MeterLink& link() { return link_; }
    meter::DeviceState& device() { return device_; }
    ProductionLine& line() { return *line_; }
    NumberSpin& number() { return *number_; }
    // The exchanges answered so far (the idle poll counts).
    int exchanges() const { return exchanges_; }

    // Connects and waits until the meter has reported its number.
    bool connect();
    // A new meter on the line: no number yet; waits until the snapshot says so.
    bool nextNewMeter();
    enum class Programmed { NotSent, Failed, Recorded, Waiting, Refused };
    // The settings batch as the line sends it: PrepareSettings, then the batch, then the record.
    Programmed program();
    // Runs once between the batch's end and its record (a fault to inject there).
    std::function<void()> beforeRecord;
    // Runs before every batch, after the server's check.
    std::function<void()> beforeBatch;

private:
    std::unique_ptr<sim::SimPort> port_;
    link::MeterLink link_;
    meter::DeviceState device_;
    NumberSpin* number_ = nullptr;
    std::unique_ptr<ProductionLine> line_;
    int exchanges_ = 0;
};

} // namespace zr::production::test
