/*
 * Accumulates per-measurement drift rates for averaging, and judges a rate against a fixed
 * tolerance.
 */
#include "production/drift.h"

namespace zr::production
{

namespace
{

constexpr double kMsPerDay = 86400000.0;

} // namespace

bool Drift::Measure(const QDateTime& meter, const QDateTime& now, const QDateTime& lastProgrammed)
{
    if (!lastProgrammed.isValid() || !meter.isValid())
        return false;
    // Days since programming, as a fraction.
    const double since = double(lastProgrammed.msecsTo(now)) / kMsPerDay;
    if (!(since > 0.5))
        return false;
    const double ahead = double(now.msecsTo(meter)) / kMsPerDay;
    // Example: a meter 2 s ahead two days after programming gives 2000/86400000/2*86400 = 1 s/day.
    sum_ += ahead / since * 86400.0;
    ++count_;
    return true;
}

void Drift::reset()
{
    sum_ = 0;
    count_ = 0;
}

bool DriftSuccess(std::optional<double> secPerDay)
{
    const double v = secPerDay.value_or(0.0);
    // Both bounds are inclusive.
    return v <= 1.0 && v >= -3.0;
}

} // namespace zr::production
