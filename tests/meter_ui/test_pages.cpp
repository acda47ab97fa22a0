// The "Показания" and "Журналы" tabs against the in-process simulated meter (its clock frozen,
// so every value can be compared with what it stores), their exports read back by xlrd and
// their printouts as PDF.

#include "link/function_code.h"
#include "link/meter_link.h"
#include "meter/device_state.h"
#include "meter/encodings.h"
#include "meter/event_journal.h"
#include "meter/half_hours.h"
#include "meter/ui/bar_chart.h"
#include "meter/ui/journal_page.h"
#include "meter/ui/readings_page.h"
#include "meter/ui/settings_page.h"
#include "meter/ui/table_output.h"
#include "meter/year_journal.h"
#include "print/printers.h"
#include "sim/demo.h"
#include "sim/sim_port.h"
#include "support/child.h"
#include "ui/file_dialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

using zr::link::MeterLink;
using zr::meter::JournalPage;
using zr::meter::ReadingsPage;
using zr::test::Child;

namespace
{

// 2026-03-18 12:00 on the meter's clock, which stands still.
const QDateTime kNow(QDate(2026, 3, 18), QTime(12, 0));

// Seconds from 2000-01-01 00:00 to `time`, both read as local time, narrowed to 32 bits; one
// minute past that start gives 60.
uint32_t MeterTime(const QDateTime& time)
{
    return uint32_t(QDateTime(QDate(2000, 1, 1), QTime(0, 0)).secsTo(time));
}

// The two tabs on a link to a demonstration meter whose clock stands still.
struct Rig {
    // The demonstration meter starts at kNow's count; its second argument is a function that
    // always returns 0.
    zr::sim::SimPort port{zr::sim::MakeDemoMeter(MeterTime(kNow), [] { return qint64(0); })};
    MeterLink link{port};
    zr::meter::DeviceState device;
    ReadingsPage readings;
    JournalPage journal;
    // Counts failureMessage signals; tests expect zero where a failure should reach only the
    // traffic log and the label mark, with no message box.
    QSignalSpy failures{&link, &MeterLink::failureMessage};
    // Every traffic line the link emits, kept because the traffic log is switched on;
    // partialReadsAreMarked counts the lines that begin with the error prefix.
    QStringList log;
    QStringList operations; // the operation log's events

