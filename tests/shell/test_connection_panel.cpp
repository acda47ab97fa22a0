// The connection panel of the window.

#include "shell/main_window.h"
#include "support.h"

#include <QActionGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <functional>

using zr::shell::ConnectionPanel;
using zr::shell::LineSettings;
using zr::shell::MainWindow;
using zr::shell::Modes;
using zr::shell::PortKind;

namespace
{

// Returns the first action in the group whose text equals the caption exactly, or nullptr when
// none does. The callers below call trigger() on the result straight away, so every caption they
// pass must already be listed in the group.
QAction* MenuItem(QActionGroup* items, const QString& caption)
{
    for (QAction* item : items->actions()) {
        if (item->text() == caption)
            return item;
    }
    return nullptr;
}

} // namespace

// QTest runs each private slot as a separate test function, in declaration order. Each slot builds
// its own window or panel, so no state is carried from one slot to the next.
class TestConnectionPanel : public QObject
{
    Q_OBJECT

private slots:
    void timeoutChangesOnlyByStepping();
    void eachChangeHandsOverTheWholeLine();
    void demoEntryOnlyWhenOffered();
    void portsListedAgainWhenOpened();
};

void TestConnectionPanel::timeoutChangesOnlyByStepping()
{
    MainWindow window{Modes{}};
    QSpinBox* spin = window.Connection()->SpinTimer;
    // One Up step from the starting value is expected to land on 600.
    QTest::keyClick(spin, Qt::Key_Up);
    QCOMPARE(spin->value(), 600);
    // Typed digits are expected to leave the value alone, so the time-out changes only by stepping
    // or through setValue.
    QTest::keyClicks(spin, QStringLiteral("9"));
    QCOMPARE(spin->value(), 600);
    // 10000 is expected to be the upper bound, because stepping up from it leaves it unchanged.
    spin->setValue(10000);
    QTest::keyClick(spin, Qt::Key_Up);
    QCOMPARE(spin->value(), 10000);
}

