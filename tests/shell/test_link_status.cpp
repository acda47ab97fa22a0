// The actions and controls that follow the link's state, on bare actions and widgets.

#include "link/meter_link.h"
#include "shell/link_status_controller.h"
#include "sim/demo.h"
#include "support/fake_port.h"
#include "ui/page.h"

#include <QAction>
#include <QComboBox>
#include <QTest>
#include <functional>

using zr::link::MeterLink;
using zr::shell::LinkStatusController;

namespace
{

// Stands in for the page and keeps only the last value passed to setMeterControlsEnabled, so
// flags() can read it as the twelfth digit.
struct FakePage : zr::ui::Page {
    bool enabled = false;
    void setMeterControlsEnabled(bool on) override { enabled = on; }
};

// The controls as the window starts: only "connect" and the line's fields are on.
struct Controls {
    QAction connect, disconnect, setting, fixDb, findAddress, writeSchedule, readSchedule;
    QComboBox port, speed;
    QAction portMenu, speedMenu;
    FakePage page;
    QAction stopSearch;

    // Leaves on only connect, the two fields and the two menus, which gives the "start" pattern
    // 1000000111100 before any controller touches them.
    Controls()
    {
        for (QAction* action : {&disconnect, &setting, &fixDb, &findAddress, &writeSchedule,
                                &readSchedule, &stopSearch})
            action->setEnabled(false);
    }
    // The brace order must follow the fields of LinkStatusControls; a swap would hand the
    // controller the wrong control, and flags() would still read the digits in its own fixed
    // order.
    zr::shell::LinkStatusControls handed()
    {
        return {&connect,      &disconnect,     &setting,
                &fixDb,        &findAddress,    &writeSchedule,
                &readSchedule, {&port, &speed}, {&portMenu, &speedMenu},
                {&page},       &stopSearch};
    }
    // One digit per control, in the order of LinkStatusControls: connect, disconnect, setting,
    // fixDb, findAddress, writeSchedule, readSchedule, the two fields, the two menus, the page,
    // stopSearch.
    QString flags() const
    {
        QString text;
        // Reads thirteen states, so every expected pattern has thirteen digits. Example:
        // "0100100000000" means that only disconnect (digit 2) and findAddress (digit 5) are on.
        for (bool on :
             {connect.isEnabled(), disconnect.isEnabled(), setting.isEnabled(), fixDb.isEnabled(),
              findAddress.isEnabled(), writeSchedule.isEnabled(), readSchedule.isEnabled(),
              port.isEnabled(), speed.isEnabled(), portMenu.isEnabled(), speedMenu.isEnabled(),
              page.enabled, stopSearch.isEnabled()})
            text += on ? QLatin1Char('1') : QLatin1Char('0');
        return text;
    }
};

// What the link reports in each situation, in its order.
using Situation = std::function<void(MeterLink&)>;
// Each situation emits only the signals that the link sends in that case, so the controller is
// driven without any meter traffic.
const Situation connected = [](MeterLink& link) { emit link.connectionChanged(true); };
const Situation drained = [](MeterLink& link) { emit link.meterControlsEnabled(true); };
const Situation errorAnswer = [](MeterLink& link) {
    emit link.actionSettingEnabled(true);
    emit link.actionFixDbEnabled(true);
    emit link.actionFindAddressEnabled(false);
};
const Situation timeout = [](MeterLink& link) { emit link.actionFindAddressEnabled(true); };
// Compared with a plain timeout, this also switches off setting, fixDb and the page. After drained
// and errorAnswer, this returns the pattern to that of a silent meter.
const Situation sixthTimeout = [](MeterLink& link) {
    emit link.actionFindAddressEnabled(true);
    emit link.actionSettingEnabled(false);
    emit link.actionFixDbEnabled(false);
    emit link.meterControlsEnabled(false);
};
const Situation searching = [](MeterLink& link) { emit link.addressSearchTrying(0); };
const Situation searchEnded = [](MeterLink& link) {
    emit link.addressSearchEnded(MeterLink::SearchEnd::Found);
};
const Situation disconnected = [](MeterLink& link) {
    emit link.meterControlsEnabled(false);
    emit link.actionSettingEnabled(false);
    emit link.actionFixDbEnabled(false);
    emit link.connectionChanged(false);
    emit link.actionFindAddressEnabled(false);
};

} // namespace

class TestLinkStatus : public QObject
{
    Q_OBJECT
private slots:
    void statesSwitchTheirControls();
    void followsTheDemoMeter();
};

void TestLinkStatus::statesSwitchTheirControls()
{
    struct Row {
        const char* name;
        QList<Situation> situations;
        const char* flags; // as Controls::flags()
    };
    // Example: "answering" expects 0110011000010, so a drain turns on setting, both schedule
    // actions and the page, while fixDb stays off until an error answer.
    const Row rows[] = {
        {"start", {}, "1000000111100"},
        {"connected", {connected}, "0100000000000"},
        {"answering", {connected, drained}, "0110011000010"},
        {"error answer", {connected, drained, errorAnswer}, "0111011000010"},
        {"error answer before any drain", {connected, errorAnswer}, "0111000000000"},
        {"silent meter", {connected, timeout}, "0100100000000"},
        {"meter lost", {connected, drained, errorAnswer, sixthTimeout}, "0100100000000"},
        {"answering again", {connected, sixthTimeout, drained}, "0110111000010"},
        {"disconnected", {connected, drained, errorAnswer, timeout, disconnected}, "1000000111100"},
        {"address search", {connected, timeout, searching}, "0100100000001"},
        {"address found", {connected, timeout, searching, searchEnded}, "0100100000000"},
    };
    // Each row gets a new port, link, controls and controller, so signals from earlier rows can't
    // leave anything switched on.
    for (const Row& row : rows) {
        zr::test::FakePort port;
        MeterLink link(port);
        Controls controls;
        LinkStatusController controller(controls.handed());
        controller.attach(link);
        for (const Situation& situation : row.situations)
            situation(link);
        // On a mismatch, the message gives the row's name and the flags it actually got, so the
        // failing digit can be found.
        QVERIFY2(controls.flags() == QLatin1String(row.flags),
                 qPrintable(QStringLiteral("%1: %2").arg(row.name, controls.flags())));
    }
}

void TestLinkStatus::followsTheDemoMeter()
{
    std::unique_ptr<zr::sim::SimPort> port(zr::sim::CreateDemoPort());
    MeterLink link(*port);
    // A short time-out keeps the demo meter's exchanges quick enough for the wait below.
    link.setTimeout(300);
    Controls controls;
    LinkStatusController controller(controls.handed());
    controller.attach(link);
    QVERIFY(link.ActionConnectExecute(zr::sim::kDemoPortName));
    // Right after connecting, the pattern equals the "connected" row: the meter has not answered
    // yet.
    QCOMPARE(controls.flags(), QStringLiteral("0100000000000"));
    // Waits up to 5000 ms for the meter's answers to reach the "answering" pattern of the table.
    QTRY_COMPARE_WITH_TIMEOUT(controls.flags(), QStringLiteral("0110011000010"), 5000);
    QVERIFY(link.ActionDisconnectExecute(zr::sim::kDemoPortName));
    // Disconnecting returns every control to its starting state.
    QCOMPARE(controls.flags(), QStringLiteral("1000000111100"));
}

QTEST_MAIN(TestLinkStatus)
#include "test_link_status.moc"
