// The window joined to the meter link: the "О счетчике" tab's decoders on a scripted port, and
// the whole window against the in-process demonstration meter.

#include "link/frame.h"
#include "link/idle_poll.h"
#include "link/meter_link.h"
#include "link/password.h"
#include "meter/device_state.h"
#include "meter/encodings.h"
#include "meter/ui/about_page.h"
#include "meter/ui/journal_page.h"
#include "meter/ui/plc_page.h"
#include "meter/ui/readings_page.h"
#include "meter/ui/settings_page.h"
#include "platform/port_trouble.h"
#include "schedule/packed.h"
#include "schedule/ui/schedule_page.h"
#include "shell/application.h"
#include "shell/indicator_shape.h"
#include "shell/main_window.h"
#include "shell/protocol_page.h"
#include "sim/demo.h"
#include "support.h"
#include "support/child.h"
#include "support/fake_port.h"
#include "support/hex.h"
#include "support/response.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <functional>

using zr::frame::AppendCrc;
using zr::link::MeterLink;
using zr::meter::AboutPage;
using zr::meter::DeviceState;
using zr::meter::SettingsPage;
using zr::shell::MainWindow;
using zr::shell::Modes;
using zr::shell::PortOptions;
using zr::test::Child;
using zr::test::FakePort;
using zr::test::Hex;
using zr::test::HexText;
using zr::test::MessageCatcher;

namespace
{

// The "О счетчике" tab on a link whose port the test scripts.
struct TabRig {
    // The scripted port. It is declared before `link`, so it is built first and destroyed last,
    // and the link built on it never outlives it.
    FakePort port;
    // Every request is answered through `port`, and only when the test drives it with `answer()`.
    // Nothing is sent on a timer of its own here, because the rig calls the link's timer slots by
    // hand.
    MeterLink link{port};
    // Holds the decoded meter values that the tests read through `values()`. A short or rejected
    // answer must leave them at zero.
    DeviceState device;
    AboutPage tab;
    // The settings page shares the link and device with the tab.
    // `numberControlsFollowFactoryNumber` checks its number spin box and its plus button.
    SettingsPage settings;
    // Collects each `trafficLine` the link emits. This happens only while the traffic log is on,
    // so it stays empty when every answer decodes cleanly.
    QStringList log;

    TabRig()
    {
        // Logging goes on before connecting, so lines from the first exchange already reach `log`.
        // `shortResponseLeavesFieldsAlone` later turns it off to show that short answers are then
        // silent.
        link.setTrafficLog(true);
        // The device is attached first; then both pages receive the same link and device pair as
        // their context.
        device.attach(link);
        tab.attach({&link, &device});
        settings.attach({&link, &device});
        QObject::connect(&link, &MeterLink::trafficLine, [this](const QString& l) { log << l; });
        // Opens the fake port. From here on, the request at the head of the queue waits until
        // `answer()` ticks the timer and feeds a reply.
        link.ActionConnectExecute(QStringLiteral("ttyS0"));
    }
    // Answers the request at the head (after its handshake) with `response`, checksum added.
    void answer(const QString& response)
    {
        // Calls the send timer's slot directly, so no real wait is needed. A single zero byte
        // follows as the handshake, then the scripted frame with its checksum appended by
        // `AppendCrc`. The reply always goes to whatever request is at the head.
        link.Timer1Timer();
        port.deliver(QByteArray(1, '\0'));
        port.deliver(AppendCrc(Hex(response)));
    }
    // On an empty queue: sends `request` and answers it.
    void exchange(const QString& request, const QString& response)
    {
        // The precondition matters because `answer()` replies to the head. If an idle step were
        // queued first, `response` would go to it instead of to `request`. Later tests answer the
        // idle step explicitly for that reason.
        link.Enqueue(zr::link::Batch().addSnapshotRead(Hex(request)));
        answer(response);
    }
    QSpinBox* number() const { return Child<QSpinBox>(&settings, "SpinEdit_Number"); }
    QPushButton* plus() const { return Child<QPushButton>(&settings, "BitBtn1"); }
    // Every line edit of the tab that the short-response test seeds with "x" and then checks.
    // Adding a field to the tab without listing it here leaves it unchecked.
    QList<QLineEdit*> fields() const
    {
        return {tab.EditVersion, tab.EditNumber,   tab.EditDate,  tab.EditTime,   tab.EditTest,
                tab.EditSummer,  tab.EditDay,      tab.EditHour,  tab.EditWork,   tab.EditNCorrect,
                tab.EditIntegra, tab.EditCheckSum, tab.EditPower, tab.EditTariff, tab.EditValue};
    }
};

// Builds the text of a reading answer: bytes 0F and 08, then the tariff selector, a zero byte, and
// the value as a 32-bit meter float from `EncodeMeterFloat`. For example, `Reading(1, 1234.5)`
// starts with "0F080100", followed by the four encoded bytes.
QString Reading(uint8_t selector, double value)
{
    QByteArray payload = QByteArray::fromHex("0F08") + char(selector) + char(0);
    zr::meter::AppendU32(payload, zr::meter::EncodeMeterFloat(value));
    return HexText(payload);
}

// Master mode, optionally on the production line. `passwordEntryDuringSettingsWrite` relies on
// production mode for `ActionFixDb` to be offered at all.
Modes Master(bool production = false)
{
    Modes modes;
    modes.master = true;
    modes.production = production;
    return modes;
}

// Extra port paths to list, and whether the demonstration port and its "DEMO" entry exist.
// `portLists` checks both.
PortOptions Ports(const QStringList& extra, bool demo)
{
    PortOptions options;
    options.extraPorts = extra;
    options.demo = demo;
    return options;
}

// The window with the demonstration meter preselected, its traffic log on, short time-outs.
struct Demo {
    // Declared before `window`, so the catcher exists for the window's whole life and records
    // every message box the window raises, including ones raised while it is being built.
    MessageCatcher catcher;
    MainWindow window;

    // With no extra paths and the demo port on, "DEMO" is the only listed choice, so it is the
    // selected line (see the "demo alone" row of `portLists`).
    explicit Demo(const Modes& modes = Master()) : window(modes, Ports({}, true))
    {
        // With the terminal box checked, traffic lines reach the protocol memo. `LogLines`,
        // `timeoutLines` and `MalformedLine` all read that memo.
        window.Protocol()->CheckBox_Terminal->setChecked(true);
        // A short time-out keeps the tests that wait for six consecutive time-outs within their
        // timeouts of a few seconds.
        window.Connection()->SpinTimer->setValue(200);
    }
    // The simulated meter's state. Tests change its password or address before connecting so that
    // the first exchange already sees the change.
    zr::sim::MeterState& meter() { return window.DemoPort()->meter().state(); }
    MeterLink& link() { return *window.Link(); }
    // True once the factory number has been shown. It serves as "connected and the ring has read
    // the number". In `faultsOnTheLine` it stays false when function 1 is made to fail.
    bool filled() const { return !window.About()->EditNumber->text().isEmpty(); }
    // Connects and waits until the meter's number is shown.
    void connect()
    {
        window.ActionConnect->trigger();
        // Waits up to five seconds, polling the event loop, so that the demo meter's answers can
        // arrive meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(filled(), 5000);
    }
    // Counts protocol lines that contain "Timeout.". `sixthTimeout` expects exactly six, and
    // `addressSearchFollowsSpinAddr` expects the search to add none.
    int timeoutLines() const { return zr::test::LogLines(window).filter("Timeout.").size(); }
};

// Linear search by caption. The first match wins, and a null pointer comes back when no item has
// that caption.
QAction* MenuItem(QMenu* menu, const QString& caption)
{
    for (QAction* item : menu->actions())
        if (item->text() == caption)
            return item;
    return nullptr;
}

// Returns an empty string when nothing in the group is checked, so a comparison against a real
// caption then fails instead of crashing.
QString CheckedCaption(QActionGroup* group)
{
    QAction* checked = group->checkedAction();
    return checked ? checked->text() : QString();
}

} // namespace

