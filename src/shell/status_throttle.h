#pragma once
// The status panels' texts change about 30 times a second while the meter is polled (the
// exchange counter, the operation's name): faster than anyone reads them, and each change costs
// a repaint. The throttle passes the first change at once and then at most one change per
// panel every 100 ms, always the newest, so what is shown is never more than 100 ms old.
// While changes keep coming, the change that finds a period gone by shows the newest texts; the
// timer only catches a change that no other follows in time, so a steady poll wakes nothing more.

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace zr::shell
{

class StatusThrottle : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 100;

    StatusThrottle(int panels, QObject* parent = nullptr);
    void setText(int panel, const QString& text);

signals:
    void textShown(int panel, const QString& text);

private:
    void Flush();

    QTimer timer_;
    QElapsedTimer sinceShown_;
    QStringList latest_;
    QStringList shown_;
};

} // namespace zr::shell