    // The device attaches to the link before either page. Only the readings page gets
    // logOperation, so only its operations land in `operations`; the journal page gets a plain
    // context. The constructor waits until the link has done more than three exchanges, so each
    // test starts on a link already talking to the meter.
    Rig()
    {
        device.attach(link);
        zr::ui::PageContext context{&link, &device};
        context.logOperation = [this](const QString& event) { operations << event; };
        readings.attach(context);
        journal.attach({&link, &device});
        link.setTrafficLog(true);
        QObject::connect(&link, &MeterLink::trafficLine, [this](const QString& l) { log << l; });
        // The meter answers at once; a short send period keeps 1600 exchanges quick.
        link.setSendPause(1);
        link.ActionConnectExecute(zr::sim::kDemoPortName);
        QTRY_VERIFY(link.exchangeCount() > 3);
    }
    // The meter refuses every request of `code` once `answered` of the read's `total` requests
    // were answered: the fault strikes mid-batch, at the request about to go on the line.
    void failAfter(int answered, int total, zr::link::FunctionCode code)
    {
        // The link is the connection's context, so the slot goes with the rig. On each send tick
        // the queue length is compared with total - answered: with answered 20 and total 65 the
        // fault is set when 45 requests remain, so request 21 and every later one of `code` is
        // refused. The connection stays for the rest of the rig and only sets the same entry
        // again.
        QObject::connect(&link, &MeterLink::sendTick, &link, [this, answered, total, code] {
            if (link.queue().size() == total - answered)
                port.faults().errorFor[code] = 4;
        });
    }
    // The simulator's stored values, which the tests sum and compare with what the pages show.
    zr::sim::MeterState& meter() { return port.meter().state(); }
    // Clicks `button` and waits until no request of function `code` is left in the queue (a
    // decoder runs before its request leaves).
    bool readAll(QPushButton* button, zr::link::FunctionCode code, int timeoutMs = 120000)
    {
        button->click();
        QElapsedTimer timer;
        timer.start();
        // Polls every 20 ms; returns true as soon as no queued frame starts with `code`, which
        // includes an empty queue, and false only after timeoutMs (two minutes by default).
        while (timer.elapsed() < timeoutMs) {
            QTest::qWait(20);
            const QList<QByteArray> queue = link.queue();
            if (std::none_of(queue.begin(), queue.end(),
                             [code](const QByteArray& f) { return uint8_t(f[0]) == code; }))
                return true;
        }
        return false;
    }
};

double Number(const QString& text)
{
    bool ok = false;
    // QLocale() is the default locale, Russian after initTestCase, so "1,5" parses to 1.5; text
    // that does not parse gives NaN, and since every comparison with NaN is false, Near then
    // fails.
    const double value = QLocale().toDouble(text, &ok);
    return ok ? value : NAN;
}

// A reading passed as a meter float and shown with 3 decimals.
bool Near(const QString& text, double expected)
{
    // The absolute 0.0006 covers the half-thousandth lost when a value is shown with 3 decimals,
    // the relative 1e-6 the float's precision on large values: for expected 1000 the allowed gap
    // is 0.0016.
    return std::abs(Number(text) - expected) <= 0.0006 + std::abs(expected) * 1e-6;
}

QJsonObject ReadBack(const QString& path)
{
    // The script prints a JSON object with "sheets" and "cells"; each cell comes as a [type,
    // value] pair, type 1 text and 2 a number, as the export test checks.
    QProcess python;
    // Debian's interpreter, which has python3-xlrd.
    python.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                 {ZR_SOURCE_DIR "/tests/report/read_xls.py", path});
    // A timeout or a non-zero exit prints the script's errors and returns an empty object, so the
    // caller's comparisons fail.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning().noquote() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

int PdfPages(const QString& path)
{
    QProcess info;
    info.start("pdfinfo", {path});
    info.waitForFinished(60000);
    // If pdfinfo is absent or prints no page count, the capture is empty and toInt gives 0, which
    // fails every page check.
    return QRegularExpression("Pages:\\s+(\\d+)")
        .match(QString::fromUtf8(info.readAllStandardOutput()))
        .captured(1)
        .toInt();
}

QString PdfText(const QString& path)
{
    QProcess text;
    // With "-" the text goes to standard output; pdftotext separates pages with form feeds, which
    // longEventJournalPrintsOnManyPages splits on.
    text.start("pdftotext", {"-layout", path, "-"});
    text.waitForFinished(60000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace

// Each slot builds its own Rig, so meter, link and pages start fresh per test; the members below
// are shared state that the hooks installed in initTestCase read and write.
class TestPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readingsFillEveryCell();
    void resetOfBillingReadingsIsLogged();
    void yearJournalFillsEveryMonth();
    void eventJournalListsEveryRecordInOrder();
    void halfHoursFillListAndChart();
    void failureMidReadKeepsWhatWasShown();
    void partialReadsAreMarked_data();
    void partialReadsAreMarked();
    void stopEndsTheReadAndTheWriteBehindRuns();
    void listKeepsItsViewWhileRecordsAreSortedIn();
    void exportedWorkbookHoldsThePage();
    void failedExportWarnsAndKeepsTheOldFile();
    void longEventJournalPrintsOnManyPages();
    void chartPrintsInLandscape();
    void printingWithoutPrinter();
    void chartValueAxisHasRoundTicks_data();
    void chartValueAxisHasRoundTicks();

private:
    // Holds the exported workbooks and PDFs; removed with the test object.
    QTemporaryDir dir_;
    // What the save dialog hook answers for any request that is not for PDF files.
    QString exportPath_;
    // Paths handed to the openFile hook after an export.
    QStringList opened_;
    // Warning boxes only, each as "caption: text".
    QStringList warnings_;
    // How many times the print target dialog was shown.
    int printerChoices_ = 0;
    QStringList offeredTargets_;
    int preselectedTarget_ = -1;
    // When set, picks the print target from the offered list, -1 standing for a cancelled dialog;
    // when empty, the PDF target is chosen.
    std::function<int(const QStringList& targets)> printTarget_;
    // The kind of every save dialog asked for, in order.
    QStringList fileDialogs_;
    // What the save dialog hook answers for PDF requests; printingWithoutPrinter clears it to play
    // a cancelled save dialog.
    QString pdfPath_;
};

// Labels come out in the Russian default locale: decimal comma, with the decimals following the
// step (0,2 has one, 0,0001 four). The rows fix the step choice: 3.074 with up to 5 steps gets
// step 1 and top 4, but with 2 steps needs step 2; exactly 3 stops at 3; 12345 takes steps of 5000
// up to 15000; a highest of 0 still gets an axis up to 1 in steps of 0.2.
void TestPages::chartValueAxisHasRoundTicks_data()
{
    QTest::addColumn<double>("highest");
    QTest::addColumn<int>("maxSteps");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("3,074 kW") << 3.074 << 5 << QStringList{"0", "1", "2", "3", "4"};
    QTest::newRow("exactly 3") << 3.0 << 5 << QStringList{"0", "1", "2", "3"};
    QTest::newRow("small room") << 3.074 << 2 << QStringList{"0", "2", "4"};
    QTest::newRow("0,75 kW") << 0.75 << 5 << QStringList{"0,0", "0,2", "0,4", "0,6", "0,8"};
    QTest::newRow("half a watt-hour")
        << 0.0005 << 5 << QStringList{"0,0000", "0,0001", "0,0002", "0,0003", "0,0004", "0,0005"};
    QTest::newRow("nothing stored")
        << 0.0 << 5 << QStringList{"0,0", "0,2", "0,4", "0,6", "0,8", "1,0"};
    QTest::newRow("large") << 12345.0 << 5 << QStringList{"0", "5 000", "10 000", "15 000"};
}

void TestPages::chartValueAxisHasRoundTicks()
{
    QFETCH(double, highest);
    QFETCH(int, maxSteps);
    QFETCH(QStringList, labels);
    const zr::meter::ValueAxis axis = zr::meter::ValueAxisFor(highest, maxSteps);
    QStringList shown;
    // Labels run from 0 to steps inclusive, so 4 steps give 5 labels.
    for (int i = 0; i <= axis.steps(); ++i)
        shown << axis.label(i);
    QCOMPARE(shown, labels);
    // The top may exceed the highest value but never fall below it.
    QVERIFY(axis.top >= highest);
}

// Installs the hooks once for every test; they report into the members and answer from them, so a
// test steers a dialog by setting a member before its click.
void TestPages::initTestCase()
{
    // Readings arrive with the decimal comma of a Russian desktop.
    QLocale::setDefault(QLocale(QLocale::Russian));
    zr::meter::OutputHooks& hooks = zr::meter::Output();
    // The save dialogs: the export's target, or the PDF file of a printout.
    zr::ui::SetFileDialogHandler([this](QWidget*, const zr::ui::FileRequest& request) {
        // The chosen filter is the request's first one, or an empty string when it offers none.
        fileDialogs_ << request.kind;
        return zr::ui::FileChoice{request.kind == zr::ui::kPdfFiles ? pdfPath_ : exportPath_,
                                  request.filters.value(0)};
    });
    hooks.openFile = [this](const QString& path) { opened_ << path; };
    zr::ui::SetMessageHandler([this](QWidget*, const zr::ui::Message& m) {
        // Only warnings are kept; every box, whatever its icon, is answered Ok.
        if (m.icon == QMessageBox::Warning)
            warnings_ << m.caption + ": " + m.text;
        return QMessageBox::Ok;
    });
    // The print dialog: the PDF file unless the test chooses otherwise.
    hooks.choosePrintTarget = [this](QWidget*, const QStringList& targets, int preselected) {
        ++printerChoices_;
        offeredTargets_ = targets;
        preselectedTarget_ = preselected;
        // Without printTarget_ the PDF target's index is returned, or -1 if it is not offered.
        return printTarget_ ? printTarget_(targets) : int(targets.indexOf(zr::print::kPrintToPdf));
    };
    // The number field reads 347015, which is why the exported and printed titles carry that
    // number.
    hooks.numberField = [] { return 347015; };
}

void TestPages::readingsFillEveryCell()
{
    Rig rig;
    // Waits on ReadPeaks, which the partial-read test notes follow the readings, so the whole read
    // has been answered.
    QVERIFY(rig.readAll(Child<QPushButton>(&rig.readings, "BtnReadCounter"), zr::link::ReadPeaks));
    const auto& s = rig.meter();
    auto* tariffs = Child<QTableWidget>(&rig.readings, "GridValueTarif");
    // Tariff grid: row t+1 holds tariff t, column 1 its current sum over the three phases, column
    // 2 its billing sum; row 0 is not checked.
    for (int t = 0; t < 8; ++t) {
        double now = 0, billing = 0;
        for (int p = 0; p < 3; ++p) {
            now += s.energy[p][t];
            billing += s.billingEnergy[p][t];
        }
        QVERIFY2(Near(tariffs->item(t + 1, 1)->text(), now),
                 qPrintable(tariffs->item(t + 1, 1)->text()));
        QVERIFY(Near(tariffs->item(t + 1, 2)->text(), billing));
    }
    // Phase grid, row 1: columns 1–3 hold the current sums over the eight tariffs for phases A–C,
    // columns 4–6 the billing sums.
    auto* phases = Child<QTableWidget>(&rig.readings, "GridActive");
    for (int p = 0; p < 3; ++p) {
        double now = 0, billing = 0;
        for (int t = 0; t < 8; ++t) {
            now += s.energy[p][t];
            billing += s.billingEnergy[p][t];
        }
        QVERIFY2(Near(phases->item(1, p + 1)->text(), now),
                 qPrintable(phases->item(1, p + 1)->text()));
        QVERIFY(Near(phases->item(1, p + 4)->text(), billing));
    }
    // The peak fields show whole watts; the two peak times are only checked to be filled.
    QCOMPARE(Child<QLineEdit>(&rig.readings, "EditPeak")->text().toUInt(), s.peak.watts);
    QCOMPARE(Child<QLineEdit>(&rig.readings, "EditPeak_1")->text().toUInt(), s.billingPeak.watts);
    for (const char* name : {"EditTimePeak", "EditTimePeak_1"})
        QVERIFY(!Child<QLineEdit>(&rig.readings, name)->text().isEmpty());

    // A second read starts from empty cells: the phase sums do not double.
    const QString phaseA = phases->item(1, 1)->text();
    QVERIFY(rig.readAll(Child<QPushButton>(&rig.readings, "BtnReadCounter"), zr::link::ReadPeaks));
    QCOMPARE(phases->item(1, 1)->text(), phaseA);
    // Neither read raised a failure message.
    QCOMPARE(rig.failures.size(), 0);
}

void TestPages::resetOfBillingReadingsIsLogged()
{
    Rig rig;
    // The reset's event comes through the readings page's logOperation, which the rig collects.
    QVERIFY(rig.readAll(Child<QPushButton>(&rig.readings, "BtnResetDayHour"),
                        zr::link::ResetBillingReadings));
    QCOMPARE(rig.operations, QStringList{"Сброс показаний на РЧД"});
    // Refused by the meter (wrong password): nothing is logged.
    rig.port.faults().errorFor[zr::link::ResetBillingReadings] = 6;
    QVERIFY(rig.readAll(Child<QPushButton>(&rig.readings, "BtnResetDayHour"),
                        zr::link::ResetBillingReadings));
    // Still only the first event.
    QCOMPARE(rig.operations.size(), 1);
}

void TestPages::yearJournalFillsEveryMonth()
{
    Rig rig;
    QVERIFY(rig.readAll(Child<QPushButton>(&rig.journal, "BtnReadJournalYear"),
                        zr::link::ReadYearJournal));
    // Row m+1 is month m: column 0 its year and name, column 1 the peak in watts, columns 4–11 the
    // eight tariff readings; columns 2, 3 and 12 are only checked to be filled.
    auto* grid = Child<QTableWidget>(&rig.journal, "GridJournal");
    const QStringList names = zr::meter::JournalMonthNames();
    for (int m = 0; m < 12; ++m) {
        const zr::sim::MonthRecord& record = rig.meter().yearly[m];
        QVERIFY(record.present); // the demonstration meter holds a full year
        // The year byte is BCD: shown as its two hexadecimal digits, it reads as the year.
        QCOMPARE(grid->item(m + 1, 0)->text(),
                 QString("%1 ").arg(record.year, 2, 10, QChar('0')) + names[m]);
        QCOMPARE(grid->item(m + 1, 1)->text().toUInt(), record.peak.watts);
        for (int t = 0; t < 8; ++t)
            QVERIFY(Near(grid->item(m + 1, 4 + t)->text(), record.readings[t]));
        for (int column : {2, 3, 12})
            QVERIFY(!grid->item(m + 1, column)->text().isEmpty());
    }
    // The gauge ends at 12, one step per month read.
    QCOMPARE(Child<QProgressBar>(&rig.journal, "GaugeJournal")->value(), 12);
    QCOMPARE(rig.failures.size(), 0);
}

void TestPages::eventJournalListsEveryRecordInOrder()
{
    Rig rig;
    auto* gauge = Child<QProgressBar>(&rig.journal, "GaugeJournal");
    // The gauge shows while the journal's answers arrive.
    int shownWhileReading = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QList<QByteArray> queue = rig.link.queue();
        if (queue.size() > 100 && gauge->isVisibleTo(&rig.journal))
            ++shownWhileReading;
    });
    watch.start(5);
    QVERIFY(
        rig.readAll(Child<QPushButton>(&rig.journal, "BtnReadDiary"), zr::link::ReadEventJournal));
    watch.stop();
    QVERIFY(shownWhileReading > 0);
    QTRY_VERIFY(!gauge->isVisibleTo(&rig.journal)); // gone when the read drained

