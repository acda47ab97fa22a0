// The line's settings applied to the link and the ports, without a widget.

#include "link/frame.h"
#include "link/meter_link.h"
#include "shell/line_controller.h"
#include "support/fake_port.h"
#include "support/hex.h"
#include "support/response.h"

#include <QTest>
#include <QTimer>
#include <memory>

using zr::link::MeterLink;
using zr::shell::LineController;
using zr::shell::LineSettings;
using zr::shell::PortKind;
using zr::test::FakePort;
using zr::test::Hex;

namespace
{

// Members are built in declaration order, so serial exists before link is built on it, and link
// exists before controller is built on it. The demo port is always built, even when it is not
// handed over.
struct Line {
    FakePort serial;
    FakePort demo;
    MeterLink link{serial};
    LineController controller;

    // With withDemo false the controller receives nullptr and has no demo port to switch to.
    explicit Line(bool withDemo) : controller(link, serial, withDemo ? &demo : nullptr) {}

    // Reads the interval of the link's child timer named TimerOut. findChild returns nullptr if no
    // such child exists.
    int timeout() { return link.findChild<QTimer*>(QStringLiteral("TimerOut"))->interval(); }
};

// The port text is fixed at ttyS0, and portKind keeps LineSettings' default.
LineSettings Settings(int speedIndex, int address, int timeoutMs, const QString& password)
{
    LineSettings settings;
    settings.portText = QStringLiteral("ttyS0");
    settings.speedIndex = speedIndex;
    settings.address = address;
    settings.timeoutMs = timeoutMs;
    settings.accessPassword = password;
    return settings;
}

} // namespace

class TestLineController : public QObject
{
    Q_OBJECT
private slots:
    void firstValueWholeThenOnlyWhatChanged();
    void connectsTheChosenLine_data();
    void connectsTheChosenLine();
    void passwordReachesTheRequest();
};

void TestLineController::firstValueWholeThenOnlyWhatChanged()
{
    Line line(true);
    struct Step {
        const char* name;
        LineSettings settings;
        QList<int> newBauds; // set on each port by this step
        int address;
        int timeout;
    };
    // The first apply sets everything, including 9600 baud for index 1. After that only changed
    // fields reach the ports and the link: a password change sets no baud, index -1 sets nothing,
    // and index 3 sets 38400.
    const Step steps[] = {
        {"first value", Settings(1, 5, 700, "ab"), {9600}, 5, 700},
        {"password only", Settings(1, 5, 700, "abc"), {}, 5, 700},
        {"no speed chosen", Settings(-1, 5, 700, "abc"), {}, 5, 700},
        {"speed", Settings(3, 5, 700, "abc"), {38400}, 5, 700},
        {"address and time-out", Settings(3, 200, 10000, "abc"), {}, 200, 10000},
    };
    // bauds is the history of every speed set so far. Both fake ports must match it, so a speed
    // goes to the demo port as well as to the serial port.
    QList<int> bauds;
    for (const Step& step : steps) {
        line.controller.apply(step.settings);
        bauds += step.newBauds;
        QVERIFY2(line.serial.bauds == bauds, step.name);
        QVERIFY2(line.demo.bauds == bauds, step.name);
        QVERIFY2(line.link.address() == step.address, step.name);
        QVERIFY2(line.timeout() == step.timeout, step.name);
        QVERIFY2(line.controller.settings() == step.settings, step.name);
    }
    // The link moves to another address of its own; the panel then hands the same value back.
    line.link.setAddress(9);
    // The link has since moved to address 9 on its own. Applying unchanged settings must leave 9
    // in place, which shows the controller pushes only the fields that differ from the last
    // settings applied.
    line.controller.apply(Settings(3, 200, 10000, "abc"));
    QCOMPARE(line.link.address(), 9);
}

void TestLineController::connectsTheChosenLine_data()
{
    QTest::addColumn<QString>("portText");
    QTest::addColumn<bool>("demoKind"); // the panel's word: the demo meter's entry
    QTest::addColumn<bool>("withDemo");
    QTest::addColumn<bool>("onDemo");
    QTest::newRow("serial") << "ttyS0" << false << true << false;
    // The Demo kind reaches the demo port only if one was given. A DEMO text with the Serial kind
    // opens the serial port under that name.
    QTest::newRow("demo") << "DEMO" << true << true << true;
    QTest::newRow("demo not offered") << "DEMO" << true << false << false;
    QTest::newRow("demo's name on a serial port") << "DEMO" << false << true << false;
}

void TestLineController::connectsTheChosenLine()
{
    QFETCH(QString, portText);
    QFETCH(bool, demoKind);
    QFETCH(bool, withDemo);
    QFETCH(bool, onDemo);
    Line line(withDemo);
    LineSettings settings = Settings(0, 0, 500, {});
    settings.portText = portText;
    settings.portKind = demoKind ? PortKind::Demo : PortKind::Serial;
    line.controller.apply(settings);
    // chosen is the port the row expects to open, and other must stay closed.
    FakePort& chosen = onDemo ? line.demo : line.serial;
    FakePort& other = onDemo ? line.serial : line.demo;
    QCOMPARE(&line.controller.chosenPort(), &chosen);

    line.controller.ActionConnectExecute();
    QVERIFY(line.link.connected());
    QCOMPARE(&line.link.port(), &chosen);
    QCOMPARE(chosen.openedName, portText);
    QVERIFY(chosen.isOpen());
    QVERIFY(!other.isOpen());

    // While connected another port text cannot move the link to another line.
    settings.portKind = onDemo ? PortKind::Serial : PortKind::Demo;
    // Flipping the kind while connected and connecting again must keep the link on the port it
    // already has.
    line.controller.apply(settings);
    line.controller.ActionConnectExecute();
    QCOMPARE(&line.link.port(), &chosen);
    // Disconnecting must also close the port that was opened.
    line.controller.ActionDisconnectExecute();
    QVERIFY(!line.link.connected());
    QVERIFY(!chosen.isOpen());
}

void TestLineController::passwordReachesTheRequest()
{
    Line line(false);
    line.controller.apply(Settings(0, 0, 10000, "xy"));
    // Only the last password applied, "ab", is expected in the frame.
    line.controller.apply(Settings(0, 0, 10000, "ab"));
    line.controller.ActionConnectExecute();
    line.link.TimerStartTimer();
    line.link.Enqueue(zr::link::Batch().add(Hex("1408000000000000")));
    // The start's 00 02 first, then the password frame, each after its address echo.
    for (int exchange = 0; exchange < 2; ++exchange) {
        // Each Timer1Timer call sends one frame. A zero byte is delivered as the address echo, and
        // the first exchange also gets its acknowledgement.
        line.link.Timer1Timer();
        line.serial.deliver(QByteArray(1, char(0)));
        if (exchange == 0)
            line.serial.deliver(zr::test::Ack(line.serial.writes.last().bytes));
    }
    // The two zero bytes after 14 08 are expected to carry 61 62, the ASCII codes of "ab", with a
    // CRC appended.
    QCOMPARE(line.serial.writes.last().bytes, zr::frame::AppendCrc(Hex("1408616200000000")));
}

// The line controller needs no widgets, so a guiless application is enough for this test.
QTEST_GUILESS_MAIN(TestLineController)
#include "test_line_controller.moc"