// QTest runs the private slots in declaration order. Each `_data` slot feeds its rows to the slot
// with the same name minus the suffix.
class TestWiring : public QObject
{
    Q_OBJECT
private slots:
    void shortResponseLeavesFieldsAlone_data();
    void shortResponseLeavesFieldsAlone();
    void fieldRewrittenOnlyWhenChanged();
    void readingAnswersGoToTheirOwnDecoder();
    void scheduleAnswersBesideChecksum_data();
    void scheduleAnswersBesideChecksum();
    void numberControlsFollowFactoryNumber_data();
    void numberControlsFollowFactoryNumber();

    // The slots from here on drive a whole `MainWindow` against the in-process demonstration
    // meter. Those above use `TabRig` and its scripted port.
    void idleCycleAnswersEveryRequest();
    void faultsOnTheLine_data();
    void faultsOnTheLine();
    void passwordEntryDuringSettingsWrite_data();
    void passwordEntryDuringSettingsWrite();
    void scheduleWriteEnds_data();
    void scheduleWriteEnds();
    void sixthTimeout_data();
    void sixthTimeout();
    void addressSearchFollowsSpinAddr();
    void connectionSwitchesControls();
    void resetForgetsMeterValues();
    void portLists_data();
    void portLists();
    void portChoiceDecidesTheLine();
    void speedChoices();
    void passwordHints_data();
    void passwordHints();
    void sendTickHidesGridSelection();
    void refusalsSayWhyAndQueueNothing();
    void writesDroppedOrFailedSaySo();
    void scheduleReadCutShortLeavesTheEditor();

private:
    // A member of the test object, so it lasts across every slot of the run.
    zr::test::OwnWorkFolder workFolder_;
};

// In each row the answer starts with the function code of its request, as the first byte, but is
// shorter than that function's decoder needs. For example, "version" sends 0002 and gets 000315.
void TestWiring::shortResponseLeavesFieldsAlone_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("response");
    QTest::newRow("version") << "0002"
                             << "000315";
    QTest::newRow("number") << "0102"
                            << "010440E2";
    QTest::newRow("clock") << "0402"
                           << "0402";
    QTest::newRow("power") << "0C02"
                           << "0C0310";
    QTest::newRow("indication") << "0D02"
                                << "0D02";
    QTest::newRow("ddm status") << "1002"
                                << "100701AABBCCDD";
    QTest::newRow("running time") << "1102"
                                  << "11040102";
    QTest::newRow("integration") << "1E02"
                                 << "1E02";
    QTest::newRow("billing") << "2202"
                             << "220301";
    QTest::newRow("ddm numbers") << "2C02"
                                 << "2C08010203040506";
}

// Seeds every display with the sentinel "x", feeds a short answer, and checks four things: the
// sentinels are untouched, the device values are still zero, exactly one "Короткий отклик" line is
// logged, and the request left the queue.
void TestWiring::shortResponseLeavesFieldsAlone()
{
    QFETCH(QString, request);
    QFETCH(QString, response);
    TabRig r;
    r.tab.LabelType->setText("x");
    for (QLineEdit* field : r.fields())
        field->setText("x");
    // Rows 1–4 and columns 1–3 of the ДДМ grid are the cells seeded here and checked after the
    // answer.
    for (int row = 1; row < 5; ++row)
        for (int column = 1; column < 4; ++column)
            r.tab.GridDdm->item(row, column)->setText("x");
    // Item 2 is checked beforehand, so an indication decoder clearing the list would show up as a
    // change.
    r.tab.CheckListIndi->item(2)->setCheckState(Qt::Checked);
    r.exchange(request, response);

    QCOMPARE(r.tab.LabelType->text(), QString("x"));
    for (QLineEdit* field : r.fields())
        QVERIFY2(field->text() == "x", qPrintable(field->objectName()));
    for (int row = 1; row < 5; ++row)
        for (int column = 1; column < 4; ++column)
            QCOMPARE(r.tab.GridDdm->item(row, column)->text(), QString("x"));
    QCOMPARE(r.tab.CheckListIndi->item(2)->checkState(), Qt::Checked);
    // A short answer must not reach the device model either. These are the zero values of a rig
    // that has decoded nothing.
    QCOMPARE(r.device.values().factoryNumber, 0u);
    QCOMPARE(r.device.values().runningSeconds, 0u);
    QCOMPARE(r.device.values().deviceType, 0);
    QVERIFY(!r.device.values().version);
    // Said in the log, and the head is gone: the idle ring goes on.
    const QString code = QString::number(Hex(request)[0]);
    // `code` is the decimal value of the request's first byte: "0C02" gives 12 and "2C02" gives
    // 44. The `^` and the trailing space make "функцию 1 " match function 1 only, not 11 or 12.
    QCOMPARE(r.log.filter(QRegularExpression("^Короткий отклик на функцию " + code + " ")).size(),
             1);
    // The short answer still consumed the head. All that remains is the idle ring's step 0, the
    // version request with its checksum.
    QCOMPARE(r.link.queue(), QList<QByteArray>{AppendCrc(Hex("0002"))});

    // With the log off the short answer leaves no line.
    r.link.setTrafficLog(false);
    // The new request is queued behind the idle version request, so that one is answered first
    // with a full answer. The short response then goes to `request`, and with logging off it must
    // add no line.
    r.log.clear();
    r.link.Enqueue(zr::link::Batch().addSnapshotRead(Hex(request)));
    r.answer("00071502014703"); // the idle version request
    r.answer(response);
    QVERIFY(r.log.isEmpty());
}

