#include "print/printers.h"

#include <QPrinterInfo>

namespace zr::print
{

bool PrintersInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

} // namespace zr::print