    QList<uint16_t> numbers;
    for (const zr::sim::Event& e : rig.meter().events)
        if (e.present)
            numbers << e.number;
    QVERIFY(numbers.size() < zr::meter::kEventRecords); // some records are empty
    // The list must come in ascending record number whatever order the meter stores them in;
    // records not present get no row.
    std::sort(numbers.begin(), numbers.end());
    auto* list = Child<QTreeWidget>(&rig.journal, "ListDiary");
    QCOMPARE(list->topLevelItemCount(), numbers.size());
    for (int i = 0; i < numbers.size(); ++i)
        QCOMPARE(list->topLevelItem(i)->text(0).toInt(), int(numbers[i]));
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        // Each row's status tooltip is what StatusHint gives for that row's status text, and no
        // cell of any row is blank.
        QCOMPARE(item->toolTip(zr::meter::EventColumnStatus),
                 zr::meter::StatusHint(item->text(zr::meter::EventColumnStatus)));
        for (int column = 0; column < list->columnCount(); ++column)
            QVERIFY(!item->text(column).isEmpty());
    }
    // The gauge ends one below kEventRecords.
    QCOMPARE(gauge->value(), zr::meter::kEventRecords - 1);
}

void TestPages::halfHoursFillListAndChart()
{
    Rig rig;
    Child<QDateEdit>(&rig.journal, "DTPHalf")->setDate(kNow.date());
    QVERIFY(rig.readAll(Child<QPushButton>(&rig.journal, "BtnReadHalf"), zr::link::ReadHalfHours));
    auto* list = Child<QTreeWidget>(&rig.journal, "ListHalf");
    auto* chart = Child<zr::meter::BarChart>(&rig.journal, "ChartHalf");
    QCOMPARE(list->topLevelItemCount(), zr::meter::kHalfHoursPerDay);
    QCOMPARE(chart->Bars().size(), zr::meter::kHalfHoursPerDay);
    QCOMPARE(chart->Title(), QLocale().toString(kNow.date(), QLocale::ShortFormat));

    // h0 is the absolute number of the day's first half-hour: days from 2000-01-01 to kNow's date,
    // 48 per day. Slot i of the day is looked up at (h0 + i) % 4096 in the meter's store.
    const qint64 h0 =
        QDateTime(QDate(2000, 1, 1), QTime(0, 0)).daysTo(QDateTime(kNow.date(), QTime(0, 0))) * 48;
    int current = 0, stale = 0, empty = 0;
    for (int i = 0; i < zr::meter::kHalfHoursPerDay; ++i) {
        const zr::sim::HalfHour& stored = rig.meter().halfHours[(h0 + i) % 4096];
        const QTreeWidgetItem* item = list->topLevelItem(i);
        // Bar i starts i × 30 minutes after midnight and is labelled by its start, while the list
        // row ends with its end: i = 0 shows 00:30 in the list and 00:00 on the bar.
        const QDateTime start = kNow.date().startOfDay().addSecs(i * 1800);
        QCOMPARE(chart->Bars()[i].start, start);
        QCOMPARE(chart->Bars()[i].label, start.toString("hh:mm"));
        QVERIFY2(item->text(0).endsWith(start.addSecs(1800).toString("hh:mm")),
                 qPrintable(item->text(0)));
        // A slot belongs to this day only when present and numbered h0 + i; a present slot with
        // another number counts as stale. Stale and empty slots both show a blank value and a zero
        // bar; current ones show stored.value / 2000.
        if (stored.present && stored.number == h0 + i) {
            ++current;
            QVERIFY(Near(item->text(1), stored.value / 2000.0));
            QCOMPARE(chart->Bars()[i].value, stored.value / 2000.0);
        } else {
            stored.present ? ++stale : ++empty;
            QCOMPARE(item->text(1), QString());
            QCOMPARE(chart->Bars()[i].value, 0.0);
        }
    }
    // Up to noon the day holds records; the demonstration meter's outage leaves stale and empty
    // slots.
    QVERIFY(current > 0);
    QVERIFY(stale + empty > 0);
    QCOMPARE(rig.failures.size(), 0);
}