// Shows that the tab writes a widget only when its value changes. Without that, every idle pass
// would reset selections and emit change signals.
void TestWiring::fieldRewrittenOnlyWhenChanged()
{
    TabRig r;
    QSignalSpy version(r.tab.EditVersion, &QLineEdit::textChanged);
    QSignalSpy cell(r.tab.GridDdm, &QTableWidget::itemChanged);
    // The first version answer changes the field once. This is the single `textChanged` expected
    // below.
    r.exchange("0002", "00071502014703");
    // A selection in the field survives only if the repeated identical answer does not rewrite the
    // text.
    r.tab.EditVersion->setSelection(0, 2);
    r.answer("00071502014703"); // idle step 0 asks again
    QCOMPARE(version.size(), 1);
    // The selection still covers the first two characters of the shown version.
    QCOMPARE(r.tab.EditVersion->selectedText(), QString("2."));
    r.answer("0105070000"); // idle step 1: number 7
    r.link.Enqueue(zr::link::Batch().addSnapshotRead(Hex("2C02")));
    r.answer("04070000000000"); // idle step 2, then the queued ДДМ numbers twice
    // The first ДДМ numbers answer changes six grid cells. This count is taken as the baseline.
    r.answer("2C0C010000020000030000"
             "00");
    const int afterFirst = cell.size();
    QCOMPARE(afterFirst, 6);
    r.link.Enqueue(zr::link::Batch().addSnapshotRead(Hex("2C02")));
    // The next idle step is answered before the second ДДМ request, because the ring queued it
    // first.
    r.answer("22040001"); // idle step 3
    r.answer("2C0C010000020000030000"
             "00");
    // The identical second answer writes no cell, so `itemChanged` does not fire again.
    QCOMPARE(cell.size(), afterFirst);
}

void TestWiring::readingAnswersGoToTheirOwnDecoder()
{
    TabRig r;
    // A reading a batch asks for goes to the batch's decoder, never to the idle field.
    QList<QByteArray> readings;
    // A batch request with its own decoder, queued on the otherwise empty queue, so the next
    // `answer()` reaches it directly.
    r.link.Enqueue(zr::link::Batch().add(Hex("0F0300"), [&](const QByteArray& f) {
        readings << f;
        return QString();
    }));
    r.answer(Reading(0, 12.5));
    QCOMPARE(readings.size(), 1);
    // The batch decoder took the frame. The idle reading field must not be filled from it.
    QVERIFY(r.tab.EditValue->text().isEmpty());
    // A batch's reading without a decoder is only checked.
    r.link.Enqueue(zr::link::Batch().add(Hex("0F0301")));
    r.answer("00071502014703"); // idle step 0 was queued first
    r.answer(Reading(1, 1234.5));
    QVERIFY(r.tab.EditValue->text().isEmpty());
    // The idle cycle's reading is the current tariff's.
    r.link.Enqueue(zr::link::Batch().addSnapshotRead(Hex("0F0301")));
    r.answer("0105070000"); // idle step 1
    r.answer(Reading(1, 1234.5));
    QCOMPARE(r.tab.EditValue->text(), zr::meter::FormatReading(1234.5));
    // The first batch's decoder is not called again by later readings. The empty log shows that
    // every answer here was accepted.
    QCOMPARE(readings.size(), 1);
    QVERIFY(r.log.isEmpty());
}

// In the "checksum" row the two data bytes 34 12 are taken low byte first: 0x1234 gives 4660. The
// zone-record rows keep the seeded "x", because only the checksum form reaches the field.
void TestWiring::scheduleAnswersBesideChecksum_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("response");
    QTest::addColumn<QString>("checksum");
    QTest::newRow("checksum") << "0802"
                              << "08043412"
                              << "4660";
    QTest::newRow("zone record") << "080300"
                                 << "080A002100000AFFFF0F"
                                 << "x";
    QTest::newRow("no record") << "080301"
                               << "080300"
                               << "x";
}

// Only the checksum form reaches the field; the schedule transfer decodes its own answers.
void TestWiring::scheduleAnswersBesideChecksum()
{
    // Part one sends each request as a tab snapshot read. Part two sends it again as a transfer
    // request with its own decoder.
    QFETCH(QString, request);
    QFETCH(QString, response);
    QFETCH(QString, checksum);
    TabRig r;
    r.tab.EditCheckSum->setText("x");
    r.exchange(request, response);
    // After the exchange, only the idle ring's next step is queued.
    QCOMPARE(r.tab.EditCheckSum->text(), checksum);
    QCOMPARE(r.link.queue().size(), 1);

    QList<QByteArray> transfer;
    r.tab.EditCheckSum->setText("y");
    // Same request, now owned by a decoder. It is queued behind the idle step that was already
    // waiting.
    r.link.Enqueue(zr::link::Batch().add(Hex(request), [&](const QByteArray& f) {
        transfer << f;
        return QString();
    }));
    r.answer("00071502014703"); // idle step 0 was queued first
    r.answer(response);
    // The transfer decoder receives the whole answer frame, checksum included, and the field keeps
    // "y".
    QCOMPARE(transfer, QList<QByteArray>{AppendCrc(Hex(response))});
    QCOMPARE(r.tab.EditCheckSum->text(), QString("y"));
}

// Here "assignable" means the settings page's number controls are enabled. A zero number shows "0"
// and enables them. Any other number disables them: 7 shows zero-padded as "000007", while bytes
// 56 34 12 give 0x123456, which is 1193046 and shows in full.
void TestWiring::numberControlsFollowFactoryNumber_data()
{
    QTest::addColumn<QString>("response");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("assignable");
    QTest::newRow("no number yet") << "0105000000"
                                   << "0" << true;
    QTest::newRow("number 7") << "0105070000"
                              << "000007" << false;
    QTest::newRow("number 1193046") << "0105563412"
                                    << "1193046" << false;
}

void TestWiring::numberControlsFollowFactoryNumber()
{
    QFETCH(QString, response);
    QFETCH(QString, text);
    QFETCH(bool, assignable);
    TabRig r;
    // The controls start opposite to the expected state, so the comparison proves the number
    // answer switched them.
    r.number()->setEnabled(!assignable);
    r.plus()->setEnabled(!assignable);
    r.exchange("0102", response);
    QCOMPARE(r.tab.EditNumber->text(), text);
    QCOMPARE(r.number()->isEnabled(), assignable);
    QCOMPARE(r.plus()->isEnabled(), assignable);
    // The expected text read as a number, so "000007" gives 7 and "0" gives 0, matches the decoded
    // device value.
    QCOMPARE(r.device.values().factoryNumber, text.toUInt());
}

// Connects to the demo meter and waits until it has answered more exchanges than one ring takes
// plus the start request. The whole ring has then been decoded without a malformed line or a
// message box.
void TestWiring::idleCycleAnswersEveryRequest()
{
    Demo d;
    d.window.ActionConnect->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(d.link().exchangeCount() > zr::link::kIdleSteps + 1, 10000);
    const QStringList log = zr::test::LogLines(d.window);
    QCOMPARE(zr::test::MalformedLine(log), QString());
    QCOMPARE(d.catcher.messages.size(), 0);

    // The start request, then the ring from step 0; step 7 reads the tariff shown by step 2.
    QStringList expected = {HexText(AppendCrc(Hex("0002")))};
    // The reading selector is the demo's current tariff minus one, written as one hex digit. For
    // example, tariff 2 gives "0F0301".
    const QByteArray reading = "0F030" + QByteArray::number(zr::test::DemoTariffNow() - 1);
    // One full ring in order after the start request. The first frames actually sent must match
    // this list exactly.
    for (const char* request :
         {"0002", "0102", "0402", "2202", "0802", "1102", "1E02", reading.constData(), "0C02",
          "2C02", "1002", "0D02", "0A02", "200300", "200301", "200302", "200303"})
        expected << HexText(AppendCrc(Hex(request)));
    QCOMPARE(zr::test::SentFrames(log).mid(0, expected.size()), expected);

    // Each frame sent is followed by the meter's answer to it.
    for (int i = 0; i + 1 < log.size(); ++i) {
        // Lines without " Send ", or too short to carry a frame after it, are skipped. The two
        // characters after " Send " are the function byte, which the following line must echo as "
        // Received: <code> ".
        const int sent = log[i].indexOf(" Send ");
        if (sent < 0 || log[i].size() - sent <= 9)
            continue;
        const QString code = log[i].mid(sent + 6, 2);
        QVERIFY2(log[i + 1].contains(" Received: " + code + " "), qPrintable(log[i + 1]));
    }
    // The helper compares the shown values with the demo meter's. A failed check inside a helper
    // returns only from that helper, so the test stops here by itself.
    zr::test::CheckDemoMeterShown(d.window, 347015);
    if (QTest::currentTestFailed())
        return;
    // After a clean ring, writes and counter reads are offered. `ActionFixDb` is not, because this
    // window is not in production mode.
    QVERIFY(d.window.ActionSetting->isEnabled());
    QVERIFY(Child<QPushButton>(d.window.Readings(), "BtnReadCounter")->isEnabled());
    QVERIFY(!d.window.ActionFixDb->isEnabled());
}

