#pragma once
// Applies the connection panel's settings to the link and the ports, and connects and
// disconnects the chosen line. No widget: the panel hands each change over as one value.

#include "shell/line_settings.h"

#include <QObject>
#include <optional>

namespace zr::link
{
class MeterLink;
class Port;
} // namespace zr::link

namespace zr::shell
{

class LineController : public QObject
{
    Q_OBJECT
public:
    // `demo` may be null: no demonstration meter is offered, every port text means the serial
    // port. The ports and the link must outlive the controller.
    LineController(link::MeterLink& link, link::Port& serial, link::Port* demo,
                   QObject* parent = nullptr);

    // Passes on what differs from the value applied before, the first value whole: a port is not
    // set up again nor the link told again when only another field changed.
    void apply(const LineSettings& settings);
    // The last value applied.
    const LineSettings& settings() const { return settings_; }
    // The line behind the port text: the demo meter's or the serial port.
    link::Port& chosenPort() const;

    // The tool bar's and the menu's handlers: the link opens or closes the chosen line.
    void ActionConnectExecute();
    void ActionDisconnectExecute();

private:
    link::MeterLink& link_;
    link::Port& serial_;
    link::Port* demo_;
    LineSettings settings_;
    bool applied_ = false;
};

} // namespace zr::shell
