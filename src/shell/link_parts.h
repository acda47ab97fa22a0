#pragma once
// The meter line's objects, children of the window: the serial port, the demonstration meter's
// port (with the demo entry), the link in the modes' master and production behaviour, the
// meter's snapshot, and the line controller that the connection panel and the connect,
// disconnect and find-address actions drive.

#include "shell/connection_panel.h"
#include "ui/page.h"

class QObject;

namespace zr::link
{
class MeterLink;
}

namespace zr::meter
{
class DeviceState;
}

namespace zr::platform
{
class SerialPort;
}

namespace zr::sim
{
class SimPort;
}

namespace zr::shell
{

class LineController;
struct WindowActions;

struct LinkParts {
    platform::SerialPort* serialPort = nullptr;
    sim::SimPort* demoPort = nullptr; // null without the demo entry
    link::MeterLink* link = nullptr;  // objectName MeterLink
    meter::DeviceState* device = nullptr;
    LineController* line = nullptr;
};

LinkParts CreateLinkParts(QObject& window, const ui::Modes& modes, const PortOptions& ports,
                          ConnectionPanel& panel, const WindowActions& actions);

} // namespace zr::shell