void TestWiring::faultsOnTheLine_data()
{
    // In "pieces" the meter splits each answer into three deliveries, which must be reassembled
    // without complaint. Every other row corrupts only function 1's answer and expects the
    // matching log line.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("numberShown");
    QTest::newRow("answers in pieces") << "pieces"
                                       << "" << true;
    QTest::newRow("spoilt checksum") << "checksum"
                                     << "Ошибка контрольной суммы" << false;
    QTest::newRow("error code") << "error"
                                << "Ошибка: Память защищена (чтение номера)" << false;
    QTest::newRow("surplus byte") << "surplus"
                                  << "Отклик длиннее требуемого" << false;
}

// The meter misbehaves on function 1 only: the rest of the tab fills, the failure is logged and
// the ring goes on.
void TestWiring::faultsOnTheLine()
{
    QFETCH(QString, fault);
    QFETCH(QString, logged);
    QFETCH(bool, numberShown);
    Demo d;
    // Faults are set before connecting, so function 1 misbehaves from its very first exchange.
    // `errorFor` maps function 1 to error code 5, which the row expects logged as its text.
    zr::sim::Faults& faults = d.window.DemoPort()->faults();
    if (fault == "pieces")
        faults.pieces = 3;
    else if (fault == "checksum")
        faults.badChecksumFor.insert(1);
    else if (fault == "error")
        faults.errorFor.insert(1, 5);
    else
        faults.surplusFor.insert(1);
    d.window.ActionConnect->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(d.link().exchangeCount() > zr::link::kIdleSteps + 1, 10000);
    QCOMPARE(d.filled(), numberShown);
    // Other functions are unaffected: version and working time still fill, from their own
    // requests.
    QCOMPARE(d.window.About()->EditVersion->text(), QString("2.15"));
    QVERIFY(!d.window.About()->EditWork->text().isEmpty());
    const QStringList log = zr::test::LogLines(d.window);
    // None of these faults leaves the link waiting. Answers arrive and are rejected, so no
    // time-out is logged.
    QCOMPARE(d.timeoutLines(), 0);
    if (logged.isEmpty())
        QCOMPARE(zr::test::MalformedLine(log), QString());
    else
        QVERIFY(log.contains(logged));
    QVERIFY(d.catcher.messages.isEmpty());
}

void TestWiring::passwordEntryDuringSettingsWrite_data()
{
    QTest::addColumn<QString>("meterPassword");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // The access password typed in the connection panel either equals the meter's password or is
    // left empty, which the meter refuses.
    QTest::newRow("accepted") << "пар0ль"
                              << "пар0ль" << true;
    QTest::newRow("refused") << "пар0ль"
                             << "" << false;
}

void TestWiring::scheduleWriteEnds_data()
{
    // Rows: the write completes; a time-out during the opening; a time-out after the opening, once
    // erasing has begun; or the user says No to the erase question.
    QTest::addColumn<QString>("end");
    QTest::newRow("drained") << "drained";
    QTest::newRow("timed out in the opening") << "opening";
    QTest::newRow("timed out past the opening") << "past";
    QTest::newRow("the empty write declined") << "declined";
}

// The schedule page tells how its write ended; the link knows nothing of schedules. An empty
// schedule (this one) erases the meter's: the page asks first.
void TestWiring::scheduleWriteEnds()
{
    // The schedule page runs on the scripted rig. Its context reroutes both the operation log and
    // message boxes into local lists, and the message answer decides whether the write goes ahead.
    QFETCH(QString, end);
    TabRig r;
    zr::schedule::SchedulePage page;
    QStringList ends;
    QList<zr::ui::Message> asked;
    zr::ui::PageContext context{&r.link, &r.device};
    context.logOperation = [&](const QString& text) { ends << text; };
    context.message = [&](QWidget*, const zr::ui::Message& m) {
        asked << m;
        // Returns No only in the "declined" row. Every other row agrees to erase the meter's
        // schedule.
        return end == "declined" ? QMessageBox::No : QMessageBox::Yes;
    };
    page.attach(context);
    QObject::connect(&page, &zr::schedule::SchedulePage::written, [&] { ends << "written"; });
    QObject::connect(&page, &zr::schedule::SchedulePage::writeFailed,
                     [&](const QString& text) { ends << text; });
    const int queued = r.link.queue().size();
    // The page asks exactly one question before queueing anything, and returns false only when
    // that question is declined.
    QCOMPARE(page.ActionWriteSchedExecute(), end != "declined");
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].icon, QMessageBox::Question);
    QVERIFY2(asked[0].text.contains("сотрет тарифное расписание счетчика"),
             qPrintable(asked[0].text));
    QCOMPARE(asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
    if (end == "declined") {
        // Declining leaves the queue exactly as it was.
        QCOMPARE(r.link.queue().size(), queued);
        return;
    }
    // The write queues seven requests. "past" acknowledges three of them before going silent, and
    // "drained" acknowledges all seven.
    QCOMPARE(r.link.queue().size(), 7);
    const QString failed = QStringLiteral("Во время записи тарифного расписания произошла ошибка. "
                                          "Описание смотрите на закладке Протокол.");
    // The head is read before the tick, so the acknowledgement carries that request's function
    // byte, whatever the tick does to the queue.
    const auto ack = [&r] {
        const QByteArray head = r.link.currentRequest();
        r.link.Timer1Timer();
        r.port.deliver(QByteArray(1, '\0'));
        r.port.deliver(zr::test::Ack(head.left(1)));
    };
    if (end == "opening") {
        // Answers the opening's number read, then forces the send tick and the time-out handler
        // directly. The failure is reported with no "incomplete" note, since nothing on the meter
        // has changed yet.
        r.answer("0105563412"); // the opening's number read, then silence
        r.link.Timer1Timer();
        r.link.TimerOutTimer();
        QCOMPARE(ends, QStringList{failed});
        return;
    }
    if (end == "past") {
        for (int i = 0; i < 3; ++i) // the opening, then silence at the holidays' erasure
            ack();
        // After three acknowledgements the time-out falls past the opening. The report therefore
        // adds that the meter's schedule may be incomplete and should be written again.
        r.link.Timer1Timer();
        r.link.TimerOutTimer();
        QCOMPARE(ends, QStringList{failed + "\nТарифное расписание счетчика может быть неполным: "
                                            "запишите его снова."});
        return;
    }
    for (int i = 0; i < 7; ++i)
        ack();
    // A full drain logs the limit coefficient line and then emits `written`, in that order.
    QCOMPARE(ends, QStringList({"Коэффициент лимита тарифного расписания=1", "written"}));
}

