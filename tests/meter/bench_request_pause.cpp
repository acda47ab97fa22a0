// Benchmark, not a test: the full event journal read from zr347-sim pacing its bytes at the
// line's speed (--pace), at each speed with the default pause before each request (50 ms) and
// the shortest one (5 ms). Each time is set against the line's own floor: 1600 exchanges of
// 30 bytes (address, echo, 6-byte request, 22-byte answer) at 11 bits a byte.
// Usage: bench_request_pause [SPEED...]   (all four speeds by default)

#include "link/meter_link.h"
#include "meter/event_journal.h"
#include "platform/serial_port.h"
#include "support/run_until.h"
#include "support/sim_tool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace zr;

namespace
{

struct Read {
    bool done = false;
    double seconds = 0;
    int records = 0;
};

Read ReadJournal(int baud, int pause)
{
    test::SimTool sim;
    if (!sim.start({"--pace", "--baud", QString::number(baud), "--number", "123456"}))
        return {};
    platform::SerialPort port;
    port.setBaudRate(baud);
    link::MeterLink link(port);
    link.setIdlePoll(false);
    link.setBatchPause(pause);
    bool started = false;
    QObject::connect(&link, &link::MeterLink::sessionStarted, [&] { started = true; });
    if (!link.ActionConnectExecute(sim.path) || !test::RunUntil([&] { return started; }, 5000))
        return {};
    Read read;
    bool ended = false;
    QElapsedTimer clock;
    link::Batch batch =
        meter::EventJournalBatch([&](const meter::EventRecord&) { ++read.records; });
    batch.drained = [&] {
        read.seconds = clock.nsecsElapsed() / 1e9;
        read.done = ended = true;
    };
    batch.failed = [&](const QString& reason) {
        std::fprintf(stderr, "the read failed: %s\n", qPrintable(reason));
        ended = true;
    };
    clock.start();
    link.Enqueue(std::move(batch));
    test::RunUntil([&] { return ended; }, 1200000);
    link.ActionDisconnectExecute(sim.path);
    return read;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> speeds;
    for (const QString& arg : app.arguments().mid(1))
        speeds.append(arg.toInt());
    if (speeds.isEmpty())
        speeds = {4800, 9600, 19200, 38400};
    std::printf("event journal, %d requests, simulator paced at the line's speed\n",
                meter::kEventRecords);
    std::printf("%6s %6s %9s %9s %6s %11s\n", "bit/s", "pause", "time, s", "floor, s", "ratio",
                "s/exchange");
    for (const int baud : speeds) {
        const double floor = meter::kEventRecords * 30.0 * 11 / baud;
        for (const int pause : {50, 5}) {
            const Read read = ReadJournal(baud, pause);
            if (!read.done) {
                std::fprintf(stderr, "%d bit/s, pause %d ms: the read did not finish\n", baud,
                             pause);
                return 1;
            }
            std::printf("%6d %6d %9.1f %9.1f %6.2f %11.4f\n", baud, pause, read.seconds, floor,
                        read.seconds / floor, read.seconds / meter::kEventRecords);
            std::fflush(stdout);
        }
    }
    return 0;
}