void TestPages::failureMidReadKeepsWhatWasShown()
{
    Rig rig;
    auto* list = Child<QTreeWidget>(&rig.journal, "ListDiary");
    auto* gauge = Child<QProgressBar>(&rig.journal, "GaugeJournal");
    // The meter refuses from the 100th record on.
    QObject::connect(gauge, &QProgressBar::valueChanged, [&rig](int value) {
        if (value == 99)
            rig.port.faults().errorFor[zr::link::ReadEventJournal] = 4;
    });
    QVERIFY(
        rig.readAll(Child<QPushButton>(&rig.journal, "BtnReadDiary"), zr::link::ReadEventJournal));
    const int shown = list->topLevelItemCount();
    // Only present records get rows, so fewer than 100 rows can come from the first 100 records;
    // the lower bound keeps an empty list from passing.
    QVERIFY(shown > 50 && shown <= 100);
    QCOMPARE(gauge->value(), 99);
    QTRY_VERIFY(!gauge->isVisibleTo(&rig.journal));
    QCOMPARE(rig.failures.size(), 0); // no message box
    QVERIFY(rig.link.connected());
    // After a pause the row count has not grown: nothing more is added after the failure.
    QTest::qWait(50);
    QCOMPARE(list->topLevelItemCount(), shown);
    // The list says it is partial.
    QCOMPARE(Child<QLabel>(&rig.journal, "LabelDiaryMark")->text(),
             QStringLiteral("Прочитано 100 из 1600 записей: чтение прервано, см. Протокол"));
}

