// zr347-cli's CSV against the window's export of the same meter: the readings and journal pages
// read zr347-sim on the program's serial port and export through their buttons; the CLI reads
// the same simulated meter.

#include "cli_run.h"
#include "link/meter_link.h"
#include "meter/device_state.h"
#include "meter/ui/journal_page.h"
#include "meter/ui/readings_page.h"
#include "meter/ui/table_output.h"
#include "platform/serial_port.h"
#include "suites.h"
#include "support/child.h"
#include "support/run_until.h"

#include <QDateEdit>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

namespace zr::cli::test
{

using zr::test::Child;
using zr::test::RunCli;
using zr::test::SimTool;

class CliWindowTest : public QObject
{
    Q_OBJECT

    SimTool* sim_ = nullptr;
    QTemporaryDir dir_;

    // The window's export of `page` after `button` read it; the pages' link runs at `pause`.
    QByteArray WindowCsv(QWidget& page, const char* read, link::FunctionCode code,
                         const char* exportButton,
                         const std::function<void(meter::Page&)>& before = {})
    {
        platform::SerialPort port;
        link::MeterLink link(port);
        link.setSendPause(5);
        meter::DeviceState device;
        device.attach(link);
        auto& asPage = dynamic_cast<meter::Page&>(page);
        asPage.attach(link, device);
        if (before)
            before(asPage);
        if (!link.ActionConnectExecute(sim_->path))
            return {};
        // The factory number field the titles use holds the meter's number, as after a connect.
        zr::test::RunUntil([&] { return device.factoryNumber() != 0; }, 10000);
        const QString path = dir_.filePath(QStringLiteral("%1.csv").arg(exportButton));
        meter::Output().chooseExportPath = [path](QWidget*) { return path; };
        meter::Output().openFile = [](const QString&) {};
        meter::Output().numberField = [&device] { return int(device.factoryNumber()); };
        Child<QPushButton>(&page, read)->click();
        // The batch has ended when no request of its function is left in the queue (the head
        // stays there until its answer has been decoded).
        zr::test::RunUntil(
            [&] {
                const QList<QByteArray> queue = link.queue();
                return std::none_of(queue.begin(), queue.end(),
                                    [code](const QByteArray& f) { return uint8_t(f[0]) == code; });
            },
            120000);
        Child<QPushButton>(&page, exportButton)->click();
        link.ActionDisconnectExecute(sim_->path);
        meter::Output().numberField = [] { return 0; };
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QByteArray CliCsv(const QStringList& command)
    {
        const zr::test::CliRun run =
            RunCli(sim_->port() + QStringList{"--pause", "5", "--format", "csv"} + command);
        return run.exitCode == 0 ? run.out : QByteArray();
    }

private slots:
    void initTestCase()
    {
        sim_ = new SimTool({"--number", "123456"});
        QVERIFY(!sim_->path.isEmpty());
    }
    void cleanupTestCase() { delete sim_; }

    void readings()
    {
        meter::ReadingsPage page;
        const QByteArray window = WindowCsv(page, "BtnReadCounter", link::ReadPeaks, "BtnExport");
        QVERIFY(window.contains("123456"));
        QCOMPARE(CliCsv({"readings"}), window);
    }

    void yearJournal()
    {
        meter::JournalPage page;
        const QByteArray window =
            WindowCsv(page, "BtnReadJournalYear", link::ReadYearJournal, "BtnExportJournalYear");
        QVERIFY(window.contains("123456"));
        QCOMPARE(CliCsv({"journal", "year"}), window);
    }

    void eventJournal()
    {
        meter::JournalPage page;
        const QByteArray window =
            WindowCsv(page, "BtnReadDiary", link::ReadEventJournal, "BtnExportDiary");
        QVERIFY(window.count("\r\n") > 100);
        QCOMPARE(CliCsv({"journal", "events"}), window);
    }

    void halfHours()
    {
        meter::JournalPage page;
        const QByteArray window = WindowCsv(
            page, "BtnReadHalf", link::ReadHalfHours, "BtnExportHalf", [](meter::Page& p) {
                Child<QDateEdit>(&dynamic_cast<QWidget&>(p), "DTPHalf")
                    ->setDate(QDate(2026, 12, 1));
            });
        QVERIFY(window.count("\r\n") > 48);
        QCOMPARE(CliCsv({"journal", "half-hours", "--date", "01.12.2026"}), window);
    }
};

int RunCliWindowTests(int argc, char** argv)
{
    CliWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace zr::cli::test

#include "test_cli_window.moc"
