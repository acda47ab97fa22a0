// What the window says about the line's state: the notice panel and its owner, the address
// search counted in exchanges, a meter that never answered, and the "О счетчике" tab after the
// connection ends. Against the in-process simulated meter, with short time-outs.

#include "link/meter_link.h"
#include "meter/ui/about_page.h"
#include "shell/link_notices.h"
#include "shell/main_window.h"
#include "shell/notice_board.h"
#include "sim/demo.h"
#include "support.h"
#include "support/run_until.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using zr::link::MeterLink;
using zr::shell::MainWindow;
using zr::shell::NoticeBoard;
using zr::test::MessageCatcher;
using zr::test::RunUntil;

namespace
{

// The window on the demonstration meter (at `meterAddress`), the address field at 5.
struct Line {
    MessageCatcher catcher;
    MainWindow window;
    // Declared after window, so the window already exists when the spy connects to its link. The
    // spy counts every address tried from construction on.
    QSignalSpy tried{window.Link(), &MeterLink::addressSearchTrying};

    explicit Line(int meterAddress) : window(Modes(), Ports())
    {
        // The demo meter answers at meterAddress while the panel's field stays at 5. Whenever the
        // two differ, the search has something to find.
        window.DemoPort()->meter().state().address = uint8_t(meterAddress);
        window.Connection()->SpinAddr->setValue(5);
    }
    static zr::shell::Modes Modes()
    {
        zr::shell::Modes modes;
        modes.master = true;
        return modes;
    }
    static zr::shell::PortOptions Ports()
    {
        zr::shell::PortOptions ports;
        ports.demo = true;
        return ports;
    }
    MeterLink& link() { return *window.Link(); }
    QString notice() const
    {
        // Returns an empty string when the notice label is hidden. A check for "no notice" is
        // therefore a comparison with an empty string.
        return window.StatusPanelNotice->isVisibleTo(window.statusBar())
                   ? window.StatusPanelNotice->text()
                   : QString();
    }
    // Connected with time-outs short enough for a whole pass in seconds.
    void connect()
    {
        // The short time-outs are set after connecting: 40 ms per answer and a 5 ms send pause.
        // With these, a full 256-address pass fits within the test's deadlines.
        window.ActionConnect->trigger();
        link().setTimeout(40);
        link().setSendPause(5);
    }
    // A non-empty meter number on the "О счетчике" page means the meter has answered reads.
    bool filled() const { return !window.About()->EditNumber->text().isEmpty(); }
};

} // namespace

class TestLinkState : public QObject
{
    Q_OBJECT
private slots:
    // The panel shows the newest notice that is set and hides when none is left.
    void noticeBoardShowsTheNewest()
    {
        QLabel panel;
        NoticeBoard board(&panel);
        QVERIFY(panel.isHidden());
        board.set("a", "first");
        board.set("b", "second");
        QCOMPARE(panel.text(), QString("second"));
        QVERIFY(!panel.isHidden());
        // Clearing the newest notice brings back the one set before it.
        board.clear("b");
        QCOMPARE(panel.text(), QString("first"));
        // Set again, a notice becomes the newest.
        board.set("b", "second");
        board.set("a", "first again");
        board.clear("b");
        QCOMPARE(panel.text(), QString("first again"));
        QCOMPARE(board.text("a"), QString("first again"));
        // Clearing one that is not up changes nothing.
        board.clear("c");
        QCOMPARE(panel.text(), QString("first again"));
        // Setting an empty text removes the notice, and with none left the panel hides.
        board.set("a", QString());
        QVERIFY(panel.isHidden());
        QVERIFY(board.text("a").isEmpty());
    }

    void searchFindsTheMeter_data()
    {
        QTest::addColumn<int>("meterAddress");
        // The first try is address 0 and later tries go upward. A meter at 200 is therefore
        // reached by the 201st try, and the bound of 2 for a meter at 0 allows one more.
        QTest::addColumn<int>("mostTried");
        QTest::newRow("at 0 from 5") << 0 << 2;
        QTest::newRow("at 200 from 5") << 200 << 201;
    }

    void searchFindsTheMeter()
    {
        QFETCH(int, meterAddress);
        QFETCH(int, mostTried);
        Line line(meterAddress);
        line.connect();
        QVERIFY(RunUntil([&] { return line.window.ActionFindAddress->isEnabled(); }, 5000));
        QVERIFY(!line.window.ActionStopSearch->isEnabled());
        QStringList shown;
        bool stoppable = false;
        // This lambda is connected after the window's own handlers, and Qt calls slots in
        // connection order. The notice and the Stop action it reads are already updated for the
        // address being tried.
        QObject::connect(line.window.Link(), &MeterLink::addressSearchTrying, [&] {
            shown << line.notice();
            stoppable = line.window.ActionStopSearch->isEnabled();
        });
        line.window.ActionFindAddress->trigger();
        QVERIFY(RunUntil([&] { return line.tried.count() > 0; }, 5000));
        QCOMPARE(line.tried.first().at(0).toInt(), 0);
        QCOMPARE(shown.first(), QString("Поиск адреса: 0"));
        QVERIFY(stoppable);
        QVERIFY(RunUntil([&] { return !line.link().addressSearch(); }, 30000));
        QVERIFY2(line.tried.count() <= mostTried, qPrintable(QString::number(line.tried.count())));
        QCOMPARE(line.tried.last().at(0).toInt(), meterAddress);
        QCOMPARE(shown.last(), QStringLiteral("Поиск адреса: %1").arg(meterAddress));
        // The address that was found is written back into the panel's field.
        QCOMPARE(line.window.Connection()->SpinAddr->value(), meterAddress);
        QVERIFY(RunUntil([&] { return line.filled(); }, 5000));
        QCOMPARE(line.notice(), QString());
        QVERIFY(!line.window.ActionStopSearch->isEnabled());
    }

