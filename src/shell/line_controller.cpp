/*
 * Passes LineSettings values on to the link and the ports, and connects the link over the port
 * that the settings choose.
 */
#include "shell/line_controller.h"

#include "link/line_speed.h"
#include "link/meter_link.h"
#include "link/port.h"

namespace zr::shell
{

LineController::LineController(link::MeterLink& link, link::Port& serial, link::Port* demo,
                               QObject* parent)
    : QObject(parent), link_(link), serial_(serial), demo_(demo)
{
}

void LineController::apply(const LineSettings& settings)
{
    // Until the first apply every field counts as changed, so the link and the ports receive the
    // whole first value.
    const bool all = !applied_;
    const LineSettings before = settings_;
    settings_ = settings;
    applied_ = true;
    if (all || settings.speedIndex != before.speedIndex) {
        // No speed chosen: the ports keep theirs.
        if (const int baud = link::BaudForIndex(settings.speedIndex)) {
            serial_.setBaudRate(baud);
            if (demo_)
                demo_->setBaudRate(baud);
        }
    }
    if (all || settings.address != before.address)
        link_.setAddress(settings.address);
    if (all || settings.timeoutMs != before.timeoutMs)
        link_.setTimeout(settings.timeoutMs);
    if (all || settings.accessPassword != before.accessPassword)
        link_.setAccessPassword(settings.accessPassword);
}

link::Port& LineController::chosenPort() const
{
    // Without a demo port, a Demo kind still falls back to the serial port.
    if (demo_ && settings_.portKind == PortKind::Demo)
        return *demo_;
    return serial_;
}

void LineController::ActionConnectExecute()
{
    // The port is handed to the link at connect time, so a port change while disconnected only
    // updates the stored settings.
    link_.setPort(chosenPort());
    link_.ActionConnectExecute(settings_.portText);
}

void LineController::ActionDisconnectExecute()
{
    link_.ActionDisconnectExecute(settings_.portText);
}

} // namespace zr::shell