void TestWiring::passwordEntryDuringSettingsWrite()
{
    QFETCH(QString, meterPassword);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // Production mode makes `ActionFixDb` exist in a form a failed write can enable (checked
    // below).
    Demo d(Master(true)); // ActionFixDb is offered on the production line only
    // No production database here: its unreachability goes to the general error handler, under
    // the program's title, and the record left waiting says so under "Ошибка БД"; only the
    // link's messages count.
    const auto linkMessages = [&d] {
        QList<zr::ui::Message> messages;
        for (const zr::ui::Message& m : d.catcher.messages)
            if (m.caption != zr::shell::ProgramTitle() && m.caption != QString("Ошибка БД"))
                messages << m;
        return messages;
    };
    // The window must be shown and exposed, because `Shape1->isVisible()` below can only become
    // true for a visible window.
    d.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.window));
    // The meter's password is set before connecting. The typed access password is sent with every
    // write.
    d.meter().password = zr::link::PasswordBytes(meterPassword);
    d.window.Connection()->LabeledPass2->setText(typed);
    d.connect();
    // No exchange may start while the box is up: the rest of the batch is gone, nothing sends.
    bool quietWhenShown = false;
    // Runs when each box is raised. For any box not under the program's title, it records whether
    // the queue was empty and `Timer1` stopped at that moment, which proves nothing was being sent
    // while it was up.
    d.catcher.onMessage = [&] {
        if (d.catcher.messages.last().caption != zr::shell::ProgramTitle())
            quietWhenShown =
                d.link().queue().isEmpty() && !d.link().findChild<QTimer*>("Timer1")->isActive();
    };

    // A settings batch: read number, read counters, password entry, write the indication.
    zr::meter::SettingsPage* page = d.window.Settings();
    // Only the indication write stays checked, with only the first list item set, so the batch is
    // predictable.
    for (const char* box : {"CheckTime", "CheckAddr", "CheckDDM"})
        Child<QCheckBox>(page, box)->setChecked(false);
    Child<QCheckBox>(page, "CheckIndi")->setChecked(true);
    auto* items = Child<QListWidget>(page, "CheckSetIndi");
    for (int item = 0; item < items->count(); ++item)
        items->item(item)->setCheckState(item == 0 ? Qt::Checked : Qt::Unchecked);
    // The window handles the drain first: green, then the display forgets the meter.
    bool resetWhenWritten = false;
    // Connected with the window as context, so the lambda runs in the order the comment above
    // states. It records green, cleared fields and a zero factory number as seen at the moment
    // `written` is emitted.
    QObject::connect(page, &zr::meter::SettingsPage::written, &d.window, [&] {
        resetWhenWritten = d.window.Shape1->Color() == QColor(0, 255, 0) &&
                           d.window.About()->EditVersion->text().isEmpty() &&
                           d.window.Device()->factoryNumber() == 0;
    });
    page->ActionSettingExecute();
    QCOMPARE(d.link().queue().size(), 5); // behind the idle request in flight
    // The indicator appears when the batch ends, whether it succeeded or failed.
    QTRY_VERIFY_WITH_TIMEOUT(d.window.Shape1->isVisible(), 5000);

    // With the password accepted, the meter holds the written indication value. When refused, it
    // keeps its other value.
    QCOMPARE(d.meter().indication, uint8_t(accepted ? 0x01 : 0x19));
    if (accepted) {
        QCOMPARE(d.window.Shape1->Color(), QColor(0, 255, 0));
        QVERIFY(resetWhenWritten);
        QVERIFY(linkMessages().isEmpty());
        QVERIFY(!d.window.ActionFixDb->isEnabled());
        return;
    }
    // A refused write shows red, raises exactly one critical box from the link, enables
    // `ActionFixDb`, and logs `ErrorText(6)`.
    QCOMPARE(d.window.Shape1->Color(), QColor(255, 0, 0));
    QCOMPARE(linkMessages().size(), 1);
    const zr::ui::Message box = linkMessages().first();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.caption, QString("Ошибка"));
    QCOMPARE(box.text, QString("Во время записи установок произошла ошибка. Описание смотрите на "
                               "закладке Протокол."));
    QVERIFY(quietWhenShown);
    QVERIFY(d.window.ActionFixDb->isEnabled());
    QVERIFY(d.window.ActionSetting->isEnabled());
    QVERIFY(!d.window.ActionFindAddress->isEnabled());
    QVERIFY(!zr::test::LogLines(d.window).filter(zr::frame::ErrorText(6)).isEmpty());
    // The idle ring goes on.
    const int count = d.link().exchangeCount();
    // After the failure the idle ring resumes: at least three more exchanges complete.
    QTRY_VERIFY(d.link().exchangeCount() > count + 2);
}

void TestWiring::sixthTimeout_data()
{
    QTest::addColumn<bool>("production");
    QTest::addColumn<int>("address");
    // Office mode keeps the address that was set (7). The production line falls back to address 0
    // after six time-outs.
    QTest::newRow("office") << false << 7;
    QTest::newRow("production line") << true << 0;
}

void TestWiring::sixthTimeout()
{
    QFETCH(bool, production);
    QFETCH(int, address);
    Demo d(Master(production));
    d.connect();
    // Waits until the ring has read the ДДМ status, so the clearing checked later is a real
    // change. `ActionFixDb` is enabled by hand so that its disabling is observable.
    QTRY_COMPARE(d.window.Device()->values().ddmStatus[2], zr::meter::kDdmNoSession);
    d.window.ActionFixDb->setEnabled(true);
    // From here on the meter answers nothing, so every exchange ends in a time-out.
    d.window.DemoPort()->faults().noEcho = true;
    d.window.Connection()->SpinAddr->setValue(7);

    // Five consecutive time-outs still leave readings offered and values shown.
    QTRY_COMPARE_WITH_TIMEOUT(d.link().consecutiveTimeouts(), 5, 5000);
    QVERIFY(Child<QPushButton>(d.window.Readings(), "BtnReadCounter")->isEnabled());
    QVERIFY(!d.window.About()->EditVersion->text().isEmpty());
    // The sixth disables every meter action, clears the tab and the device values, resets the
    // address as the row requires, and offers the address search. Disconnect stays available.
    QTRY_COMPARE_WITH_TIMEOUT(d.link().consecutiveTimeouts(), 6, 5000);

    for (QAction* action : {d.window.ActionSetting, d.window.ActionFixDb, d.window.ActionWriteSched,
                            d.window.ActionReadSched})
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    QVERIFY(!Child<QPushButton>(d.window.Readings(), "BtnReadCounter")->isEnabled());
    QVERIFY(!d.window.Journal()->BtnReadDiary->isEnabled());
    QVERIFY(d.window.ActionFindAddress->isEnabled());
    QCOMPARE(d.window.Connection()->SpinAddr->value(), address);
    QCOMPARE(d.link().address(), address);
    QVERIFY(d.window.About()->EditVersion->text().isEmpty());
    QVERIFY(d.window.About()->LabelType->text().isEmpty());
    QVERIFY(d.window.About()->GridDdm->item(1, 1)->text().isEmpty());
    QCOMPARE(d.window.Device()->values().factoryNumber, 0u);
    QCOMPARE(d.window.Device()->values().ddmStatus, (std::array<uint8_t, 3>{}));
    QVERIFY(d.window.ActionDisconnect->isEnabled());
    QCOMPARE(d.timeoutLines(), 6);
    // The time-out line starts with a clock time down to milliseconds and ends with "Timeout.".
    QVERIFY(QRegularExpression(R"(^\d\d:\d\d:\d\d:\d{3} Timeout\.$)")
                .match(zr::test::LogLines(d.window).filter("Timeout.").last())
                .hasMatch());
}

