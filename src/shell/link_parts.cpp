/*
 * Creates the meter line's objects as children of the window and wires them together. The panel's
 * changes feed the line controller, and the link's found address feeds the panel. The window's
 * actions drive connect, disconnect and the address search.
 */
#include "shell/link_parts.h"

#include "link/meter_link.h"
#include "meter/device_state.h"
#include "platform/serial_port.h"
#include "shell/line_controller.h"
#include "shell/window_actions.h"
#include "sim/demo.h"

#include <QAction>

namespace zr::shell
{

LinkParts CreateLinkParts(QObject& window, const ui::Modes& modes, const PortOptions& ports,
                          ConnectionPanel& panel, const WindowActions& actions)
{
    using link::MeterLink;
    LinkParts parts;
    parts.serialPort = new platform::SerialPort(&window);
    if (ports.demo)
        parts.demoPort = sim::CreateDemoPort(&window);
    // The link starts on the serial port; LineController hands it the chosen port at each connect.
    MeterLink* link = parts.link = new MeterLink(*parts.serialPort, &window);
    link->setObjectName(QStringLiteral("MeterLink"));
    link->setMasterMode(modes.master);
    link->setAddressResetOnSilence(modes.production);
    parts.device = new meter::DeviceState(&window);
    parts.device->attach(*link);

    LineController* line = parts.line =
        new LineController(*link, *parts.serialPort, parts.demoPort, &window);
    // Ports are listed before the first apply so that it sees the preselected port. listPorts
    // announces nothing, and this apply runs before settingsChanged is connected, so the first
    // whole value reaches the controller once.
    panel.listPorts(ports);
    line->apply(panel.settings());
    QObject::connect(&panel, &ConnectionPanel::settingsChanged, line, &LineController::apply);
    // A found address goes into SpinAddr; its change is announced and applied back to the link.
    QObject::connect(link, &MeterLink::addressChanged, &panel, &ConnectionPanel::setAddress);
    QObject::connect(actions.ActionConnect, &QAction::triggered, line,
                     &LineController::ActionConnectExecute);
    QObject::connect(actions.ActionDisconnect, &QAction::triggered, line,
                     &LineController::ActionDisconnectExecute);
    QObject::connect(actions.ActionFindAddress, &QAction::triggered, link,
                     &MeterLink::ActionFindAddressExecute);
    QObject::connect(actions.ActionStopSearch, &QAction::triggered, link,
                     &MeterLink::StopAddressSearch);
    return parts;
}

} // namespace zr::shell
