/*
 * Turns a failed open or a lost line into a PortDiagnosis, and that diagnosis into Russian text
 * for the user. DiagnosePortFailure and DiagnosePortLoss set the trouble kind and keep Qt's error
 * text as systemText. On Windows a failure is classified from Qt's error code alone and a loss is
 * not examined; on POSIX both functions stat the device, open or poll it and read errno.
 * PortTroubleText and PortLossText map the kind to advice, and fall back to systemText when the
 * kind carries no advice of its own.
 */
#include "platform/port_trouble.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zr::platform
{

#ifndef Q_OS_WIN
namespace
{

QByteArray DevicePath(const QString& device)
{
    // A bare name such as ttyUSB0 becomes /dev/ttyUSB0, an absolute path is kept as it is, and
    // encodeName gives the bytes the system calls take.
    return QFile::encodeName(
        device.startsWith(QLatin1Char('/')) ? device : QStringLiteral("/dev/") + device);
}

} // namespace
#endif

QString PortTroubleText(const PortDiagnosis& diagnosis)
{
    switch (diagnosis.trouble) {
    case PortTrouble::NoDevice:
        return QStringLiteral("Такого устройства нет: проверьте, что преобразователь подключен к "
                              "компьютеру, и выберите порт из списка.");
    case PortTrouble::NoPermission:
        // Without the owning group no usermod command can be suggested, so the text asks for an
        // administrator instead.
        if (diagnosis.group.isEmpty())
            return QStringLiteral("Нет прав на этот порт: попросите администратора дать вашей "
                                  "учетной записи доступ к устройству.");
        // An unknown login is replaced by a placeholder for the user to fill in.
        return QStringLiteral("Нет прав на этот порт: учетная запись не входит в группу «%1», "
                              "которой принадлежит устройство. Добавьте ее в группу "
                              "(sudo usermod -aG %1 %2) и войдите в систему заново.")
            .arg(diagnosis.group,
                 diagnosis.user.isEmpty() ? QStringLiteral("ИМЯ") : diagnosis.user);
    case PortTrouble::Busy:
        return QStringLiteral("Порт занят другой программой: закройте ее и подключитесь снова.");
    case PortTrouble::NotSerial:
        return QStringLiteral("Это устройство не последовательный порт: выберите другой порт.");
    case PortTrouble::HungUp:
    // HungUp has advice only in PortLossText; here it falls through with Unknown to the system's
    // text.
    case PortTrouble::Unknown:
        break;
    }
    // Returns an empty string rather than a bare "Причина: " when there is no system text.
    if (diagnosis.systemText.isEmpty())
        return {};
    return QStringLiteral("Причина: ") + diagnosis.systemText;
}

PortDiagnosis DiagnosePortFailure(const QString& device, QSerialPort::SerialPortError error,
                                  const QString& systemText)
{
    PortDiagnosis diagnosis;
    diagnosis.systemText = systemText;
#ifdef Q_OS_WIN
    Q_UNUSED(device);
    // Windows refuses a COM port that another program has open as access denied.
    if (error == QSerialPort::PermissionError)
        diagnosis.trouble = PortTrouble::Busy;
    else if (error == QSerialPort::DeviceNotFoundError)
        diagnosis.trouble = PortTrouble::NoDevice;
#else
    const QByteArray path = DevicePath(device);
    struct stat info;
    // A stat failure other than a missing path leaves the trouble Unknown, with only Qt's text to
    // show.
    if (::stat(path.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            diagnosis.trouble = PortTrouble::NoDevice;
        return diagnosis;
    }
    // A look of our own: the error Qt saw is gone by now. Opening a line that another program
    // has open does not hang it up when closed again.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        case EACCES:
        case EPERM:
            diagnosis.trouble = PortTrouble::NoPermission;
            if (const group* owner = ::getgrgid(info.st_gid))
                diagnosis.group = QString::fromLocal8Bit(owner->gr_name);
            // The account refused is the effective one, whatever USER says after su or sudo.
            if (const passwd* account = ::getpwuid(::geteuid()))
                diagnosis.user = QString::fromLocal8Bit(account->pw_name);
            break;
        case EBUSY:
            diagnosis.trouble = PortTrouble::Busy;
            break;
        case ENXIO:
        case ENODEV:
        case ENOENT:
        case EIO: // a serial device node without its hardware
            diagnosis.trouble = PortTrouble::NoDevice;
            break;
        // Any other errno leaves the trouble Unknown, so Qt's text is all that is shown.
        default:
            break;
        }
        return diagnosis;
    }
    // isatty is asked before the descriptor is closed. A device that opens but is not a terminal
    // is reported as NotSerial, whatever error Qt saw.
    const bool terminal = ::isatty(fd);
    ::close(fd);
    if (!terminal)
        diagnosis.trouble = PortTrouble::NotSerial;
    else if (error == QSerialPort::PermissionError)
        diagnosis.trouble = PortTrouble::Busy; // another program's lock file
#endif
    return diagnosis;
}

PortDiagnosis DiagnosePortLoss(const QString& device, int descriptor, const QString& systemText)
{
    PortDiagnosis diagnosis;
    diagnosis.systemText = systemText;
#ifdef Q_OS_WIN
    Q_UNUSED(device);
    Q_UNUSED(descriptor);
#else
    struct stat info;
    // Only a missing path settles the cause here; any other stat failure goes on to the checks on
    // the descriptor.
    if (::stat(DevicePath(device).constData(), &info) != 0 &&
        (errno == ENOENT || errno == ENOTDIR)) {
        diagnosis.trouble = PortTrouble::NoDevice;
        return diagnosis;
    }
    const int fd = descriptor;
    if (fd < 0)
        return diagnosis;
    pollfd line{fd, POLLIN, 0};
    // A zero timeout only samples the current state without waiting, and POLLHUP means the other
    // end has closed.
    if (::poll(&line, 1, 0) > 0 && (line.revents & POLLHUP)) {
        diagnosis.trouble = PortTrouble::HungUp;
        return diagnosis;
    }
    // The line's own word now; a pseudo-terminal has no modem lines to ask for.
    int bits = 0;
    // ENOTTY and EINVAL come from lines without modem control, so in those cases Qt's text is
    // kept. Any other failure replaces that possibly stale text with the current errno text.
    if (::ioctl(fd, TIOCMGET, &bits) != 0 && errno != ENOTTY && errno != EINVAL)
        diagnosis.systemText = QString::fromLocal8Bit(std::strerror(errno));
#endif
    return diagnosis;
}

QString PortLossText(const PortDiagnosis& diagnosis)
{
    switch (diagnosis.trouble) {
    case PortTrouble::NoDevice:
        return QStringLiteral("устройство отключено от компьютера. Подключите преобразователь "
                              "и установите связь снова.");
    case PortTrouble::HungUp:
        return QStringLiteral("линия закрыта на другом конце (преобразователь отключен или "
                              "программа, обслуживающая порт, завершилась). Установите связь "
                              "снова, когда линия появится.");
    // NotSerial, Busy, NoPermission and Unknown all get the generic line-error text.
    default:
        break;
    }
    // An Unknown loss whose systemText is "Input/output error" reads "ошибка линии (Input/output
    // error). Установите связь снова.".
    return QStringLiteral("ошибка линии (%1). Установите связь снова.")
        .arg(diagnosis.systemText.isEmpty() ? QStringLiteral("причина неизвестна")
                                            : diagnosis.systemText);
}

} // namespace zr::platform
