// Benchmark: the full event journal (1600 records) through zr347-cli from zr347-sim on a
// pseudo-terminal, against its floor of one send pause per record. Prints the figures; ctest
// does not run it. Usage: bench_cli_events [PAUSE_MS] (default 50, as the window).

#include "cli_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int pause = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50;
    zr::test::SimTool sim;
    if (sim.path.isEmpty()) {
        std::fprintf(stderr, "zr347-sim did not start\n");
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const zr::test::CliRun run =
        zr::test::RunCli(sim.port() + QStringList{"--pause", QString::number(pause), "journal",
                                                  "events", "--format", "csv"},
                         QString(), 600000);
    const qint64 elapsed = timer.elapsed();
    if (run.exitCode != 0) {
        std::fprintf(stderr, "zr347-cli failed (%d): %s\n", run.exitCode, run.err.constData());
        return 1;
    }
    const qint64 floor = qint64(1600) * pause;
    std::printf("event journal through zr347-cli: %lld ms (%lld rows), floor 1600 x %d ms = %lld "
                "ms, %.1f %% above the floor\n",
                elapsed, qint64(run.out.count("\r\n")) - 2, pause, floor,
                floor ? 100.0 * double(elapsed - floor) / double(floor) : 0.0);
    return 0;
}