    void searchEndsAfterOnePass()
    {
        Line line(0);
        // With no echo, no address ever answers. The search makes one pass over all 256 addresses
        // and then restores 5 to both the field and the link.
        line.window.DemoPort()->faults().noEcho = true; // no meter hears its address
        line.connect();
        QVERIFY(RunUntil([&] { return line.window.ActionFindAddress->isEnabled(); }, 5000));
        line.window.ActionFindAddress->trigger();
        QVERIFY(RunUntil([&] { return !line.link().addressSearch(); }, 60000));
        QCOMPARE(line.tried.count(), 256);
        QCOMPARE(line.notice(), QString("Счетчик не найден ни по одному адресу"));
        QCOMPARE(line.window.Connection()->SpinAddr->value(), 5);
        QCOMPARE(line.link().address(), 5);
        // Nothing more is tried.
        const int tried = int(line.tried.count());
        // Waiting 300 ms and finding the count unchanged shows the search is over for good.
        QTest::qWait(300);
        QCOMPARE(line.tried.count(), tried);
    }

    void escapeStopsTheSearch()
    {
        Line line(0);
        line.window.DemoPort()->faults().noEcho = true;
        line.connect();
        QVERIFY(RunUntil([&] { return line.window.ActionFindAddress->isEnabled(); }, 5000));
        line.window.ActionFindAddress->trigger();
        QVERIFY(RunUntil([&] { return line.tried.count() >= 3; }, 5000));
        QCOMPARE(line.window.ActionStopSearch->shortcut(), QKeySequence(Qt::Key_Escape));
        // Stopping takes effect synchronously, so the search is already off right after the
        // trigger.
        line.window.ActionStopSearch->trigger();
        QVERIFY(!line.link().addressSearch());
        QCOMPARE(line.window.Connection()->SpinAddr->value(), 5);
        QVERIFY(!line.notice().startsWith("Поиск адреса"));
        QVERIFY(!line.window.ActionStopSearch->isEnabled());
        const int tried = int(line.tried.count());
        QTest::qWait(300);
        QCOMPARE(line.tried.count(), tried);
    }

    void silentMeterIsSaid()
    {
        Line line(5);
        line.window.DemoPort()->faults().noEcho = true;
        QSignalSpy timeouts(line.window.Link(), &MeterLink::actionFindAddressEnabled);
        line.connect();
        // The notice is expected after three consecutive time-outs and names the address and the
        // speed, 4800.
        const QString silent("Счетчик не отвечает (адрес 5, 4800 бит/с). Поиск адреса: F3");
        QVERIFY(RunUntil([&] { return !line.notice().isEmpty(); }, 5000));
        QCOMPARE(line.notice(), silent);
        QCOMPARE(line.link().consecutiveTimeouts(), 3);
        // Up while it matters, down when the meter answers.
        QTest::qWait(200);
        QCOMPARE(line.notice(), silent);
        // Once the meter answers and fills the page, the notice goes away.
        line.window.DemoPort()->faults().noEcho = false;
        QVERIFY(RunUntil([&] { return line.filled(); }, 5000));
        QCOMPARE(line.notice(), QString());
        // Silence after an answer is not said again.
        line.window.DemoPort()->faults().noEcho = true;
        // After a successful answer, four or more time-outs in a row raise no notice again.
        QVERIFY(RunUntil([&] { return line.link().consecutiveTimeouts() >= 4; }, 5000));
        QCOMPARE(line.notice(), QString());
    }

    void oldValuesLookOld_data()
    {
        QTest::addColumn<bool>("lost");
        QTest::newRow("disconnected") << false;
        QTest::newRow("line lost") << true;
    }

    void oldValuesLookOld()
    {
        QFETCH(bool, lost);
        Line line(5);
        zr::meter::AboutPage* about = line.window.About();
        QVERIFY(about->LabelNoLink->isHidden());
        line.connect();
        QVERIFY(RunUntil([&] { return line.filled(); }, 5000));
        QVERIFY(about->EditNumber->isEnabled());
        QVERIFY(about->LabelNoLink->isHidden());
        const QString number = about->EditNumber->text();
        if (lost) {
            // Emitting lost stands for a removed device. The link ends the connection afterwards,
            // which is why the test waits with RunUntil.
            emit line.window.DemoPort()->lost("device removed");
            QVERIFY(RunUntil([&] { return !line.link().connected(); }, 5000));
        } else {
            line.window.ActionDisconnect->trigger();
        }
        // Either way of ending leaves the old values in place but disabled, with "нет связи"
        // shown.
        QVERIFY(!about->LabelNoLink->isHidden());
        QCOMPARE(about->LabelNoLink->text(), QString("нет связи"));
        QCOMPARE(about->EditNumber->text(), number);
        for (QWidget* field : QList<QWidget*>{about->EditNumber, about->EditDate, about->EditTime,
                                              about->LabelType, about->GridDdm})
            QVERIFY2(!field->isEnabled(), qPrintable(field->objectName()));
        // A new connection shows live values again.
        line.connect();
        // Reconnecting refills the page, hides the label and re-enables the fields.
        QVERIFY(RunUntil([&] { return line.filled(); }, 5000));
        QVERIFY(about->LabelNoLink->isHidden());
        QVERIFY(about->EditNumber->isEnabled());
    }
};

// QTEST_MAIN creates the application object that the window's widgets need.
QTEST_MAIN(TestLinkState)
#include "test_link_state.moc"
