#pragma once
// The connection panel above the tabs: port, speed, address, time-out and access password of the
// meter line, the scanner's port in production mode, and the port and speed menus that mirror the
// two lists. It hands the line's settings over as one value and drives neither link nor port.

#include "platform/port_list.h"
#include "shell/line_settings.h"

#include <QFrame>
#include <QStringList>
#include <functional>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QSpinBox;

namespace zr::shell
{

// What the command line adds to the port lists.
struct PortOptions {
    // Device paths the system does not list (a pseudo-terminal); the first is preselected.
    QStringList extraPorts;
    // An entry for the built-in demonstration meter.
    bool demo = false;
    // The ports kept from the last run (numbers under Windows rules, otherwise names).
    QString savedMeterPort = QStringLiteral("1");
    QString savedScannerPort = QStringLiteral("2");
};

class ConnectionPanel : public QFrame
{
    Q_OBJECT
public:
    // Fills portMenu and speedMenu with their radio items.
    ConnectionPanel(QMenu* portMenu, QMenu* speedMenu, QWidget* parent = nullptr);

    // Fills the port lists and the port menu; the chosen entry's settings are not announced.
    void listPorts(const PortOptions& ports);
    // Lists the ports again, keeping the chosen ones: run each time a port list or the port
    // menu opens, so an adapter plugged in meanwhile is offered.
    void refreshPorts();
    LineSettings settings() const;
    // The port and speed fields, which stay fixed while connected.
    QList<QWidget*> lineFields() const;
    void setScannerVisible(bool visible);

    // What the meter side changed: the address the link found or wrote, the speed and the access
    // password a settings batch wrote. Each change is announced as the user's own would be.
    void setAddress(int address);
    void setLinkParameters(int address, int speedIndex);
    void setAccessPassword(const QString& text);

    // Handlers.
    void ComboPortChange();
    void NPortClick(QAction* item);
    void ComboBaudChange();
    void N48001Click(QAction* item);
    void LabeledPass1Change();

    QMenu* NPort;
    QActionGroup* PortItems;
    QMenu* NBaud;
    QActionGroup* BaudItems;
    QComboBox* ComboPort;
    QComboBox* ComboBaud;
    QSpinBox* SpinAddr;
    QSpinBox* SpinTimer;
    QLineEdit* LabeledPass2;
    QFrame* PanelScaner;
    QComboBox* ComboScaner;
    QCheckBox* CheckScaner;
    // The ports the system lists (tests replace it).
    std::function<QStringList()> systemPorts;

signals:
    // Every change of a field of the meter line, with the whole line's settings.
    void settingsChanged(const LineSettings& settings);

private:
    void AnnounceSettings();
    platform::PortListInput PortInput() const;
    void ShowPorts(platform::PortLists lists);

    PortOptions ports_;
};

} // namespace zr::shell
