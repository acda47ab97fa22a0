#pragma once
// One connection of zr347-cli: the port (a serial line or the demo meter), the link with the
// window's settings and without its idle poll, and the meter's snapshot. Runs one batch at a time
// to its end in a local event loop; Ctrl-C disconnects, which cancels the batch.

#include "cli_options.h"
#include "exit_code.h"
#include "link/batch.h"
#include "link/meter_link.h"
#include "meter/device_state.h"

#include <QObject>
#include <QString>
#include <memory>

namespace zr::link
{
class Port;
}

namespace zr::cli
{

struct Outcome {
    ExitCode code = ExitOk;
    QString reason; // one line for stderr; empty on success
    bool ok() const { return code == ExitOk; }
};

class Session : public QObject
{
    Q_OBJECT
public:
    // `line`: a port to use in place of the one the options name (tests); not owned.
    explicit Session(const CliOptions& options, link::Port* line = nullptr,
                     QObject* parent = nullptr);
    ~Session() override;

    // Opens the line and waits for the link's session to begin; ExitPort with the reason.
    Outcome open();
    // Runs the batch to its end. `label`: the progress line's noun on a terminal ("Запись").
    Outcome run(link::Batch batch, const QString& label = {});
    void setAddress(int address) { link_->setAddress(address); }
    // Answers received in this session, over every batch.
    int answers() const { return answers_; }

    link::MeterLink& link() { return *link_; }
    meter::DeviceState& device() { return device_; }

    // Ctrl-C: the running batch ends as cancelled (installed once per process).
    static void CatchInterrupt();

private:
    Outcome Judge(const QString& failure, bool interrupted) const;

    CliOptions options_;
    QString portName_;
    std::unique_ptr<link::Port> ownedPort_;
    link::Port* port_ = nullptr;
    link::MeterLink* link_;
    meter::DeviceState device_;
    int answers_ = 0;
    QString openFailure_;
};

} // namespace zr::cli