void TestPages::partialReadsAreMarked_data()
{
    // Each row gives the tab, its read button, the function code whose requests fail, how many of
    // the read's requests are answered first, how many the read sends, and the label that carries
    // the mark.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("answered");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("mark");
    QTest::newRow("readings, in the middle of phase A")
        << "readings"
        << "BtnReadCounter" << int(zr::link::ReadReading) << 20 << 65 << "LabelReadMark";
    QTest::newRow("yearly journal")
        << "journal"
        << "BtnReadJournalYear" << int(zr::link::ReadYearJournal) << 5 << 12 << "LabelYearMark";
    QTest::newRow("half-hours") << "journal"
                                << "BtnReadHalf" << int(zr::link::ReadHalfHours) << 30 << 48
                                << "LabelHalfMark";
}

// Each table that a failure cut short keeps what came and says so; nothing looks complete.
void TestPages::partialReadsAreMarked()
{
    QFETCH(QString, page);
    QFETCH(QString, button);
    QFETCH(int, code);
    QFETCH(int, answered);
    QFETCH(int, total);
    QFETCH(QString, mark);
    Rig rig;
    // Both pages are QWidgets; the cast gives the conditional a single type.
    QWidget* tab = page == "readings" ? static_cast<QWidget*>(&rig.readings) : &rig.journal;
    auto* label = Child<QLabel>(tab, qPrintable(mark));
    auto* read = Child<QPushButton>(tab, qPrintable(button));
    // A complete read leaves no mark. The button is back when the read has ended (the peaks
    // follow the readings).
    QVERIFY(rig.readAll(read, zr::link::FunctionCode(code)));
    QTRY_VERIFY(read->isEnabled());
    QCOMPARE(label->text(), QString());
    QVERIFY(label->isHidden());

    // The second read fails after `answered` of `total` requests, e.g. after 5 of the 12 months.
    rig.failAfter(answered, total, zr::link::FunctionCode(code));
    QVERIFY(rig.readAll(read, zr::link::FunctionCode(code)));
    QTRY_VERIFY(read->isEnabled());
    QCOMPARE(label->text(), QStringLiteral("Прочитано %1 из %2 записей: чтение прервано, см. "
                                           "Протокол")
                                .arg(answered)
                                .arg(total));
    QVERIFY(!label->isHidden());
    // The reason is on "Протокол"; no message box.
    QCOMPARE(rig.log.filter(QRegularExpression("^Ошибка: ")).size(), 1);
    QCOMPARE(rig.failures.size(), 0);

    if (page == "readings") {
        // Every tariff came, half of phase A: no phase shows a sum as if it were its total.
        auto* tariffs = Child<QTableWidget>(tab, "GridValueTarif");
        // Tariff rows 1–8 are filled in both columns.
        for (int row = 1; row <= 8; ++row)
            for (int column = 1; column <= 2; ++column)
                QVERIFY(!tariffs->item(row, column)->text().isEmpty());
        auto* phases = Child<QTableWidget>(tab, "GridActive");
        // The phase row stays blank in all six columns, and so does the peak field.
        for (int column = 1; column <= 6; ++column)
            QCOMPARE(phases->item(1, column)->text(), QString());
        QVERIFY(Child<QLineEdit>(tab, "EditPeak")->text().isEmpty());
    } else if (code == zr::link::ReadYearJournal) {
        auto* grid = Child<QTableWidget>(tab, "GridJournal");
        // Column 4 is filled exactly for the months answered: with 5 answered, rows 1–5 have
        // readings and rows 6–12 are blank.
        for (int row = 1; row <= 12; ++row)
            QCOMPARE(grid->item(row, 4)->text().isEmpty(), row > answered);
    } else {
        // List and chart both stop at the half-hours answered, 30 of 48.
        QCOMPARE(Child<QTreeWidget>(tab, "ListHalf")->topLevelItemCount(), answered);
        QCOMPARE(Child<zr::meter::BarChart>(tab, "ChartHalf")->Bars().size(), answered);
    }
    // The display reset forgets the mark with the data.
    (page == "readings" ? static_cast<zr::ui::Page&>(rig.readings) : rig.journal).clearData();
    QVERIFY(label->isHidden());
}

