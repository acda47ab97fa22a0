#include "platform/line_parity.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <termios.h>
#endif

namespace zr::platform
{

namespace
{

[[maybe_unused]] bool QtApplyParity(QSerialPort& port, link::Parity parity)
{
    return port.setParity(parity == link::Parity::Mark ? QSerialPort::MarkParity
                                                       : QSerialPort::SpaceParity);
}

} // namespace

#ifdef Q_OS_WIN

// QSerialPort sets fParity with MARK and SPACE, and rewrites the whole line setting on each change;
// with fErrorChar and fAbortOnError off the byte is still delivered, but the check stays on and
// raises line errors. It is switched off again after every change.
bool ApplyParity(QSerialPort& port, link::Parity parity)
{
    const bool applied = QtApplyParity(port, parity);
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!::GetCommState(port.handle(), &dcb))
        return false;
    dcb.fParity = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    return ::SetCommState(port.handle(), &dcb) != 0 && applied;
}

#else

// With PARENB set the tty layer would check input parity under INPCK: IGNPAR drops a byte in error,
// PARMRK turns it into FF 00 x, and otherwise it arrives as 00. The parity changes twice per
// exchange: where the system has sticky parity (CMSPAR) it is one read and one write of the line
// setting, with the bits QSerialPort would set, instead of QSerialPort's eight calls.
bool ApplyParity(QSerialPort& port, link::Parity parity)
{
#ifdef CMSPAR
    const bool applied = true;
#else
    const bool applied = QtApplyParity(port, parity);
#endif
    termios tio{};
    if (::tcgetattr(port.handle(), &tio) != 0)
        return false;
#ifdef CMSPAR
    tio.c_cflag |= PARENB | CMSPAR;
    if (parity == link::Parity::Mark)
        tio.c_cflag |= PARODD;
    else
        tio.c_cflag &= ~tcflag_t(PARODD);
#endif
    tio.c_iflag &= ~tcflag_t(INPCK | IGNPAR | PARMRK | ISTRIP);
    return ::tcsetattr(port.handle(), TCSANOW, &tio) == 0 && applied;
}

#endif

} // namespace zr::platform
