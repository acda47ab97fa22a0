#pragma once
// The meter clock's drift in seconds per day since its last programming, averaged over the
// measurements of the current meter, and the success of a programming judged from it.

#include <QDateTime>
#include <optional>

namespace zr::production
{

class Drift
{
public:
    // Adds one measurement from the meter's time and the computer's time now, when the meter was
    // last programmed more than half a day ago (an invalid date: never); false when none is taken.
    bool Measure(const QDateTime& meter, const QDateTime& now, const QDateTime& lastProgrammed);
    int count() const { return count_; }
    double average() const { return count_ ? sum_ / count_ : 0.0; }
    void reset();

private:
    double sum_ = 0;
    int count_ = 0;
};

// A meter up to 1 s/day fast or 3 s/day slow passes; an empty drift counts as 0.
bool DriftSuccess(std::optional<double> secPerDay);

} // namespace zr::production