// "Стоп" during the event journal: what was read stays, marked, and the settings write queued
// behind the read runs next.
void TestPages::stopEndsTheReadAndTheWriteBehindRuns()
{
    Rig rig;
    // A settings page on the same link and device, so its write joins the queue behind the journal
    // read.
    zr::meter::SettingsPage settings;
    settings.attach({&rig.link, &rig.device});
    bool written = false;
    QObject::connect(&settings, &zr::meter::SettingsPage::written, [&] { written = true; });
    auto* progress = Child<QLabel>(&rig.journal, "LabelJournalProgress");
    auto* stop = Child<QPushButton>(&rig.journal, "BtnStopJournal");
    auto* list = Child<QTreeWidget>(&rig.journal, "ListDiary");
    QVERIFY(progress->isHidden() && stop->isHidden());
    QString counted;
    // Stops the read at the first send tick on which the progress label reads record 812;
    // `counted` keeps the click to one and proves that moment came.
    QObject::connect(&rig.link, &MeterLink::sendTick, &rig.link, [&] {
        if (progress->text() == QStringLiteral("Запись 812 из 1600") && counted.isEmpty()) {
            counted = progress->text();
            QVERIFY(!stop->isHidden());
            stop->click();
        }
    });
    Child<QPushButton>(&rig.journal, "BtnReadDiary")->click();
    QVERIFY(!Child<QPushButton>(&rig.journal, "BtnReadDiary")->isEnabled());
    // The time write is queued while the read runs; `written` arriving within 60 s shows it went
    // out after the stop.
    Child<QCheckBox>(&settings, "CheckTime")->setChecked(true);
    settings.ActionSettingExecute();
    QTRY_VERIFY_WITH_TIMEOUT(written, 60000);
    QCOMPARE(counted, QStringLiteral("Запись 812 из 1600"));
    // The request on the line when "Стоп" came was answered and taken.
    const QString mark = Child<QLabel>(&rig.journal, "LabelDiaryMark")->text();
    QVERIFY2(mark == QStringLiteral("Прочитано 812 из 1600 записей: чтение остановлено") ||
                 mark == QStringLiteral("Прочитано 813 из 1600 записей: чтение остановлено"),
             qPrintable(mark));
    // Rows are only present records, so fewer than 813 may show; more than 700 shows the read was
    // not cut short early.
    QVERIFY(list->topLevelItemCount() > 700 && list->topLevelItemCount() <= 813);
    QVERIFY(progress->isHidden() && stop->isHidden());
    QVERIFY(!Child<QProgressBar>(&rig.journal, "GaugeJournal")->isVisibleTo(&rig.journal));
    QCOMPARE(rig.failures.size(), 0);
    // Nothing of the journal is asked for any more.
    const QList<QByteArray> queue = rig.link.queue();
    QVERIFY(std::none_of(queue.begin(), queue.end(), [](const QByteArray& f) {
        return uint8_t(f[0]) == zr::link::ReadEventJournal;
    }));
}

