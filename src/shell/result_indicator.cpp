/*
 * Adds a hidden shape to the tool bar. show colours it, makes it visible and starts a 2000 ms
 * timer, whose timeout hides the shape and emits expired.
 */
#include "shell/result_indicator.h"

#include "shell/indicator_shape.h"

#include <QAction>
#include <QTimer>
#include <QToolBar>

namespace zr::shell
{

ResultIndicator::ResultIndicator(QToolBar& bar, QObject* parent) : QObject(parent)
{
    shape_ = new IndicatorShape(&bar);
    shape_->setObjectName(QStringLiteral("Shape1"));
    item_ = bar.addWidget(shape_);
    item_->setVisible(false);
    // The timer's parent is `parent`, not this object.
    timer_ = new QTimer(parent);
    timer_->setObjectName(QStringLiteral("TimerShape"));
    timer_->setInterval(2000);
    connect(timer_, &QTimer::timeout, this, [this] {
        timer_->stop();
        item_->setVisible(false);
        emit expired();
    });
}

void ResultIndicator::show(bool success)
{
    shape_->SetColor(success ? QColor(0, 255, 0) : QColor(255, 0, 0));
    item_->setVisible(true);
    // start restarts a running timer, so a second show within 2 s keeps the circle up for another
    // full period.
    timer_->start();
}

} // namespace zr::shell
