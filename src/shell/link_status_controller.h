#pragma once
// Switches the actions and controls that follow the link's state. It receives only what it
// switches, so it runs on bare actions and widgets without a window.

#include <QList>
#include <QObject>

class QAction;
class QWidget;

namespace zr::link
{
class MeterLink;
}

namespace zr::ui
{
class Page;
}

namespace zr::shell
{

struct LinkStatusControls {
    QAction* connect = nullptr;       // ActionConnect
    QAction* disconnect = nullptr;    // ActionDisconnect
    QAction* setting = nullptr;       // ActionSetting
    QAction* fixDb = nullptr;         // ActionFixDb
    QAction* findAddress = nullptr;   // ActionFindAddress
    QAction* writeSchedule = nullptr; // ActionWriteSched
    QAction* readSchedule = nullptr;  // ActionReadSched
    // The line's port and speed (fields and menus): fixed while connected.
    QList<QWidget*> lineFields;
    QList<QAction*> lineMenus;
    // Each page switches its own controls that need an answering meter.
    QList<ui::Page*> pages;
    QAction* stopSearch = nullptr; // ActionStopSearch: on while an address search runs
};

class LinkStatusController : public QObject
{
    Q_OBJECT
public:
    explicit LinkStatusController(LinkStatusControls controls, QObject* parent = nullptr);

    // From now on the controls follow the link's state changes.
    void attach(link::MeterLink& link);

    // One handler per change the link reports; a later change overrides an earlier one that
    // switched the same action.
    void setConnected(bool connected);
    // Every control that needs an answering meter: the write actions and the pages' controls.
    void setMeterControlsEnabled(bool enabled);
    void setSettingEnabled(bool enabled);
    void setFixDbEnabled(bool enabled);
    void setFindAddressEnabled(bool enabled);
    void setSearching(bool searching);

private:
    LinkStatusControls controls_;
};

} // namespace zr::shell
