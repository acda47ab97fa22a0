// Benchmark, not a test: what the window costs while it only polls. The real window is connected
// to zr347-sim on a pseudo-terminal with nothing to do; after 5 s of settling, the program's own
// processor time over 20 s is reported as a share of one core, with the exchanges made meanwhile.

#include "link/meter_link.h"
#include "shell/application.h"
#include "shell/main_window.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include <sys/resource.h>

namespace
{

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the event loop for `ms` as the program does (no polling sleeps in between).
void Run(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    zr::shell::Application app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("line");
    QProcess sim;
    sim.start(QStringLiteral(ZR_SIM_TOOL), {"--pty", "--link", path});
    if (!sim.waitForStarted() || !sim.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    zr::shell::PortOptions ports;
    ports.extraPorts = {path};
    zr::shell::MainWindow window(zr::shell::Modes{}, ports);
    window.show();
    window.ActionConnect->trigger();
    zr::link::MeterLink& link = *window.Link();
    Run(5000);
    if (!link.connected() || link.exchangeCount() == 0) {
        std::fprintf(stderr, "the window did not connect to the simulator\n");
        return 1;
    }

    const int seconds = 20;
    const int exchangesBefore = link.exchangeCount();
    const double cpuBefore = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    Run(seconds * 1000);
    const double cpu = CpuSeconds() - cpuBefore;
    const double elapsed = wall.elapsed() / 1000.0;
    std::printf("idle: %.2f %% of a core over %.1f s (%.1f exchanges/s)\n", 100.0 * cpu / elapsed,
                elapsed, (link.exchangeCount() - exchangesBefore) / elapsed);
    link.ActionDisconnectExecute(path);
    sim.terminate();
    sim.waitForFinished(5000);
    return 0;
}
