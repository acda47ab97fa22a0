#pragma once
// Whether another program has a file open for editing, so that replacing it would pull the file
// from under that program (on Linux a rename succeeds whatever the other program does).

#include <QString>

namespace zr::report
{

// True when an office suite's lock file ".~lock.NAME#" lies beside the file, when another
// process holds a lock on it (fcntl or flock), or, on Windows, when it cannot be opened for
// exclusive writing because another program has it open. False for a file that does not exist.
bool FileInUse(const QString& path);

} // namespace zr::report
