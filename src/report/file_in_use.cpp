#include "report/file_in_use.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace zr::report
{

namespace
{

// The lock file that LibreOffice and its relatives keep beside a document they have open.
bool OfficeLockFile(const QFileInfo& file)
{
    return QFileInfo::exists(
        file.dir().filePath(QStringLiteral(".~lock.") + file.fileName() + QLatin1Char('#')));
}

#ifdef Q_OS_WIN

bool HeldOpen(const QFileInfo& file)
{
    const QString path = file.absoluteFilePath();
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_WRITE, 0,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION || GetLastError() == ERROR_LOCK_VIOLATION;
    CloseHandle(h);
    return false;
}

#else

bool HeldOpen(const QFileInfo& file)
{
    const int fd = ::open(QFile::encodeName(file.absoluteFilePath()).constData(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct flock range {
    };
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET; // l_start 0, l_len 0: the whole file
    bool held = ::fcntl(fd, F_GETLK, &range) == 0 && range.l_type != F_UNLCK;
    if (!held) {
        // A whole-file flock of another process makes ours fail; ours is let go at once.
        held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (!held)
            ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return held;
}

#endif

} // namespace

bool FileInUse(const QString& path)
{
    const QFileInfo file(path);
    if (OfficeLockFile(file))
        return true;
    return file.exists() && HeldOpen(file);
}

} // namespace zr::report
