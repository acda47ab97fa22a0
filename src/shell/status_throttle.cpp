#include "shell/status_throttle.h"

namespace zr::shell
{

StatusThrottle::StatusThrottle(int panels, QObject* parent)
    : QObject(parent), latest_(panels), shown_(panels)
{
    timer_.setSingleShot(true);
    // A coarse timer may fire a little early, which would show two changes within a period.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &StatusThrottle::Flush);
}

void StatusThrottle::setText(int panel, const QString& text)
{
    latest_[panel] = text;
    if (!sinceShown_.isValid() || sinceShown_.elapsed() >= kPeriodMs)
        Flush();
    else if (!timer_.isActive())
        timer_.start(kPeriodMs);
}

void StatusThrottle::Flush()
{
    timer_.stop();
    for (int i = 0; i < latest_.size(); ++i) {
        if (latest_[i] == shown_[i])
            continue;
        shown_[i] = latest_[i];
        emit textShown(i, shown_[i]);
        sinceShown_.start();
    }
}

} // namespace zr::shell
