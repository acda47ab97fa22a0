// Benchmark, not a test: a long run against zr347-sim on a pseudo-terminal that meets exchanges
// with random faults (no echo, bad checksum, surplus byte, split answer, error code, silence, the
// pseudo-terminal going away and coming back). The idle poll runs between batches; settings
// writes (each with ДДМ numbers of its own), year and event journal reads and readings are mixed
// in. A failed or cut-off batch is queued again as a new one once the line is back; a lost port
// is reconnected. Reported: exchanges, faults injected, failures and recoveries, reconnections,
// batches lost or ended twice, writes lost (drained, but the meter never received them) or
// carried out twice, the resident memory at the start and the end, the longest event-loop stall.
// Usage: bench_soak [EXCHANGES] [FAULT RATE] [SEED]   (10000, 0.03, 1)

#include "link/frame.h"
#include "link/meter_link.h"
#include "meter/device_state.h"
#include "meter/event_journal.h"
#include "meter/readings.h"
#include "meter/settings_write.h"
#include "meter/year_journal.h"
#include "platform/serial_port.h"
#include "support/run_until.h"
#include "support/sim_tool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace zr;

namespace
{

long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

enum class Kind { Write, YearJournal, EventJournal, Readings };
const char* const kKindNames[] = {"settings write", "year journal", "event journal", "readings"};

// One batch queued, and what the link told it.
struct Job {
    int id = 0;
    Kind kind = Kind::Write;
    int total = 0;
    int expectedTakes = 0; // decoded answers a drained batch hands over
    int takes = 0;
    int lastProgress = 0;
    bool progressOutOfOrder = false;
    int drained = 0;
    int failed = 0;
    int cancelled = 0;
    QByteArray writeFrame; // the ДДМ write as it goes on the line, for a settings write
    int ends() const { return drained + failed + cancelled; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int targetExchanges = args.value(1, QStringLiteral("10000")).toInt();
    const QString rate = args.value(2, QStringLiteral("0.03"));
    const QString seed = args.value(3, QStringLiteral("1"));

    QTemporaryDir dir;
    const QString linkPath = dir.filePath(QStringLiteral("line"));
    const QString tracePath = dir.filePath(QStringLiteral("trace"));
    test::SimTool sim;
    if (!sim.start({"--link", linkPath, "--random-faults", rate, "--seed", seed, "--trace",
                    tracePath, "--number", "123456"})) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }

    platform::SerialPort port;
    link::MeterLink link(port);
    meter::DeviceState device;
    device.attach(link);
    link.setBatchPause(5); // the shortest pause: batches as fast as the line allows

    int exchanges = 0;
    int connects = 0;
    int openFailures = 0;
    int lostPorts = 0;
    bool ready = false;
    QObject::connect(&link, &link::MeterLink::statusText, [&](int panel, const QString& text) {
        if (panel == 0 && !text.isEmpty())
            ++exchanges;
    });
    QObject::connect(&link, &link::MeterLink::sessionStarted, [&] { ready = true; });
    // Where the longest stalls come from: closing a port that was lost, opening the new one.
    QElapsedTimer clock;
    clock.start();
    qint64 lostAt = 0;
    qint64 longestClose = 0;
    qint64 longestOpen = 0;
    QObject::connect(&port, &link::Port::lost, [&] { lostAt = clock.nsecsElapsed(); });
    QObject::connect(&link, &link::MeterLink::failureMessage,
                     [&](const QString&, const QString& text) {
                         if (text.startsWith(QStringLiteral("Ошибка открытия"))) {
                             ++openFailures;
                         } else {
                             ++lostPorts;
                             longestClose = std::max(longestClose, clock.nsecsElapsed() - lostAt);
                         }
                     });
    // A lost line is opened again under its link as soon as the simulator has a new one.
    QTimer reconnect;
    reconnect.setInterval(300);
    QObject::connect(&reconnect, &QTimer::timeout, [&] {
        const qint64 openStarted = clock.nsecsElapsed();
        const bool opened = link.connected() || link.ActionConnectExecute(linkPath);
        longestOpen = std::max(longestOpen, clock.nsecsElapsed() - openStarted);
        if (opened) {
            reconnect.stop();
            ++connects;
        }
    });
    QObject::connect(&link, &link::MeterLink::connectionChanged, [&](bool connected) {
        if (!connected) {
            ready = false;
            reconnect.start();
        }
    });