void TestWiring::addressSearchFollowsSpinAddr()
{
    Demo d;
    // The meter sits at address 3 while the window asks at 9, so connecting only times out until
    // the address search is offered.
    d.meter().address = 3;
    d.window.Connection()->SpinAddr->setValue(9);
    d.window.ActionConnect->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(d.window.ActionFindAddress->isEnabled(), 5000);
    const int timeouts = d.timeoutLines();
    d.window.ActionFindAddress->trigger();
    // The search starts at address 0 and steps up until the meter answers, then leaves the found
    // address in the spin box and clears the link's search flag.
    QCOMPARE(d.window.Connection()->SpinAddr->value(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(d.filled(), 5000);
    QCOMPARE(d.window.Connection()->SpinAddr->value(), 3);
    QVERIFY(!d.link().addressSearch());
    // Stepping through silent addresses is neither logged nor counted.
    QCOMPARE(d.timeoutLines(), timeouts);
}

void TestWiring::connectionSwitchesControls()
{
    Demo d;
    d.window.Protocol()->Memo_Terminal->appendPlainText("old line");
    d.window.StatusPanel[1]->setText("old");
    const QList<QWidget*> lineControls = {d.window.Connection()->ComboPort,
                                          d.window.Connection()->ComboBaud};
    const QList<QAction*> lineMenus = {d.window.NPort->menuAction(), d.window.NBaud->menuAction()};
    // Checks each control for the connected (`on`) or disconnected state. A failed `QCOMPARE` here
    // returns only from the lambda, but the test is still marked failed.
    const auto connectedState = [&](bool on) {
        QCOMPARE(d.window.ActionConnect->isEnabled(), !on);
        QCOMPARE(d.window.ActionDisconnect->isEnabled(), on);
        for (QWidget* control : lineControls)
            QCOMPARE(control->isEnabled(), !on);
        for (QAction* menu : lineMenus)
            QCOMPARE(menu->isEnabled(), !on);
        QCOMPARE(d.window.DemoPort()->isOpen(), on);
        QCOMPARE(d.link().connected(), on);
    };
    d.connect();
    connectedState(true);
    // Connecting clears the protocol memo, so the line written beforehand is gone.
    QVERIFY(!zr::test::LogLines(d.window).contains("old line"));
    QTRY_VERIFY(!d.window.StatusPanel[0]->text().isEmpty());
    QTRY_VERIFY(!d.window.StatusPanel[1]->text().isEmpty());

    // A journal read cut short by the disconnection takes its gauge with it.
    d.window.Journal()->BtnReadDiary->click();
    // The journal gauge shows while the read runs. Disconnecting mid-read must hide it again.
    QTRY_VERIFY(d.window.Journal()->GaugeJournal->isVisibleTo(d.window.Journal()));
    d.window.ActionDisconnect->trigger();
    // Disconnecting restores the line controls, empties both status panels, and disables every
    // meter action.
    connectedState(false);
    QTRY_VERIFY(d.window.StatusPanel[0]->text().isEmpty());
    QTRY_VERIFY(d.window.StatusPanel[1]->text().isEmpty());
    QVERIFY(!d.window.ActionSetting->isEnabled());
    QVERIFY(!d.window.ActionFindAddress->isEnabled());
    QVERIFY(!Child<QPushButton>(d.window.Readings(), "BtnReadCounter")->isEnabled());
    QVERIFY(d.window.Journal()->GaugeJournal->isHidden());

    // Closing the window closes the line first.
    d.connect();
    // Closing the window while connected must leave the demo port closed and the link
    // disconnected.
    d.window.close();
    connectedState(false);
}

void TestWiring::resetForgetsMeterValues()
{
    Demo d;
    d.connect();
    QTRY_VERIFY(d.window.Device()->values().runningSeconds > 0);
    const uint32_t running = d.window.Device()->values().runningSeconds;
    // A long time-out keeps the link from reaching a time-out during the steps that follow.
    d.link().setTimeout(10000);
    d.window.ActionDisconnect->trigger(); // nothing refills the fields afterwards
    // Reset clears the factory number, the device type and the shown number. The running seconds
    // keep the value read before.
    d.window.ActionReset->trigger();
    QCOMPARE(d.window.Device()->values().factoryNumber, 0u);
    QCOMPARE(d.window.Device()->values().deviceType, 0);
    QCOMPARE(d.window.Device()->values().runningSeconds, running);
    QVERIFY(d.window.About()->EditNumber->text().isEmpty());
}

void TestWiring::portLists_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QString>("selected");
    // The selected entry is the first extra path when there is one, and "DEMO" only when it stands
    // alone.
    QTest::newRow("paths and demo") << QStringList{"/tmp/zr-a", "/tmp/zr-b"} << true << "/tmp/zr-a";
    QTest::newRow("demo alone") << QStringList{} << true << "DEMO";
    QTest::newRow("one path") << QStringList{"/tmp/zr-a"} << false << "/tmp/zr-a";
}

void TestWiring::portLists()
{
    QFETCH(QStringList, extra);
    QFETCH(bool, demo);
    QFETCH(QString, selected);
    // The extra paths, then "DEMO" when the demo is on, form the end of the port combo. "DEMO"
    // appears in the port combo but never in `ComboScaner`, which lists each extra path.
    MainWindow window(Modes{}, Ports(extra, demo));
    QStringList tail = extra;
    if (demo)
        tail << "DEMO";
    QStringList entries;
    for (int i = 0; i < window.Connection()->ComboPort->count(); ++i)
        entries << window.Connection()->ComboPort->itemText(i);
    QCOMPARE(entries.mid(entries.size() - tail.size()), tail);
    QCOMPARE(window.Connection()->ComboPort->currentText(), selected);
    QCOMPARE(CheckedCaption(window.Connection()->PortItems), selected);
    QCOMPARE(window.DemoPort() != nullptr, demo);
    QCOMPARE(window.Connection()->ComboScaner->findText("DEMO"), -1);
    for (const QString& path : extra)
        QVERIFY(window.Connection()->ComboScaner->findText(path) >= 0);

    // The combo box and the menu follow each other.
    QAction* last = MenuItem(window.NPort, tail.last());
    // Picking the last entry from the menu selects it in the combo. Picking the first entry in the
    // combo checks it in the menu.
    QVERIFY(last);
    last->trigger();
    QCOMPARE(window.Connection()->ComboPort->currentText(), tail.last());
    window.Connection()->ComboPort->setCurrentIndex(
        window.Connection()->ComboPort->findText(tail.first()));
    QCOMPARE(CheckedCaption(window.Connection()->PortItems), tail.first());
}

void TestWiring::portChoiceDecidesTheLine()
{
    MessageCatcher catcher;
    const QString missing = QStringLiteral("/nonexistent/zr-tty");
    // The missing path is listed first, so it is selected, and connecting to it fails.
    MainWindow window(Modes{}, Ports({missing}, true));
    window.ActionConnect->trigger();
    QCOMPARE(catcher.messages.size(), 1);
    QCOMPARE(catcher.messages.first().caption, QString("Ошибка"));
    // The message joins "Ошибка открытия порта", the path, a newline, and the no-device trouble
    // text.
    QCOMPARE(catcher.messages.first().text,
             "Ошибка открытия порта " + missing + "\n" +
                 zr::platform::PortTroubleText({zr::platform::PortTrouble::NoDevice}));
    QVERIFY(window.ActionConnect->isEnabled());
    QVERIFY(!window.DemoPort()->isOpen());

    // Choosing "DEMO" and connecting opens the demo port and makes it the link's port. No further
    // message is raised.
    window.Connection()->ComboPort->setCurrentIndex(
        window.Connection()->ComboPort->findText("DEMO"));
    window.ActionConnect->trigger();
    QVERIFY(window.DemoPort()->isOpen());
    QCOMPARE(&window.Link()->port(), static_cast<zr::link::Port*>(window.DemoPort()));
    QTRY_VERIFY_WITH_TIMEOUT(!window.About()->EditVersion->text().isEmpty(), 5000);
    QCOMPARE(catcher.messages.size(), 1);
}

void TestWiring::speedChoices()
{
    MainWindow window(Modes{}, Ports({}, true));
    // The demo port starts at 4800 baud. Choosing 19200 in the menu selects combo index 2, and
    // combo index 1 checks "9600" in the menu, with the port following each choice.
    QCOMPARE(window.DemoPort()->baudRate(), 4800);
    MenuItem(window.NBaud, "19200")->trigger();
    QCOMPARE(window.Connection()->ComboBaud->currentIndex(), 2);
    QCOMPARE(window.DemoPort()->baudRate(), 19200);
    window.Connection()->ComboBaud->setCurrentIndex(1);
    QCOMPARE(CheckedCaption(window.Connection()->BaudItems), QString("9600"));
    QCOMPARE(window.DemoPort()->baudRate(), 9600);
    // One step up in the time-out spin box sets `TimerOut`'s interval to 600.
    window.Connection()->SpinTimer->stepUp();
    QCOMPARE(window.findChild<QTimer*>("TimerOut")->interval(), 600);
}

void TestWiring::passwordHints_data()
{
    QTest::addColumn<bool>("access");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    // The tooltip shows the six password bytes in hex, one byte per character, padded with 00. For
    // example, "AB" gives 41 42 and then four 00, and "Яё1" gives DF B8 31. A typed text adds a
    // trailing space, while the initial tooltip has none.
    QTest::newRow("access, latin") << true << "AB"
                                   << "41 42 00 00 00 00 ";
    QTest::newRow("new, cyrillic") << false << "Яё1"
                                   << "DF B8 31 00 00 00 ";
    QTest::newRow("new, full") << false << "123456"
                               << "31 32 33 34 35 36 ";
}

void TestWiring::passwordHints()
{
    QFETCH(bool, access);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    MainWindow window(Master());
    QLineEdit* edit = access ? window.Connection()->LabeledPass2
                             : Child<QLineEdit>(window.Settings(), "LabeledPass1");
    QLineEdit* other = access ? Child<QLineEdit>(window.Settings(), "LabeledPass1")
                              : window.Connection()->LabeledPass2;
    // Before typing, both edits show six zero bytes. Typing in one must leave the other's tooltip
    // unchanged.
    QCOMPARE(edit->toolTip(), QString("00 00 00 00 00 00"));
    edit->setText(text);
    QCOMPARE(edit->toolTip(), hint);
    QCOMPARE(other->toolTip(), QString("00 00 00 00 00 00"));
}

void TestWiring::sendTickHidesGridSelection()
{
    Demo d;
    // The ДДМ grid and the two reading grids each get a current cell. After the first send tick of
    // the connection, none of them keeps one.
    QTableWidget* grids[] = {d.window.About()->GridDdm,
                             Child<QTableWidget>(d.window.Readings(), "GridValueTarif"),
                             Child<QTableWidget>(d.window.Readings(), "GridActive")};
    for (QTableWidget* grid : grids)
        grid->setCurrentCell(1, 1);
    d.window.ActionConnect->trigger();
    for (QTableWidget* grid : grids)
        QTRY_VERIFY(!grid->currentIndex().isValid());
}

// A value the meter cannot take: one warning box over the window saying why (the settings and
// power-line pages under "Ошибка", the schedule under "Внимание"), and nothing is queued, even
// while the meter is connected.
void TestWiring::refusalsSayWhyAndQueueNothing()
{
    // The cases run in order on one connected window and share state. Case 2 leaves the bad access
    // password in place for case 3, and case 4 clears it.
    Demo d;
    d.connect();
    QWidget* settings = d.window.Settings();
    QWidget* plc = d.window.Plc();
    // One record more than the meter's one-byte index reaches.
    QVector<QByteArray> records;
    // Times run from 00:00 one minute apart, so record 256 is 04:16, and 257 records is one more
    // than the meter's one-byte record index can number.
    for (int i = 0; i < 257; ++i) {
        const QString time = QTime(i / 60, i % 60).toString(QStringLiteral("HH:mm"));
        records.append(zr::schedule::PackZone({{time, 1, 0, 1}, 1, 1}));
    }
    // The editor itself accepts 257 records. Only the write refuses them.
    QVERIFY(!d.window.Sched()->Model.LoadRecords(records).refused());
    const struct {
        std::function<void()> act;
        QString caption;
        QString text;
    } cases[] = {
        {[&] {
             // A failed `QVERIFY` inside the lambda returns only from the lambda, but the test is
             // still marked failed.
             Child<QCheckBox>(settings, "CheckPassword")->setChecked(true);
             Child<QLineEdit>(settings, "LabeledPass1")->setText("12☺");
             QVERIFY(d.window.ActionSetting->isEnabled());
             d.window.ActionSetting->trigger();
         },
         "Ошибка", "Символ «☺» нельзя записать в пароль счетчика."},
        // The access password opens every write: one the meter cannot take refuses them all.
        {[&] {
             Child<QCheckBox>(settings, "CheckPassword")->setChecked(false);
             d.window.Connection()->LabeledPass2->setText("12☺");
             d.window.ActionSetting->trigger();
         },
         "Ошибка", "Символ «☺» нельзя передать счетчику в пароле для доступа."},
        {[&] { Child<QPushButton>(d.window.Readings(), "BtnResetDayHour")->click(); }, "Ошибка",
         "Символ «☺» нельзя передать счетчику в пароле для доступа."},
        {[&] {
             d.window.Connection()->LabeledPass2->setText(QString());
             Child<QCheckBox>(settings, "CheckDDM")->setChecked(true);
             // The leading space is trimmed, and the message quotes «9». Anything outside "авто"
             // and 1 to 8 is refused.
             Child<QComboBox>(settings, "ComboTarifDDM")->setEditText(" 9");
             d.window.ActionSetting->trigger();
         },
         "Ошибка",
         "Режим тарификации ДДМ «9» не из списка: выберите «авто» или номер тарифа от 1 до 8."},
        {[&] {
             // Not an integer. The accepted range runs up to 16777215, which is 0xFFFFFF.
             Child<QLineEdit>(plc, "EditNumb")->setText("12a");
             d.window.Plc()->BtnWriteRouteClick();
         },
         "Ошибка", "Номер для записи должен быть целым числом от 0 до 16777215."},
        {[&] { d.window.Sched()->ActionWriteSchedExecute(); }, "Внимание",
         "Расписание не записано: записей зон в нём 257, а счетчик принимает не более 256 "
         "(номер записи занимает один байт). Уменьшите число записей и повторите запись."},
    };
    // Each case clears the caught messages and notes the queue length, then expects exactly one
    // warning with its caption and text and an unchanged queue.
    for (const auto& c : cases) {
        d.catcher.messages.clear();
        const int queued = d.link().queue().size();
        c.act();
        QCOMPARE(d.catcher.messages.size(), 1);
        const zr::ui::Message& box = d.catcher.messages.first();
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.caption, c.caption);
        QCOMPARE(box.text, c.text);
        QCOMPARE(d.link().queue().size(), queued);
    }
}

