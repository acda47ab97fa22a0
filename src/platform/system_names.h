#pragma once
// The names the production database knows this workstation and its operator by.

#include <QString>

namespace zr::platform
{

// The operating system's name of this computer, unless ZR347_COMPUTER names another.
QString ComputerName();
// The login name of the current user.
QString LoginName();

} // namespace zr::platform
