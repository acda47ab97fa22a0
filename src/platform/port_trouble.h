#pragma once
// Why a serial port would not open, said so that the user knows what to do about it.

#include <QSerialPort>
#include <QString>

namespace zr::platform
{

enum class PortTrouble {
    Unknown,      // none of the below; the system's own text is all there is
    NoDevice,     // no such device, or nothing behind its name
    NoPermission, // the account may not open the device
    Busy,         // another program holds the port
    NotSerial,    // the device is not a serial line
};

struct PortDiagnosis {
    PortTrouble trouble = PortTrouble::Unknown;
    // NoPermission: the group that owns the device (dialout), empty if not known.
    QString group{};
    // The login that would join that group.
    QString user{};
    // Unknown: the system's text.
    QString systemText{};
};

// The second line of the port error message: the reason in Russian and what to do.
QString PortTroubleText(const PortDiagnosis& diagnosis);

// Tells why opening `device` (a path, or a COM name on Windows) failed with Qt's `error`: on
// POSIX by looking at the device itself, where Qt reports a refused device lock, the busy line
// and a denied account alike as a permission error.
PortDiagnosis DiagnosePortFailure(const QString& device, QSerialPort::SerialPortError error,
                                  const QString& systemText);

} // namespace zr::platform