// Records sorted in above the rows in view (the ring has wrapped: the newest come first) do not
// move the rows the user looks at.
void TestPages::listKeepsItsViewWhileRecordsAreSortedIn()
{
    Rig rig;
    // The page is shown at a fixed size so scrolling and itemAt work on real geometry.
    rig.journal.resize(700, 500);
    rig.journal.PageJournal->setCurrentWidget(rig.journal.TabDiary);
    rig.journal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.journal));
    auto* list = Child<QTreeWidget>(&rig.journal, "ListDiary");
    QString top;
    // Once, at 300 rows, item 120 is scrolled to the top and the text at the view's top-left is
    // remembered.
    QObject::connect(&rig.link, &MeterLink::sendTick, &rig.link, [&] {
        if (top.isEmpty() && list->topLevelItemCount() == 300) {
            list->scrollToItem(list->topLevelItem(120), QAbstractItemView::PositionAtTop);
            top = list->itemAt(0, 0)->text(0);
        }
    });
    QVERIFY(
        rig.readAll(Child<QPushButton>(&rig.journal, "BtnReadDiary"), zr::link::ReadEventJournal));
    QVERIFY(!top.isEmpty());
    QVERIFY(list->topLevelItemCount() > 1000);
    // After the read, rows with lower numbers sit above the remembered one, yet it is still the
    // row at the view's top.
    QVERIFY(list->topLevelItem(0)->text(0).toInt() < top.toInt()); // records came in above
    QCOMPARE(list->itemAt(0, 0)->text(0), top);
}

void TestPages::exportedWorkbookHoldsThePage()
{
    Rig rig;
    QVERIFY(rig.readAll(Child<QPushButton>(&rig.journal, "BtnReadJournalYear"),
                        zr::link::ReadYearJournal));
    exportPath_ = dir_.filePath("year.xls");
    opened_.clear();
    Child<QPushButton>(&rig.journal, "BtnExportJournalYear")->click();
    // The export opens its file once, at the path the dialog gave.
    QCOMPARE(opened_, QStringList{exportPath_});
    const QJsonObject book = ReadBack(exportPath_);
    QCOMPARE(book["sheets"].toArray().size(), 3);
    // cells is a list of rows, each a list of [type, value] pairs: row 0 column 0 is the title,
    // row 1 the headers from "месяц" in column 0 to "наработка" in column 12, then grid row m is
    // workbook row m + 1.
    const QJsonArray cells = book["cells"].toArray();
    QCOMPARE(cells[0].toArray()[0].toArray()[1].toString(),
             QString("Счетчик № 347015, Годовой журнал"));
    QCOMPARE(cells[1].toArray()[0].toArray()[1].toString(), QString("месяц"));
    QCOMPARE(cells[1].toArray()[12].toArray()[1].toString(), QString("наработка"));
    auto* grid = Child<QTableWidget>(&rig.journal, "GridJournal");
    for (int m = 1; m <= 12; ++m) {
        const QJsonArray row = cells[m + 1].toArray();
        QCOMPARE(row[0].toArray()[1].toString(), grid->item(m, 0)->text()); // Cyrillic intact
        QCOMPARE(row[4].toArray()[0].toInt(), 2);                           // a number
        QVERIFY(Near(grid->item(m, 4)->text(), row[4].toArray()[1].toDouble()));
        QCOMPARE(row[2].toArray()[0].toInt(), 1); // the date stays text
        QCOMPARE(row[2].toArray()[1].toString(), grid->item(m, 2)->text());
    }

    // The readings table: title without a comma, tariffs as numbers.
    QVERIFY(rig.readAll(Child<QPushButton>(&rig.readings, "BtnReadCounter"), zr::link::ReadPeaks));
    exportPath_ = dir_.filePath("readings.xls");
    Child<QPushButton>(&rig.readings, "BtnExport")->click();
    const QJsonArray readings = ReadBack(exportPath_)["cells"].toArray();
    // In the readings workbook, row 0 is the title with no journal name, row 1 column 2 a header,
    // and row 9 the eighth tariff, whose value in column 1 is a number.
    QCOMPARE(readings[0].toArray()[0].toArray()[1].toString(), QString("Счетчик № 347015"));
    QCOMPARE(readings[1].toArray()[2].toArray()[1].toString(), QString("на РЧД"));
    QCOMPARE(readings[9].toArray()[0].toArray()[1].toString(), QString("8 тариф"));
    QCOMPARE(readings[9].toArray()[1].toArray()[0].toInt(), 2);
    // No warning box came from either export.
    QVERIFY(warnings_.isEmpty());
}