    // The longest gap between the ticks of a 1 ms timer is the longest stall of the event loop.
    qint64 lastTick = 0;
    qint64 longestStall = 0;
    int stallsOver100 = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestStall = std::max(longestStall, now - lastTick);
        stallsOver100 += now - lastTick > 100000000;
        lastTick = now;
    });

    if (!link.ActionConnectExecute(linkPath) || !test::RunUntil([&] { return ready; }, 5000)) {
        std::fprintf(stderr, "no session with the simulator\n");
        return 1;
    }
    test::RunUntil([] { return false; }, 1000);
    const long residentStart = ResidentKb();
    ticker.start();
    lastTick = clock.nsecsElapsed();

    std::vector<std::unique_ptr<Job>> jobs;
    Job* running = nullptr;
    int writesWanted = 0;  // settings writes asked for
    int writesDone = 0;    // ... that drained
    int failures = 0;      // batches ended by a failure on the line
    int cuts = 0;          // batches cut off by a lost line
    int recoveries = 0;    // a batch drained after failures or cuts
    bool troubled = false; // failures or cuts since the last drained batch
    bool retryWrite = false;
    int step = 0;
    QRandomGenerator random(seed.toUInt());
    qint64 nextJobAt = 0;

    const auto start = [&](Kind kind) {
        auto job = std::make_unique<Job>();
        job->id = int(jobs.size()) + 1;
        job->kind = kind;
        Job* j = job.get();
        link::Batch batch;
        switch (kind) {
        case Kind::Write: {
            meter::SettingsWriteInput input;
            input.writeClock = false;
            input.writeDdm = true;
            input.writeBilling = true;
            input.billingDay = 1 + j->id % 28;
            input.billingHour = j->id % 24;
            // Numbers of its own: the meter's trace tells this write from every other.
            input.ddmNumbers = {j->id, 100000 + j->id, 200000 + j->id};
            batch = meter::BuildSettingsBatch(input);
            for (const link::Request& request : batch.requests)
                if (!request.frame.isEmpty() && uint8_t(request.frame[0]) == link::WriteDdmNumbers)
                    j->writeFrame = frame::AppendCrc(request.frame);
            break;
        }
        case Kind::YearJournal:
            batch = meter::YearJournalBatch([j](const meter::YearJournalMonth&) { ++j->takes; });
            j->expectedTakes = meter::kJournalMonths;
            break;
        case Kind::EventJournal:
            batch = meter::EventJournalBatch([j](const meter::EventRecord&) { ++j->takes; });
            j->expectedTakes = meter::kEventRecords;
            break;
        case Kind::Readings:
            batch = meter::ReadingsBatch([j](const meter::GridReading&) { ++j->takes; },
                                         [j](const meter::PeaksInfo&) { ++j->takes; });
            j->expectedTakes = meter::kReadingRequests + 1;
            break;
        }
        j->total = int(batch.requests.size());
        const auto ended = [&, j] {
            if (running == j)
                running = nullptr;
            nextJobAt = clock.elapsed() + random.bounded(500);
        };
        batch.progress = [j](int done, int total) {
            j->progressOutOfOrder |= done != j->lastProgress + 1 || total != j->total;
            j->lastProgress = done;
        };
        batch.drained = [&, j, ended] {
            ++j->drained;
            if (troubled)
                ++recoveries;
            troubled = false;
            if (j->kind == Kind::Write) {
                ++writesDone;
                retryWrite = false;
            }
            ended();
        };
        batch.failed = [&, j, ended](const QString&) {
            ++j->failed;
            ++failures;
            troubled = true;
            retryWrite = retryWrite || j->kind == Kind::Write;
            ended();
        };
        batch.cancelled = [&, j, ended] {
            ++j->cancelled;
            ++cuts;
            troubled = true;
            retryWrite = retryWrite || j->kind == Kind::Write;
            ended();
        };
        if (kind == Kind::Write && !retryWrite)
            ++writesWanted;
        running = j;
        jobs.push_back(std::move(job));
        link.Enqueue(std::move(batch));
    };

    // The operator: the next batch once the previous has ended and the idle poll has had a turn;
    // a write that did not go through is asked for again first.
    QTimer operatorTimer;
    operatorTimer.setInterval(20);
    QObject::connect(&operatorTimer, &QTimer::timeout, [&] {
        if (running || !ready || clock.elapsed() < nextJobAt || exchanges >= targetExchanges)
            return;
        if (retryWrite) {
            start(Kind::Write);
            return;
        }
        static const Kind kCycle[] = {Kind::Write,    Kind::YearJournal, Kind::Write,
                                      Kind::Readings, Kind::Write,       Kind::YearJournal,
                                      Kind::Write,    Kind::Readings,    Kind::EventJournal};
        start(kCycle[step++ % std::size(kCycle)]);
    });
    operatorTimer.start();

    const int minutes = 60;
    QElapsedTimer wall;
    wall.start();
    test::RunUntil([&] { return exchanges >= targetExchanges && !running; }, minutes * 60000);
    operatorTimer.stop();
    ticker.stop();
    const double seconds = wall.elapsed() / 1000.0;
    const long residentEnd = ResidentKb();
    link.ActionDisconnectExecute(linkPath);
    const QString simReport = sim.stop().trimmed();

    QHash<QByteArray, int> received;
    QFile trace(tracePath);
    if (trace.open(QIODevice::ReadOnly))
        for (const QByteArray& line : trace.readAll().split('\n'))
            if (!line.isEmpty())
                ++received[QByteArray::fromHex(line)];

    int lostBatches = 0, endedTwice = 0, progressWrong = 0, takesWrong = 0;
    int writesLost = 0, writesTwice = 0, writesFailedButCarriedOut = 0;
    std::array<int, 4> byKind{};
    for (const auto& job : jobs) {
        ++byKind[int(job->kind)];
        lostBatches += job->ends() == 0;
        endedTwice += job->ends() > 1;
        progressWrong += job->progressOutOfOrder;
        if (job->drained && (job->takes != job->expectedTakes || job->lastProgress != job->total))
            ++takesWrong;
        if (job->kind == Kind::Write) {
            const int times = received.value(job->writeFrame);
            writesTwice += times > 1;
            writesLost += job->drained && times == 0;
            writesFailedButCarriedOut += !job->drained && times == 1;
            if (times > 1 || (job->drained && times == 0)) {
                std::printf("write %d (%s) drained %d, received %d times; the meter received:\n",
                            job->id, job->writeFrame.toHex().constData(), job->drained, times);
                for (auto it = received.begin(); it != received.end(); ++it)
                    if (it.key().startsWith(job->writeFrame.left(5)))
                        std::printf("  %s\n", it.key().toHex().constData());
            }
        }
    }

    std::printf("soak: %d exchanges in %.0f s (fault rate %s, seed %s)\n", exchanges, seconds,
                qPrintable(rate), qPrintable(seed));
    std::printf("simulator: %s\n", qPrintable(simReport));
    std::printf("batches: %zu (", jobs.size());
    for (int k = 0; k < 4; ++k)
        std::printf("%s%s %d", k ? ", " : "", kKindNames[k], byKind[k]);
    std::printf(")\n");
    std::printf("failed on the line: %d, cut off by a lost port: %d, recoveries: %d\n", failures,
                cuts, recoveries);
    std::printf("port lost: %d, reconnected: %d, opens refused while away: %d\n", lostPorts,
                connects, openFailures);
    std::printf("settings writes asked for: %d, drained: %d (failed ones queued again)\n",
                writesWanted, writesDone);
    std::printf("batches lost: %d, ended twice: %d, progress out of order: %d, drained with "
                "answers missing or extra: %d\n",
                lostBatches, endedTwice, progressWrong, takesWrong);
    std::printf("writes drained but never received: %d, received twice: %d; failed writes the "
                "meter carried out (answer spoilt on the way back): %d\n",
                writesLost, writesTwice, writesFailedButCarriedOut);
    std::printf("resident memory: %ld KB at the start, %ld KB at the end\n", residentStart,
                residentEnd);
    std::printf("longest event-loop stall: %.1f ms (%d over 100 ms); longest close of a lost port "
                "(from its loss to the message): %.1f ms, longest open: %.1f ms\n",
                longestStall / 1e6, stallsOver100, longestClose / 1e6, longestOpen / 1e6);
    const bool sound = lostBatches == 0 && endedTwice == 0 && progressWrong == 0 &&
                       takesWrong == 0 && writesLost == 0 && writesTwice == 0 &&
                       exchanges >= targetExchanges;
    return sound ? 0 : 1;
}
