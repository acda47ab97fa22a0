#include "platform/serial_port.h"

#include "platform/line_parity.h"
#include "platform/port_list.h"
#include "platform/port_trouble.h"

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace zr::platform
{

SerialPort::SerialPort(QObject* parent) : link::Port(parent)
{
    port_.setBaudRate(4800);
    connect(&port_, &QSerialPort::readyRead, this, &SerialPort::received);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialPort::ErrorOccurred);
}

bool SerialPort::open(const QString& name)
{
    const QString device = PortOpenName(name);
    device_ = device;
    port_.setPortName(device);
    if (!port_.open(QIODevice::ReadWrite)) {
        openFailure_ =
            PortTroubleText(DiagnosePortFailure(device, port_.error(), port_.errorString()));
        return false;
    }
    openFailure_.clear();
    lost_ = false;
    port_.setDataBits(QSerialPort::Data8);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    // A pseudo-terminal has no modem lines: these fail there and the line works all the same.
    port_.setDataTerminalReady(false);
    modemLines_ = port_.setRequestToSend(true);
    parity_ = link::Parity::Space;
    setParity(parity_);
    return true;
}

bool SerialPort::close()
{
    if (!port_.isOpen())
        return false;
    port_.close();
    return true;
}

// A vanished device keeps its descriptor readable and writable with nothing but errors behind it:
// left open, the port's notifiers fire without pause.
void SerialPort::ErrorOccurred(QSerialPort::SerialPortError error)
{
    const bool unusable = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                          error == QSerialPort::WriteError;
    if (!unusable || !port_.isOpen() || lost_)
        return;
    lost_ = true;
#ifdef Q_OS_WIN
    const int descriptor = -1; // the device is looked at on POSIX only
#else
    const int descriptor = port_.handle();
#endif
    emit lost(PortLossText(DiagnosePortLoss(device_, descriptor, port_.errorString())));
}

bool SerialPort::isOpen() const
{
    return port_.isOpen();
}

bool SerialPort::setBaudRate(int baud)
{
    return port_.setBaudRate(baud);
}

bool SerialPort::setParity(link::Parity parity)
{
    // Remember the request even when the driver refuses it: a pseudo-terminal may report a
    // failure although the setting holds, and the exchange goes by the phase asked for.
    parity_ = parity;
    return port_.isOpen() && ApplyParity(port_, parity);
}

bool SerialPort::assertRts()
{
    // Asked twice per exchange: a port that has no modem lines (a pseudo-terminal, some adapters)
    // said so when it opened, and is not asked again.
    return modemLines_ && port_.setRequestToSend(true);
}

bool SerialPort::write(const QByteArray& bytes)
{
    QByteArray rest = bytes;
#ifndef Q_OS_WIN
    // Straight to the driver while nothing waits in QSerialPort's buffer: its own path switches a
    // write notifier on and off for every chunk, each a wake-up of the event loop, twice per
    // exchange. Whatever the driver does not take (or a failure, which QSerialPort then reports
    // as a loss of the port) goes QSerialPort's way.
    if (port_.bytesToWrite() == 0) {
        const ssize_t sent = ::write(port_.handle(), bytes.constData(), size_t(bytes.size()));
        if (sent == bytes.size())
            return true;
        if (sent > 0)
            rest.remove(0, sent);
    }
#endif
    if (port_.write(rest) != rest.size())
        return false;
    // Hand the bytes to the driver now, before a parity switch can follow; waiting for the
    // write to complete could read and announce input inside this call.
    port_.flush();
    return true;
}

QByteArray SerialPort::readAvailable()
{
    return port_.readAll();
}

bool ProbePort(const QString& name)
{
    SerialPort port;
    const bool usable = port.open(name) && port.write(QByteArray(1, '\0'));
    port.close();
    return usable;
}

} // namespace zr::platform