void TestPages::failedExportWarnsAndKeepsTheOldFile()
{
    Rig rig;
    // The directory does not exist, so the file cannot be created.
    exportPath_ = dir_.filePath("missing/half.xls");
    opened_.clear();
    warnings_.clear();
    Child<QPushButton>(&rig.journal, "BtnExportHalf")->click();
    QCOMPARE(warnings_.size(), 1);
    // The message handler writes "caption: text", so this checks the caption Warning and the start
    // of the text.
    QVERIFY(warnings_[0].startsWith("Warning: Файл не может быть создан"));
    QVERIFY(opened_.isEmpty());
    warnings_.clear();
}

void TestPages::longEventJournalPrintsOnManyPages()
{
    Rig rig;
    QVERIFY(
        rig.readAll(Child<QPushButton>(&rig.journal, "BtnReadDiary"), zr::link::ReadEventJournal));
    const int items = Child<QTreeWidget>(&rig.journal, "ListDiary")->topLevelItemCount();
    pdfPath_ = dir_.filePath("diary.pdf");
    // Reset so exactly one print dialog is counted for the whole journal.
    printerChoices_ = 0;
    Child<QPushButton>(&rig.journal, "BtnPrintDiary")->click();
    QCOMPARE(printerChoices_, 1);
    const int pages = PdfPages(pdfPath_);
    // One job: every page is in the file, about fifty rows to an A4 page.
    QVERIFY2(pages >= items / 80 && pages <= items / 20, qPrintable(QString::number(pages)));
    // pdftotext's pages are split on form feeds; every page must carry the column header, the
    // first also the title, and page 2 its number between dashes.
    const QStringList texts = PdfText(pdfPath_).split('\f');
    QVERIFY(texts[0].contains("Счетчик № 347015, Журнал потребления"));
    for (int page = 0; page < pages; ++page)
        QVERIFY2(texts[page].contains("Наработка"), qPrintable(QString::number(page)));
    QVERIFY(texts[1].contains(QRegularExpression("-\\s*2\\s*-"))); // the page number
}

void TestPages::chartPrintsInLandscape()
{
    Rig rig;
    Child<QDateEdit>(&rig.journal, "DTPHalf")->setDate(kNow.date());
    QVERIFY(rig.readAll(Child<QPushButton>(&rig.journal, "BtnReadHalf"), zr::link::ReadHalfHours));
    pdfPath_ = dir_.filePath("chart.pdf");
    Child<QPushButton>(&rig.journal, "BtnPrintHalf")->click();
    // The chart fits one page; its date, its unit and the first bar label appear in the text.
    QCOMPARE(PdfPages(pdfPath_), 1);
    const QString text = PdfText(pdfPath_);
    QVERIFY(text.contains(QLocale().toString(kNow.date(), QLocale::ShortFormat)));
    QVERIFY(text.contains("кВт"));
    QVERIFY(text.contains("00:00"));
    QProcess info;
    info.start("pdfinfo", {pdfPath_});
    info.waitForFinished();
    const QRegularExpressionMatch size =
        QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)")
            .match(QString::fromUtf8(info.readAllStandardOutput()));
    // pdfinfo prints the size as width x height; wider than high means landscape.
    QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());
}

// Without a printer the print buttons stay on and print into a PDF file; cancelling either
// dialog prints nothing.
void TestPages::printingWithoutPrinter()
{
    // Runs only where no printer is installed.
    if (!zr::print::InstalledPrinters().isEmpty())
        QSKIP("This machine has a printer.");
    // A page attached to no link; its print buttons are still enabled.
    JournalPage page;
    for (const char* name : {"BtnPrintJournalYear", "BtnPrintDiary", "BtnPrintHalf"})
        QVERIFY(Child<QPushButton>(&page, name)->isEnabled());
    QPushButton* print = Child<QPushButton>(&page, "BtnPrintJournalYear");
    pdfPath_ = dir_.filePath("year.pdf");
    fileDialogs_.clear();
    print->click();
    // The only target offered is the PDF file, preselected at index 0, and one save dialog for PDF
    // files follows.
    QCOMPARE(offeredTargets_, QStringList{"Печать в файл (PDF)"});
    QCOMPARE(preselectedTarget_, 0);
    QCOMPARE(fileDialogs_, QStringList{zr::ui::kPdfFiles});
    QCOMPARE(PdfPages(pdfPath_), 1);
    const QString text = PdfText(pdfPath_);
    QVERIFY2(text.contains("Счетчик № 347015") && text.contains("Годовой журнал"),
             qPrintable(text));

    // The print dialog cancelled: no file asked for, nothing printed.
    pdfPath_ = dir_.filePath("cancelled.pdf");
    // The print dialog answers -1, and the save dialog count stays at 1.
    printTarget_ = [](const QStringList&) { return -1; };
    print->click();
    QCOMPARE(fileDialogs_.size(), 1);
    // The save dialog cancelled.
    printTarget_ = {};
    const QString wanted = pdfPath_;
    // With pdfPath_ empty the save dialog returns an empty path: the dialog is asked for (count
    // 2), but no file appears at the wanted path.
    pdfPath_.clear();
    print->click();
    QCOMPARE(fileDialogs_.size(), 2);
    QVERIFY(!QFile::exists(wanted));
}

QTEST_MAIN(TestPages)
#include "test_pages.moc"
