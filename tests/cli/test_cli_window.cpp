// zr347-cli's CSV against the window's export of the same meter: the readings and journal pages
// read a simulated meter whose clock stands still and export through their buttons; then the
// CLI's commands read the same meter on the same line.

#include "cli/commands.h"
#include "cli/session.h"
#include "link/meter_link.h"
#include "meter/device_state.h"
#include "meter/encodings.h"
#include "meter/ui/journal_page.h"
#include "meter/ui/readings_page.h"
#include "meter/ui/table_output.h"
#include "sim/demo.h"
#include "suites.h"
#include "support/child.h"
#include "support/run_until.h"
#include "ui/file_dialog.h"
#include "ui/page.h"
#include "ui/page_context.h"

#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace zr::cli::test
{

using zr::test::Child;

class CliWindowTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    // 2026-12-05 14:10, standing still: both reads see the same energies.
    sim::SimPort line_{sim::MakeDemoMeter(
        *meter::EncodeMeterTimestamp(QDateTime(QDate(2026, 12, 5), QTime(14, 10), Qt::UTC)),
        [] { return qint64(0); })};

    // The window's export of `page` after `read` was clicked; the batch has ended when no
    // request of its function `code` is left in the queue.
    QByteArray WindowCsv(QWidget& page, const char* read, link::FunctionCode code,
                         const char* exportButton)
    {
        link::MeterLink link(line_);
        link.setSendPause(5);
        meter::DeviceState device;
        device.attach(link);
        dynamic_cast<ui::Page&>(page).attach(ui::PageContext{&link, &device});
        if (!link.ActionConnectExecute(sim::kDemoPortName))
            return {};
        // The titles' number field holds the meter's number, as after a connect.
        zr::test::RunUntil([&] { return device.factoryNumber() != 0; }, 10000);
        const QString path = dir_.filePath(QStringLiteral("%1.csv").arg(exportButton));
        const ui::FileDialogHandler previous =
            ui::SetFileDialogHandler([path](QWidget*, const ui::FileRequest&) {
                return ui::FileChoice{path, {}};
            });
        meter::Output().openFile = [](const QString&) {};
        meter::Output().numberField = [&device] { return int(device.factoryNumber()); };
        Child<QPushButton>(&page, read)->click();
        zr::test::RunUntil(
            [&] {
                const QList<QByteArray> queue = link.queue();
                return std::none_of(queue.begin(), queue.end(),
                                    [code](const QByteArray& f) { return uint8_t(f[0]) == code; });
            },
            120000);
        Child<QPushButton>(&page, exportButton)->click();
        link.ActionDisconnectExecute(sim::kDemoPortName);
        meter::Output().numberField = [] { return 0; };
        ui::SetFileDialogHandler(previous);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The CLI's command on the same line, in CSV.
    QByteArray CliCsv(const QStringList& command)
    {
        const ParsedCommandLine parsed =
            ParseCommandLine(QStringList{"--demo", "--pause", "5", "--format", "csv"} + command);
        if (!parsed.error.isEmpty())
            return {};
        Session session(parsed.options, &line_);
        if (!session.open().ok())
            return {};
        const CommandResult result = RunCommand(session, parsed.options);
        return result.outcome.ok() ? result.output : QByteArray();
    }

private slots:
    void readings()
    {
        meter::ReadingsPage page;
        const QByteArray window = WindowCsv(page, "BtnReadCounter", link::ReadPeaks, "BtnExport");
        QVERIFY(window.contains("347015"));
        QCOMPARE(CliCsv({"readings"}), window);
    }

    void yearJournal()
    {
        meter::JournalPage page;
        const QByteArray window =
            WindowCsv(page, "BtnReadJournalYear", link::ReadYearJournal, "BtnExportJournalYear");
        QVERIFY(window.contains("347015"));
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
        Child<QDateEdit>(&page, "DTPHalf")->setDate(QDate(2026, 12, 1));
        const QByteArray window =
            WindowCsv(page, "BtnReadHalf", link::ReadHalfHours, "BtnExportHalf");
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
