#pragma once
// What the link reads from the meter's snapshot when it puts a request on the line: the password
// keys and the current tariff of the idle reading. The snapshot is set at composition; the link
// holds no copies of these values.

#include <QString>
#include <cstdint>

namespace zr::link
{

class MeterValues
{
public:
    virtual ~MeterValues() = default;
    // 0 until the meter has reported its number, and after a display reset.
    virtual uint32_t factoryNumber() const = 0;
    virtual uint32_t runningSeconds() const = 0;
    // The current tariff's number as shown, empty until the clock has been read.
    virtual QString currentTariffText() const = 0;
};

} // namespace zr::link
