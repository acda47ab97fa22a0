#include "shell/status_throttle.h"

namespace zr::shell
{

StatusThrottle::StatusThrottle(int panels, QObject* parent)
    : QObject(parent), latest_(panels), shown_(panels)
{
    timer_.setSingleShot(true);
    timer_.setInterval(kPeriodMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (Flush())
            timer_.start();
    });
}

void StatusThrottle::setText(int panel, const QString& text)
{
    latest_[panel] = text;
    if (!timer_.isActive()) {
        Flush();
        timer_.start();
    }
}

bool StatusThrottle::Flush()
{
    bool changed = false;
    for (int i = 0; i < latest_.size(); ++i) {
        if (latest_[i] == shown_[i])
            continue;
        shown_[i] = latest_[i];
        emit textShown(i, shown_[i]);
        changed = true;
    }
    return changed;
}

} // namespace zr::shell
