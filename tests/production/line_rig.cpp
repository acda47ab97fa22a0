/*
 * Drives one headless workstation: a simulated meter on a demo port, the meter link, the device
 * snapshot, and a ProductionLine that owns a NumberSpin. connect and nextNewMeter change the
 * simulated meter, then spin the event loop through WaitFor until the snapshot reports the
 * expected number. program replays the line's write sequence: PrepareSettings, the settings batch,
 * then RecordAfterSettings. It maps the line's recordFinished result onto Programmed. beforeBatch
 * and beforeRecord let callers act at those two points.
 */
#include "line_rig.h"

#include "meter/settings_write.h"
#include "sim/demo.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace zr::production::test
{

namespace
{

// Processes events while polling, so the link's and the line's signals get delivered. done is
// checked before the clock, so a condition met late still wins; it returns false once ms pass
// without it.
bool WaitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

} // namespace

LineRig::LineRig(const QString& directory, const DbOptions& options)
    : port_(sim::CreateDemoPort()), link_(*port_)
{
    link_.setTimeout(300);
    device_.attach(link_);
    QObject::connect(&link_, &link::MeterLink::statusText, &link_,
                     [this](int panel, const QString&) {
                         if (panel == 0)
                             ++exchanges_;
                     });
    auto field = std::make_unique<NumberSpin>();
    // The line takes ownership of the field; number_ is a raw pointer into it and is valid only
    // while line_ lives.
    number_ = field.get();
    line_ = std::make_unique<ProductionLine>(device_, std::move(field), options, directory);
}

LineRig::~LineRig()
{
    link_.ActionDisconnectExecute(sim::kDemoPortName);
}

bool LineRig::connect()
{
    return link_.ActionConnectExecute(sim::kDemoPortName) &&
           WaitFor([this] { return !device_.factoryNumberText().isEmpty(); }, 5000);
}

bool LineRig::nextNewMeter()
{
    // A factory number of 0 makes the simulated meter a new one. The snapshot and the line then
    // forget the previous meter, and the poll must report "0" before the next step.
    port_->meter().state().factoryNumber = 0;
    device_.reset();
    line_->clearData();
    number_->value = 0;
    return WaitFor([this] { return device_.factoryNumberText() == QLatin1String("0"); }, 5000);
}

LineRig::Programmed LineRig::program()
{
    // A failed server check sends nothing and leaves nothing to undo.
    if (!line_->PrepareSettings())
        return Programmed::NotSent;
    if (beforeBatch)
        beforeBatch();
    meter::SettingsWriteInput input;
    input.writeClock = true;
    // The meter's clock is written from the server's time, not the local one.
    const QDateTime now = line_->serverNow();
    input.date = now.date();
    input.time = now.time();
    input.factoryNumber = number_->value;
    input.reportedNumber = device_.factoryNumberText();
    link::Batch batch = meter::BuildSettingsBatch(input);
    if (!batch.ok())
        return Programmed::NotSent;
    enum { Running, Drained, Failed } state = Running;
    // The three callbacks only set state, which the WaitFor below polls.
    batch.drained = [&state] { state = Drained; };
    batch.failed = [&state](const QString& reason) {
        qWarning("settings batch failed: %s", qPrintable(reason));
        state = Failed;
    };
    batch.cancelled = [&state] { state = Failed; };
    link_.Enqueue(batch);
    if (!WaitFor([&state] { return state != Running; }, 20000) || state == Failed) {
        // A timeout or a failed batch is reported to the line before Failed is returned.
        line_->SettingsFailed();
        return Programmed::Failed;
    }
    if (beforeRecord)
        std::exchange(beforeRecord, {})();
    std::optional<ProductionLine::Written> result;
    QObject context;
    // context as the receiver ends the connection when program returns.
    QObject::connect(line_.get(), &ProductionLine::recordFinished, &context,
                     [&result](ProductionLine::Written w) { result = w; });
    line_->RecordAfterSettings(input);
    // With no result within 60 s the outcome is Failed, even though the record may still finish
    // afterwards.
    if (!WaitFor([&result] { return result.has_value(); }, 60000))
        return Programmed::Failed;
    switch (*result) {
    case ProductionLine::Written::Yes:
        return Programmed::Recorded;
    case ProductionLine::Written::Waiting:
        return Programmed::Waiting;
    case ProductionLine::Written::Refused:
        break;
    }
    return Programmed::Refused;
}

} // namespace zr::production::test
