#pragma once
// zr347-cli as a script runs it, and zr347-sim on a pseudo-terminal for it to talk to (POSIX).

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <csignal>

namespace zr::test
{

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QString errText() const { return QString::fromUtf8(err).trimmed(); }
    QString outText() const { return QString::fromUtf8(out); }
};

// Runs zr347-cli in `workDir` (the operation log lands there) and waits for it.
inline CliRun RunCli(const QStringList& args, const QString& workDir = QString(),
                     int timeoutMs = 240000)
{
    QProcess cli;
    if (!workDir.isEmpty())
        cli.setWorkingDirectory(workDir);
    cli.start(QStringLiteral(ZR_CLI_TOOL), args);
    CliRun run;
    if (!cli.waitForFinished(timeoutMs)) {
        cli.kill();
        cli.waitForFinished();
        return run;
    }
    run.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    run.out = cli.readAllStandardOutput();
    run.err = cli.readAllStandardError();
    return run;
}

// zr347-sim serving a pseudo-terminal; `path` is the device to open.
struct SimTool {
    QProcess sim;
    QString path;
    explicit SimTool(const QStringList& args = {})
    {
        sim.start(QStringLiteral(ZR_SIM_TOOL), QStringList{QStringLiteral("--pty")} + args);
        if (sim.waitForStarted() && sim.waitForReadyRead(10000))
            path = QString::fromLocal8Bit(sim.readLine()).trimmed();
    }
    ~SimTool()
    {
        sim.terminate();
        sim.waitForFinished(5000);
    }
    QStringList port() const { return {QStringLiteral("--port"), path}; }
};

} // namespace zr::test