void TestConnectionPanel::eachChangeHandsOverTheWholeLine()
{
    QMenu portMenu, speedMenu;
    // The panel is given the two menus, and its PortItems and BaudItems groups are what the test
    // triggers and checks.
    ConnectionPanel panel(&portMenu, &speedMenu);
    zr::shell::PortOptions ports;
    ports.extraPorts = {QStringLiteral("/tmp/zr-a")};
    ports.demo = true;
    // Listing picks /tmp/zr-a as the current port, which is the only port text in the expected
    // settings below.
    panel.listPorts(ports);
    QSignalSpy announced(&panel, &ConnectionPanel::settingsChanged);
    QCOMPARE(announced.count(), 0); // listing chooses a port without announcing it

    // A default LineSettings with only the port text changed must equal the panel's state. The
    // speed, address, time-out and password therefore start at LineSettings' defaults.
    LineSettings expected;
    expected.portText = QStringLiteral("/tmp/zr-a");
    QVERIFY(panel.settings() == expected);
    // change acts on the panel, and changed applies the same edit to expected. Because expected
    // accumulates across steps, every step checks the whole line, not just one field.
    // announcements is how many settingsChanged signals that single change must emit.
    struct Step {
        const char* name;
        std::function<void()> change;
        std::function<void(LineSettings&)> changed;
        int announcements;
    };
    // The counts in this table encode rules. Typing "ab" announces twice, once per keystroke.
    // Setting an address the panel already holds announces nothing. setLinkParameters announces
    // once for each field it changes.
    const Step steps[] = {
        {"demo from the port menu",
         [&] { MenuItem(panel.PortItems, QStringLiteral("DEMO"))->trigger(); },
         [](LineSettings& s) {
             // Choosing the demo entry changes both the text and the kind.
             s.portText = QStringLiteral("DEMO");
             s.portKind = PortKind::Demo;
         },
         1},
        {"speed from the speed menu",
         [&] { MenuItem(panel.BaudItems, QStringLiteral("19200"))->trigger(); },
         [](LineSettings& s) { s.speedIndex = 2; }, 1},
        {"address", [&] { panel.SpinAddr->setValue(7); }, [](LineSettings& s) { s.address = 7; },
         1},
        {"time-out", [&] { QTest::keyClick(panel.SpinTimer, Qt::Key_Up); },
         [](LineSettings& s) { s.timeoutMs = 600; }, 1},
        {"password typed", [&] { QTest::keyClicks(panel.LabeledPass2, QStringLiteral("ab")); },
         [](LineSettings& s) { s.accessPassword = QStringLiteral("ab"); }, 2},
        {"address the link found", [&] { panel.setAddress(3); },
         [](LineSettings& s) { s.address = 3; }, 1},
        {"the same address again", [&] { panel.setAddress(3); }, [](LineSettings&) {}, 0},
        {"address and speed a batch wrote", [&] { panel.setLinkParameters(9, 1); },
         [](LineSettings& s) {
             // Speed index 1 is the entry the speed menu shows checked as 9600 at the end, and
             // index 2 was 19200.
             s.address = 9;
             s.speedIndex = 1;
         },
         2},
        {"password a batch wrote", [&] { panel.setAccessPassword(QStringLiteral("xyz123")); },
         [](LineSettings& s) { s.accessPassword = QStringLiteral("xyz123"); }, 1},
        {"serial port from the list", [&] { panel.ComboPort->setCurrentText("/tmp/zr-a"); },
         [](LineSettings& s) {
             // Choosing a serial port after DEMO sets the kind back to Serial.
             s.portText = QStringLiteral("/tmp/zr-a");
             s.portKind = PortKind::Serial;
         },
         1},
    };
    for (const Step& step : steps) {
        // Clearing the spy makes each count belong to one step only.
        announced.clear();
        step.change();
        step.changed(expected);
        QVERIFY2(announced.count() == step.announcements, step.name);
        QVERIFY2(panel.settings() == expected, step.name);
        // The signal's single argument carries the complete settings, read back out of QVariant.
        if (step.announcements > 0)
            QVERIFY2(announced.last().at(0).value<LineSettings>() == expected, step.name);
    }
    // The menus follow the fields they mirror.
    QCOMPARE(panel.BaudItems->checkedAction()->text(), QStringLiteral("9600"));
    // Both menus end on the last choices: speed index 1 and port /tmp/zr-a.
    QCOMPARE(panel.PortItems->checkedAction()->text(), QStringLiteral("/tmp/zr-a"));
}

void TestConnectionPanel::demoEntryOnlyWhenOffered()
{
    // A device that happens to be called as the demo meter's entry is a serial port.
    QMenu portMenu, speedMenu;
    ConnectionPanel panel(&portMenu, &speedMenu);
    zr::shell::PortOptions ports;
    ports.extraPorts = {QStringLiteral("DEMO")};
    // ports.demo is never set to true here, so the entry named DEMO comes only from extraPorts.
    // Its kind must stay Serial.
    panel.listPorts(ports);
    QCOMPARE(panel.settings().portText, QStringLiteral("DEMO"));
    QVERIFY(panel.settings().portKind == PortKind::Serial);
}

