/*
 * Holds one meter connection for the command line. The constructor picks the demo, serial or given
 * port, configures the link and attaches the snapshot. open waits in a local event loop for the
 * session to start; run enqueues one batch and spins another loop until it drains, fails or is
 * cancelled. Judge maps the result to an exit code, using answers counted across batches.
 */
#include "session.h"

#include "link/password.h"
#include "platform/port_list.h"
#include "platform/serial_port.h"
#include "sim/demo.h"

#include <QEventLoop>
#include <QTextStream>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace zr::cli
{

namespace
{

// Set only by the signal handler; a volatile sig_atomic_t is what a handler may portably write.
volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int)
{
    interrupted = 1;
}

// Progress overwrites itself with \r, which only makes sense on a terminal; redirected stderr gets
// no progress.
bool StderrIsTerminal()
{
    return isatty(fileno(stderr)) != 0;
}

} // namespace

void Session::CatchInterrupt()
{
    std::signal(SIGINT, OnInterrupt);
}

Session::Session(const CliOptions& options, link::Port* line, QObject* parent)
    : QObject(parent), options_(options)
{
    portName_ = options.demo ? sim::kDemoPortName
                             : platform::PortOpenName(options.port, platform::kWindowsPortRules);
    // A given line is used without ownership; otherwise the session owns the port it creates.
    if (!line) {
        if (options.demo)
            ownedPort_.reset(sim::CreateDemoPort());
        else
            ownedPort_ = std::make_unique<platform::SerialPort>();
    }
    port_ = line ? line : ownedPort_.get();
    port_->setBaudRate(options.baud);
    link_ = new link::MeterLink(*port_, this);
    // With the idle poll off, the queue goes quiet after each batch, so only the command's
    // requests reach the meter.
    link_->setIdlePoll(false);
    link_->setAddress(options.address);
    link_->setTimeout(options.timeoutMs);
    link_->setSendPause(options.pauseMs);
    link_->setAccessPassword(options.password);
    device_.attach(*link_);
    // Keeps the link's latest failure text on one line; open returns it when the port cannot be
    // opened.
    connect(link_, &link::MeterLink::failureMessage, this,
            [this](const QString&, const QString& text) {
                openFailure_ = QString(text).replace(QLatin1Char('\n'), QStringLiteral(": "));
            });
}

Session::~Session()
{
    // Disconnecting first cancels any queued batch and closes the port while the link still
    // exists.
    link_->ActionDisconnectExecute(portName_);
    delete link_;
}

Outcome Session::open()
{
    QEventLoop loop;
    // sessionStarted comes later from the link's start timer, so the connection is made before
    // connecting; a port failure returns before the loop runs.
    connect(link_, &link::MeterLink::sessionStarted, &loop, &QEventLoop::quit);
    if (!link_->ActionConnectExecute(portName_))
        return {ExitPort, openFailure_};
    loop.exec();
    return {};
}

Outcome Session::run(link::Batch batch, const QString& label)
{
    if (!batch.ok())
        return {ExitUsage, batch.refusal};
    // A bad access password is refused as a usage error before anything goes on the line.
    if (batch.entersPassword()) {
        const QString refusal = link::AccessPasswordRefusal(link_->accessPassword());
        if (!refusal.isEmpty())
            return {ExitUsage, refusal};
    }
    // A Ctrl-C before this batch sends nothing and is judged as partial.
    if (interrupted)
        return Judge(QString(), true);
    QEventLoop loop;
    bool ended = false;
    QString failure;
    bool failed = false;
    const bool showProgress = !label.isEmpty() && StderrIsTerminal();
    const auto end = [&] {
        ended = true;
        loop.quit();
    };
    // Each wrapper runs the caller's own callback first, then records the end and quits the loop.
    const auto drained = std::move(batch.drained);
    batch.drained = [&, drained] {
        if (drained)
            drained();
        end();
    };
    const auto onFailed = std::move(batch.failed);
    batch.failed = [&, onFailed](const QString& reason) {
        failed = true;
        failure = reason;
        if (onFailed)
            onFailed(reason);
        end();
    };
    const auto cancelled = std::move(batch.cancelled);
    batch.cancelled = [&, cancelled] {
        failed = true;
        if (cancelled)
            cancelled();
        end();
    };
    const auto progress = std::move(batch.progress);
    batch.progress = [&, progress](int done, int total) {
        // Counts answers over every batch, letting Judge tell a meter that never answered from one
        // that stopped.
        ++answers_;
        if (progress)
            progress(done, total);
        if (showProgress)
            std::fprintf(
                stderr, "\r%s",
                qUtf8Printable(QStringLiteral("%1 %2 из %3").arg(label).arg(done).arg(total)));
    };
    QTimer watch;
    watch.setInterval(50);
    // The handler can only set the flag, so it is polled here; disconnecting cancels the queue,
    // ending the loop through the cancelled wrapper.
    connect(&watch, &QTimer::timeout, this, [this] {
        if (interrupted)
            link_->ActionDisconnectExecute(portName_);
    });
    watch.start();
    link_->Enqueue(std::move(batch));
    // Enqueue can end the batch at once (an empty batch, or no connection), in which case waiting
    // would never return.
    if (!ended)
        loop.exec();
    if (showProgress)
        std::fprintf(stderr, "\n");
    if (!failed)
        return {};
    return Judge(failure, interrupted != 0);
}

// An interruption wins over any reason. An empty reason or a time-out line means silence:
// ExitNoAnswer if nothing was ever answered, else ExitPartial. Any other reason is the meter's
// error.
Outcome Session::Judge(const QString& failure, bool wasInterrupted) const
{
    if (wasInterrupted)
        return {ExitPartial, QStringLiteral("Прервано: данные неполные.")};
    if (failure.endsWith(QLatin1String(" Timeout.")) || failure.isEmpty()) {
        if (answers_ == 0)
            return {ExitNoAnswer,
                    QStringLiteral("Счетчик не отвечает (адрес %1).").arg(link_->address())};
        return {ExitPartial, QStringLiteral("Счетчик перестал отвечать: данные неполные.")};
    }
    return {ExitMeterError, failure};
}

} // namespace zr::cli
