#pragma once
// The printers the system offers.

namespace zr::print
{

// At least one printer is installed.
bool PrintersInstalled();

} // namespace zr::print
