/*
 * Enables and disables the window's actions, the line's fields and menus, and the pages' meter
 * controls as the link's signals arrive. attach connects one handler per signal, and each handler
 * switches only its own controls. One action can be switched by several handlers, in which case
 * the last signal wins.
 */
#include "shell/link_status_controller.h"

#include "link/meter_link.h"
#include "ui/page.h"

#include <QAction>
#include <QWidget>

namespace zr::shell
{

// The pointers in controls_ are used without checks, so each must be set before a signal that
// switches it arrives.
LinkStatusController::LinkStatusController(LinkStatusControls controls, QObject* parent)
    : QObject(parent), controls_(std::move(controls))
{
}

void LinkStatusController::attach(link::MeterLink& link)
{
    using link::MeterLink;
    connect(&link, &MeterLink::meterControlsEnabled, this,
            &LinkStatusController::setMeterControlsEnabled);
    connect(&link, &MeterLink::actionSettingEnabled, this,
            &LinkStatusController::setSettingEnabled);
    connect(&link, &MeterLink::actionFixDbEnabled, this, &LinkStatusController::setFixDbEnabled);
    connect(&link, &MeterLink::actionFindAddressEnabled, this,
            &LinkStatusController::setFindAddressEnabled);
    connect(&link, &MeterLink::connectionChanged, this, &LinkStatusController::setConnected);
    // These lambdas ignore the search signals' arguments. Trying fires for each address, so the
    // stop action stays enabled until the search ends.
    connect(&link, &MeterLink::addressSearchTrying, this, [this] { setSearching(true); });
    connect(&link, &MeterLink::addressSearchEnded, this, [this] { setSearching(false); });
}

void LinkStatusController::setConnected(bool connected)
{
    // Connect and disconnect are switched oppositely, and the line's port and speed stay fixed
    // while connected.
    controls_.connect->setEnabled(!connected);
    controls_.disconnect->setEnabled(connected);
    for (QWidget* field : controls_.lineFields)
        field->setEnabled(!connected);
    for (QAction* menu : controls_.lineMenus)
        menu->setEnabled(!connected);
}

void LinkStatusController::setMeterControlsEnabled(bool enabled)
{
    for (ui::Page* page : controls_.pages)
        page->setMeterControlsEnabled(enabled);
    // ActionSetting is switched here and also by setSettingEnabled, whichever signal comes later.
    for (QAction* action : {controls_.setting, controls_.writeSchedule, controls_.readSchedule})
        action->setEnabled(enabled);
}

void LinkStatusController::setSettingEnabled(bool enabled)
{
    controls_.setting->setEnabled(enabled);
}

void LinkStatusController::setFixDbEnabled(bool enabled)
{
    controls_.fixDb->setEnabled(enabled);
}

void LinkStatusController::setFindAddressEnabled(bool enabled)
{
    controls_.findAddress->setEnabled(enabled);
}

void LinkStatusController::setSearching(bool searching)
{
    controls_.stopSearch->setEnabled(searching);
}

} // namespace zr::shell
