#pragma once
// The meter line as the connection panel shows it, handed over as one value.

#include <QString>

namespace zr::shell
{

// Which line stands behind the chosen port text.
enum class PortKind { Serial, Demo };

struct LineSettings {
    QString portText; // ComboPort, as the link opens and names it
    PortKind portKind = PortKind::Serial;
    int speedIndex = 0;     // ComboBaud position; -1: none chosen, the ports keep their speed
    int address = 0;        // SpinAddr, 0..255
    int timeoutMs = 500;    // SpinTimer
    QString accessPassword; // LabeledPass2

    bool operator==(const LineSettings& other) const
    {
        return portText == other.portText && portKind == other.portKind &&
               speedIndex == other.speedIndex && address == other.address &&
               timeoutMs == other.timeoutMs && accessPassword == other.accessPassword;
    }
};

} // namespace zr::shell
