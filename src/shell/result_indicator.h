#pragma once
// The result of a write at the tool bar's end: a green or red circle (Shape1) for 2000 ms
// (TimerShape), then `expired`.

#include <QObject>

class QAction;
class QTimer;
class QToolBar;

namespace zr::shell
{

class IndicatorShape;

class ResultIndicator : public QObject
{
    Q_OBJECT
public:
    ResultIndicator(QToolBar& bar, QObject* parent);

    void show(bool success);
    IndicatorShape* shape() const { return shape_; }
    QTimer* timer() const { return timer_; }

signals:
    // The circle went away.
    void expired();

private:
    IndicatorShape* shape_;
    QAction* item_;
    QTimer* timer_;
};

} // namespace zr::shell