void TestConnectionPanel::portsListedAgainWhenOpened()
{
    QMenu portMenu, speedMenu;
    ConnectionPanel panel(&portMenu, &speedMenu);
    QStringList system{QStringLiteral("ttyS0")};
    // systemPorts is the function the panel calls to list system ports. Capturing system by
    // reference lets the test change that list between listings.
    panel.systemPorts = [&system] { return system; };
    zr::shell::PortOptions ports;
    ports.extraPorts = {QStringLiteral("/tmp/zr-a")};
    ports.demo = true;
    // The saved scanner port selects the scanner field's current entry.
    ports.savedScannerPort = QStringLiteral("ttyS0");
    panel.listPorts(ports);
    QSignalSpy announced(&panel, &ConnectionPanel::settingsChanged);
    // Returns the combo's entries, or a marker list if the port menu lists anything different. One
    // comparison therefore checks both the combo and the menu, including their order.
    const auto listed = [&panel] {
        QStringList texts;
        for (int i = 0; i < panel.ComboPort->count(); ++i)
            texts << panel.ComboPort->itemText(i);
        QStringList items;
        for (QAction* item : panel.PortItems->actions())
            items << item->text();
        if (texts != items)
            return QStringList{QStringLiteral("menu differs: ") + items.join(',')};
        return texts;
    };
    // The scanner field is expected to list the system and extra ports but not DEMO.
    const auto scanners = [&panel] {
        QStringList texts;
        for (int i = 0; i < panel.ComboScaner->count(); ++i)
            texts << panel.ComboScaner->itemText(i);
        return texts;
    };
    // The expected order is system ports first, then extra ports, then DEMO.
    QCOMPARE(listed(), (QStringList{"ttyS0", "/tmp/zr-a", "DEMO"}));

    // An adapter plugged in: listed when the port menu opens, the choice kept and not announced.
    system << QStringLiteral("ttyUSB0");
    // Emitting aboutToShow directly triggers the relisting that opening the menu would.
    emit portMenu.aboutToShow();
    QCOMPARE(listed(), (QStringList{"ttyS0", "ttyUSB0", "/tmp/zr-a", "DEMO"}));
    QCOMPARE(panel.ComboPort->currentText(), QStringLiteral("/tmp/zr-a"));
    QCOMPARE(panel.PortItems->checkedAction()->text(), QStringLiteral("/tmp/zr-a"));
    QCOMPARE(scanners(), (QStringList{"ttyS0", "ttyUSB0", "/tmp/zr-a"}));
    QCOMPARE(panel.ComboScaner->currentText(), QStringLiteral("ttyS0"));
    QCOMPARE(announced.count(), 0);

    // The newly listed port can be chosen, and choosing it announces once.
    MenuItem(panel.PortItems, QStringLiteral("ttyUSB0"))->trigger();
    QCOMPARE(panel.settings().portText, QStringLiteral("ttyUSB0"));
    QCOMPARE(announced.count(), 1);

    // Unplugged again, and another one plugged in: the port field lists it when it opens; the
    // chosen port stays, so what is opened is what was chosen.
    system = QStringList{QStringLiteral("ttyS0"), QStringLiteral("ttyACM0")};
    // Opening and closing the combo's popup also relists it, without announcing anything.
    panel.ComboPort->showPopup();
    panel.ComboPort->hidePopup();
    // ttyUSB0 is gone from the system list but stays, appended after DEMO, because it is the
    // current choice.
    QCOMPARE(listed(), (QStringList{"ttyS0", "ttyACM0", "/tmp/zr-a", "DEMO", "ttyUSB0"}));
    QCOMPARE(panel.ComboPort->currentText(), QStringLiteral("ttyUSB0"));
    QCOMPARE(panel.PortItems->checkedAction()->text(), QStringLiteral("ttyUSB0"));
    QCOMPARE(announced.count(), 1);
    // The scanner's field too.
    system.clear();
    // With no system ports left, the scanner field still keeps ttyS0 as its current entry, and the
    // port field is untouched.
    panel.ComboScaner->showPopup();
    panel.ComboScaner->hidePopup();
    QCOMPARE(panel.ComboScaner->currentText(), QStringLiteral("ttyS0"));
    QCOMPARE(panel.ComboPort->currentText(), QStringLiteral("ttyUSB0"));
}

// Returns what QTest::qExec returns, which is zero when every slot passed.
int zr::test::RunConnectionPanelTests(int argc, char** argv)
{
    TestConnectionPanel test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_connection_panel.moc"
