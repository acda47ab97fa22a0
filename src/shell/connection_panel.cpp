/*
 * Builds the connection panel's grid of captioned line fields and keeps the port and speed menus
 * in step with their combo boxes. A change in a combo box checks the matching menu item through
 * CheckTaggedItem and then announces the whole LineSettings. A menu click sets the combo box, and
 * that change does the same. Port lists come from platform::BuildPortLists in listPorts and from
 * RebuildPortLists each time a list or the port menu opens. listPorts must run before any refresh,
 * since PortInput reads the options it stores.
 */
#include "shell/connection_panel.h"

#include "link/line_speed.h"
#include "link/password.h"
#include "link/port_name.h"
#include "platform/port_list.h"
#include "platform/serial_port.h" // ProbePort
#include "sim/demo.h"
#include "ui/widgets.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>

namespace zr::shell
{

namespace
{

// Captions in row 0, their controls in row 1 below them.
void AddCaptioned(QGridLayout* grid, const QString& caption, QWidget* control, QWidget* shown)
{
    // QGridLayout reports one column even when it is empty, hence the test. The first pair goes to
    // column 0, and the next to columnCount(), which is 1, and so on, each caption above its
    // control.
    const int column = grid->isEmpty() ? 0 : grid->columnCount();
    auto* label = new QLabel(caption, control->parentWidget());
    label->setBuddy(control);
    grid->addWidget(label, 0, column);
    // `shown` wraps the control in extra widgets, such as the time-out with its unit label, while
    // the caption's buddy stays the control itself.
    grid->addWidget(shown ? shown : control, 1, column);
}

// A port list that is listed again each time it opens.
class PortComboBox : public QComboBox
{
public:
    PortComboBox(std::function<void()> opening, QWidget* parent)
        : QComboBox(parent), opening_(std::move(opening))
    {
    }
    void showPopup() override
    {
        // The list is rebuilt before the popup appears, so it already holds ports that appeared
        // since it was last filled.
        opening_();
        QComboBox::showPopup();
    }

private:
    std::function<void()> opening_;
};

// The radio item of a menu that stands for the entry chosen in its combo box.
void CheckTaggedItem(QActionGroup* items, int tag)
{
    // Items carry their tag in data(), and the group is exclusive by default, so checking the
    // match unchecks the rest; with no match the old check stays.
    for (QAction* item : items->actions()) {
        if (item->data().toInt() == tag)
            item->setChecked(true);
    }
}

} // namespace

ConnectionPanel::ConnectionPanel(QMenu* portMenu, QMenu* speedMenu, QWidget* parent)
    : QFrame(parent), NPort(portMenu), PortItems(new QActionGroup(this)), NBaud(speedMenu),
      BaudItems(new QActionGroup(this)), systemPorts(platform::SystemPortNames)
{
    setObjectName(QStringLiteral("PanelConnect"));
    setFrameShape(QFrame::StyledPanel);
    ui::TintBackground(this, -2, -2, -1);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    row->addLayout(grid);

    // Both port boxes rebuild all the lists on opening, so opening one also refreshes the other.
    ComboPort = new PortComboBox([this] { refreshPorts(); }, this);
    ComboPort->setObjectName(QStringLiteral("ComboPort"));
    ComboPort->setMinimumContentsLength(6);
    AddCaptioned(grid, QStringLiteral("Порт:"), ComboPort, nullptr);

    const QStringList speeds = link::LineSpeedTexts();
    ComboBaud = new QComboBox(this);
    ComboBaud->setObjectName(QStringLiteral("ComboBaud"));
    ComboBaud->addItems(speeds);
    AddCaptioned(grid, QStringLiteral("Скорость :"), ComboBaud, nullptr);
    // Each speed item's data is its index in ComboBaud, the tag that CheckTaggedItem and
    // N48001Click use. The first item is checked to match the combo box, which sits at index 0
    // after addItems.
    for (int index = 0; index < speeds.size(); ++index) {
        QAction* item = NBaud->addAction(speeds[index]);
        item->setObjectName(QStringLiteral("NBaud%1").arg(speeds[index]));
        item->setCheckable(true);
        item->setData(index);
        item->setChecked(index == 0);
        BaudItems->addAction(item);
    }

    SpinAddr = new QSpinBox(this);
    SpinAddr->setObjectName(QStringLiteral("SpinAddr"));
    SpinAddr->setRange(0, 255);
    AddCaptioned(grid, QStringLiteral("Адрес :"), SpinAddr, nullptr);

    auto* timer = new QWidget(this);
    auto* timerRow = new QHBoxLayout(timer);
    timerRow->setContentsMargins(0, 0, 0, 0);
    SpinTimer = new QSpinBox(timer);
    SpinTimer->setObjectName(QStringLiteral("SpinTimer"));
    SpinTimer->setRange(200, 10000);
    SpinTimer->setSingleStep(100);
    // The start value agrees with the LineSettings default of 500 ms.
    SpinTimer->setValue(500);
    // Stepping only: a typed time-out could land between the steps or outside the range.
    SpinTimer->findChild<QLineEdit*>()->setReadOnly(true);
    timerRow->addWidget(SpinTimer);
    timerRow->addWidget(new QLabel(QStringLiteral("мсек"), timer));
    AddCaptioned(grid, QStringLiteral("Таймаут :"), SpinTimer, timer);

    LabeledPass2 = new QLineEdit(this);
    LabeledPass2->setObjectName(QStringLiteral("LabeledPass2"));
    // The tool tip starts as the initial hint, and LabeledPass1Change rewrites it for each text.
    LabeledPass2->setMaxLength(6);
    LabeledPass2->setToolTip(link::kInitialPasswordHint);
    AddCaptioned(grid, QStringLiteral("Пароль для доступа : "), LabeledPass2, nullptr);

    PanelScaner = new QFrame(this);
    PanelScaner->setObjectName(QStringLiteral("PanelScaner"));
    auto* scanner = new QGridLayout(PanelScaner);
    scanner->setContentsMargins(0, 0, 0, 0);
    scanner->setVerticalSpacing(2);
    ComboScaner = new PortComboBox([this] { refreshPorts(); }, PanelScaner);
    ComboScaner->setObjectName(QStringLiteral("ComboScaner"));
    ComboScaner->setMinimumContentsLength(6);
    AddCaptioned(scanner, QStringLiteral("Сканер:"), ComboScaner, nullptr);
    CheckScaner = new QCheckBox(QStringLiteral("Включен"), PanelScaner);
    CheckScaner->setObjectName(QStringLiteral("CheckScaner"));
    // The switch takes the next column of the control row and has no caption above it.
    scanner->addWidget(CheckScaner, 1, scanner->columnCount());
    row->addWidget(PanelScaner);
    row->addStretch();

    // Refreshing on aboutToShow rebuilds the port menu's items before the menu is drawn.
    connect(NPort, &QMenu::aboutToShow, this, &ConnectionPanel::refreshPorts);
    connect(ComboPort, &QComboBox::currentIndexChanged, this, &ConnectionPanel::ComboPortChange);
    connect(PortItems, &QActionGroup::triggered, this, &ConnectionPanel::NPortClick);
    connect(ComboBaud, &QComboBox::currentIndexChanged, this, &ConnectionPanel::ComboBaudChange);
    connect(BaudItems, &QActionGroup::triggered, this, &ConnectionPanel::N48001Click);
    // The time-out and address announce directly; the combo boxes and the password go through
    // handlers that first update their menu item or tool tip.
    connect(SpinTimer, &QSpinBox::valueChanged, this, &ConnectionPanel::AnnounceSettings);
    connect(SpinAddr, &QSpinBox::valueChanged, this, &ConnectionPanel::AnnounceSettings);
    connect(LabeledPass2, &QLineEdit::textChanged, this, &ConnectionPanel::LabeledPass1Change);
}

platform::PortListInput ConnectionPanel::PortInput() const
{
    platform::PortListInput input;
    input.systemNames = systemPorts();
    input.extraPaths = ports_.extraPorts;
    // The demo entry is appended after the command line's extra paths.
    if (ports_.demo)
        input.extraPaths.append(sim::kDemoPortName);
    input.savedMeter = ports_.savedMeterPort;
    input.savedScanner = ports_.savedScannerPort;
    input.windowsRules = platform::kWindowsPortRules;
    input.probe = platform::ProbePort;
    return input;
}

void ConnectionPanel::listPorts(const PortOptions& ports)
{
    ports_ = ports;
    ShowPorts(platform::BuildPortLists(PortInput()));
}

void ConnectionPanel::refreshPorts()
{
    // The current texts let RebuildPortLists keep the choices made in both boxes.
    ShowPorts(platform::RebuildPortLists(PortInput(), ComboPort->currentText(),
                                         ComboScaner->currentText()));
}

// Takes the lists by value because the demo entry may be dropped from the scanner list.
void ConnectionPanel::ShowPorts(platform::PortLists lists)
{
    // The demonstration meter answers on the meter line only; it is no scanner.
    if (ports_.demo && lists.scannerPorts.endsWith(sim::kDemoPortName)) {
        // Example: the scanner list [ttyS0, demo] with index 1 becomes [ttyS0]. Index 1 is now out
        // of range, so no scanner entry is chosen.
        lists.scannerPorts.removeLast();
        if (lists.scannerIndex >= lists.scannerPorts.size())
            lists.scannerIndex = -1;
    }
    // The choice stays what it was, so nothing is announced.
    {
        const QSignalBlocker blocker(ComboPort);
        ComboPort->clear();
        ComboPort->addItems(lists.meterPorts);
        ComboPort->setCurrentIndex(lists.meterIndex);
    }
    // Deleting a QAction also takes it out of its menu and group, so no stale port item remains
    // before the new ones are added.
    for (QAction* item : PortItems->actions())
        delete item;
    for (const platform::PortMenuItem& entry : lists.menu) {
        QAction* item = NPort->addAction(entry.caption);
        item->setCheckable(true);
        item->setData(entry.tag);
        item->setChecked(entry.checked);
        PortItems->addAction(item);
    }
    // The blocker is held until the method returns, so refilling the scanner box emits no index
    // changes.
    const QSignalBlocker blocker(ComboScaner);
    ComboScaner->clear();
    ComboScaner->addItems(lists.scannerPorts);
    ComboScaner->setCurrentIndex(lists.scannerIndex);
}

LineSettings ConnectionPanel::settings() const
{
    LineSettings settings;
    settings.portText = ComboPort->currentText();
    // The kind is Demo only when the demo entry is offered and the text is exactly its name; any
    // other text means the serial port.
    settings.portKind =
        ports_.demo && settings.portText == sim::kDemoPortName ? PortKind::Demo : PortKind::Serial;
    settings.speedIndex = ComboBaud->currentIndex();
    settings.address = SpinAddr->value();
    settings.timeoutMs = SpinTimer->value();
    settings.accessPassword = LabeledPass2->text();
    return settings;
}

QList<QWidget*> ConnectionPanel::lineFields() const
{
    return {ComboPort, ComboBaud};
}

void ConnectionPanel::AnnounceSettings()
{
    // Each announcement carries every field, read afresh from the widgets.
    emit settingsChanged(settings());
}

void ConnectionPanel::setScannerVisible(bool visible)
{
    PanelScaner->setVisible(visible);
}

void ConnectionPanel::setAddress(int address)
{
    // QSpinBox emits valueChanged only on a real change. So an unchanged address announces
    // nothing, and a new one is announced just as a user's edit would be.
    SpinAddr->setValue(address);
}

void ConnectionPanel::setLinkParameters(int address, int speedIndex)
{
    // Each setter announces its own change, so a new address and a new speed give two
    // announcements, the second carrying both.
    SpinAddr->setValue(address);
    ComboBaud->setCurrentIndex(speedIndex);
}

void ConnectionPanel::setAccessPassword(const QString& text)
{
    LabeledPass2->setText(text);
}

void ConnectionPanel::ComboPortChange()
{
    // Under Windows rules the menu items are tagged with the port number read from the text;
    // otherwise they are tagged with the list position.
    CheckTaggedItem(PortItems, platform::kWindowsPortRules
                                   ? link::PortNumber(ComboPort->currentText())
                                   : ComboPort->currentIndex());
    AnnounceSettings();
}

void ConnectionPanel::NPortClick(QAction* item)
{
    // This keeps the clicked item checked, whatever its own toggle did.
    item->setChecked(true);
    const int tag = item->data().toInt();
    // Example under Windows rules: tag 3 looks up "Com3", matched without regard to case. If no
    // entry matches, the result is -1, which clears the choice. An actual index change then runs
    // ComboPortChange, which rechecks the menu and announces.
    ComboPort->setCurrentIndex(
        platform::kWindowsPortRules
            ? ComboPort->findText(QStringLiteral("Com%1").arg(tag), Qt::MatchFixedString)
            : tag);
}

void ConnectionPanel::ComboBaudChange()
{
    CheckTaggedItem(BaudItems, ComboBaud->currentIndex());
    AnnounceSettings();
}

void ConnectionPanel::N48001Click(QAction* item)
{
    item->setChecked(true);
    {
        // The combo box's signal is blocked and ComboBaudChange is called directly. This way it
        // runs exactly once, even when the clicked speed was already chosen.
        const QSignalBlocker blocker(ComboBaud);
        ComboBaud->setCurrentIndex(item->data().toInt());
    }
    ComboBaudChange();
}

void ConnectionPanel::LabeledPass1Change()
{
    // The hint follows the typed text before the new password is announced.
    LabeledPass2->setToolTip(link::PasswordHint(LabeledPass2->text()));
    AnnounceSettings();
}

} // namespace zr::shell
