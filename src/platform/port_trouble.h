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
    HungUp,       // an open line was closed at its other end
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

// Why an open port became unusable: on POSIX by looking at the device and at its open
// descriptor (-1: none), since Qt's text may be left over from an earlier call (a pseudo-terminal
// whose other end closed reads as an end of file, which sets no error).
PortDiagnosis DiagnosePortLoss(const QString& device, int descriptor, const QString& systemText);
// The reason after "Связь через порт … прервана: ", in Russian, with what to do.
QString PortLossText(const PortDiagnosis& diagnosis);

} // namespace zr::platform
