#pragma once
// The parity bit of the bytes sent (MARK for an address, SPACE for a frame), switched with the
// driver's parity check on reception off, so that every byte arrives unchanged whatever its parity
// bit: none dropped, none replaced or marked.

#include "link/port.h"

#include <QSerialPort>

namespace zr::platform
{

bool ApplyParity(QSerialPort& port, link::Parity parity);

} // namespace zr::platform