// A journal read that the meter refuses part way drops the settings write queued behind it: the
// read is marked, the write says it was never sent (not that it failed). A power-line write the
// meter refuses shows red as the settings write does.
void TestWiring::writesDroppedOrFailedSaySo()
{
    Demo d;
    d.connect();
    zr::meter::JournalPage* journal = d.window.Journal();
    // When the progress label reaches record 3 of 12, function `ReadYearJournal` starts answering
    // with error code 4, so the read breaks off part way.
    QObject::connect(&d.link(), &MeterLink::sendTick, &d.window, [&] {
        if (journal->LabelJournalProgress->text() == QStringLiteral("Запись 3 из 12"))
            d.window.DemoPort()->faults().errorFor[zr::link::ReadYearJournal] = 4;
    });
    QVERIFY(journal->BtnReadJournalYear->isEnabled());
    journal->BtnReadJournalYear->click();
    // The settings write is queued behind the journal read, so the read's failure drops it before
    // it is sent.
    d.window.ActionSetting->trigger();
    // `TimerShape` running marks the end indicator as shown. The test waits for it to stop before
    // the second part, so the next indicator state belongs to the power-line write.
    QTRY_VERIFY_WITH_TIMEOUT(d.window.TimerShape->isActive(), 10000);
    QCOMPARE(journal->LabelYearMark->text(),
             QStringLiteral("Прочитано 3 из 12 записей: чтение прервано, см. Протокол"));
    // The dropped write still shows red, but its one critical box says it was never sent rather
    // than that it failed.
    QCOMPARE(d.window.Shape1->Color(), QColor(255, 0, 0));
    QCOMPARE(d.catcher.messages.size(), 1);
    QCOMPARE(d.catcher.messages[0].icon, QMessageBox::Critical);
    QCOMPARE(d.catcher.messages[0].text,
             QStringLiteral("Установки не записаны: команда ждала в очереди, а обмен со "
                            "счетчиком перед ней завершился ошибкой, и она не отправлена. "
                            "Описание смотрите на закладке Протокол."));
    QTRY_VERIFY_WITH_TIMEOUT(!d.window.TimerShape->isActive(), 5000);

    d.catcher.messages.clear();
    // The power-line write is refused with error code 6 and reports red, like a failed settings
    // write.
    d.window.DemoPort()->faults().errorFor[zr::link::WriteRoute] = 6;
    Child<QLineEdit>(d.window.Plc(), "EditNumb")->setText("123456");
    d.window.Plc()->BtnWriteRouteClick();
    QTRY_VERIFY_WITH_TIMEOUT(d.window.TimerShape->isActive(), 10000);
    QCOMPARE(d.window.Shape1->Color(), QColor(255, 0, 0));
    QCOMPARE(d.catcher.messages.size(), 1);
    QCOMPARE(d.catcher.messages[0].text,
             QStringLiteral("Во время записи параметров PLC произошла ошибка. Описание смотрите "
                            "на закладке Протокол."));
}

