#pragma once
// The zr347-sim tool serving a pseudo-terminal (POSIX), for tests and benchmarks that talk to it
// through a real serial port driver. Needs ZR_SIM_TOOL (zr_use_sim_tool).

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zr::test
{

struct SimTool {
    QProcess process;
    QString path; // the pseudo-terminal the program opens

    // Starts the tool with --pty and `options`; false when it did not start or say its path.
    bool start(const QStringList& options)
    {
        process.start(QStringLiteral(ZR_SIM_TOOL), QStringList{QStringLiteral("--pty")} + options);
        if (!process.waitForStarted() || !process.waitForReadyRead(10000))
            return false;
        path = QString::fromLocal8Bit(process.readLine()).trimmed();
        return !path.isEmpty();
    }
    // Ends the tool (SIGTERM) and returns what it said on standard error.
    QString stop()
    {
        process.terminate();
        process.waitForFinished(5000);
        return QString::fromLocal8Bit(process.readAllStandardError());
    }
    ~SimTool()
    {
        if (process.state() != QProcess::NotRunning)
            stop();
    }
};

} // namespace zr::test