// A schedule read that fails after a hundred records changes nothing in the editor (not the
// holiday list either) and says so.
void TestWiring::scheduleReadCutShortLeavesTheEditor()
{
    Demo d;
    d.connect();
    zr::schedule::SchedulePage* page = d.window.Sched();
    // Loads one zone, sets coefficient 9, and snapshots holidays and committed records. The failed
    // read must leave all three unchanged.
    QVERIFY(
        !page->Model.LoadRecords({zr::schedule::PackZone({{"07:00", 2, 0, 2}, 1, 1})}).refused());
    page->Model.SetCoefficient(9);
    const auto holidays = page->Model.holidays();
    const auto records = page->Model.committed();
    QVERIFY(!holidays.isEmpty());
    // The fault is set when the schedule gauge reaches 100, so the read breaks off after the
    // records counted in the message.
    QObject::connect(page->GaugeSched, &QProgressBar::valueChanged, [&d](int value) {
        if (value == 100)
            d.window.DemoPort()->faults().errorFor[zr::link::ReadSchedule] = 4;
    });
    // The edited schedule's question first: not saved, the read goes on.
    d.catcher.answer = QMessageBox::No;
    // The edited schedule makes the page ask about saving first. The catcher answers No, and the
    // read goes on.
    d.window.ActionReadSched->trigger();
    // Two boxes are expected: the save question, and the warning that the read broke off and the
    // editor is unchanged.
    QTRY_COMPARE_WITH_TIMEOUT(d.catcher.messages.size(), 2, 30000);
    QCOMPARE(d.catcher.messages[0].text, QStringLiteral("Расписание изменено. Сохранить в файл?"));
    const zr::ui::Message box = d.catcher.messages[1];
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.text, QStringLiteral("Тарифное расписание не прочитано, расписание в редакторе "
                                      "не изменено.\nПрочитано 101 из 289 записей: чтение "
                                      "прервано, см. Протокол"));
    QCOMPARE(page->Model.holidays(), holidays);
    QCOMPARE(page->Model.committed(), records);
    QCOMPARE(page->Model.coefficient(), 9);
    // The gauge is hidden once the read ends, and the read action comes back enabled.
    QVERIFY(page->GaugeSched->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(d.window.ActionReadSched->isEnabled(), 5000);
}

// Runs every slot with the given command-line arguments, so QTest options apply. It returns zero
// only when all tests pass.
int zr::test::RunWiringTests(int argc, char** argv)
{
    TestWiring test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_wiring.moc"
