/*
 * Paints the current cell's day profile. The bar is filled dark grey first, and then each zone in
 * profile order fills from its start x to the right edge, so each later zone covers the earlier
 * ones from its own start. The upper half gets the limit tariff's colour and the lower half the
 * tariff's, taken from TariffColors.
 */
#include "schedule/ui/day_bar.h"

#include "schedule/model.h"
#include "schedule/ui/tariff_colors.h"

#include <QPainter>

namespace zr::schedule
{

namespace
{

const QColor kDarkGrey(128, 128, 128);

bool IsTariff(int tariff)
{
    return tariff >= 1 && tariff <= kTariffs;
}

} // namespace

DayBar::DayBar(const Schedule* schedule, const TariffColors* colors, QWidget* parent)
    : QWidget(parent), schedule_(schedule), colors_(colors)
{
    setObjectName(QStringLiteral("PaintBoxDay"));
    setFixedHeight(24);
    connect(colors, &TariffColors::changed, this, qOverload<>(&QWidget::update));
}

void DayBar::paintEvent(QPaintEvent*)
{
    PaintBoxDayPaint();
}

void DayBar::PaintBoxDayPaint()
{
    QPainter painter(this);
    const int half = height() / 2;
    painter.fillRect(0, 0, width(), height(), kDarkGrey);
    // In time order, each zone painting over the earlier ones from its own start to the end.
    for (const Zone& zone : schedule_->profile(schedule_->current())) {
        // Minutes are scaled over 1439, so 23:59 lands at the right edge. At width 1440, 12:00
        // (720) gives 1036800 / 1439 = 720.
        const int x = width() * MinuteOfDay(zone.time) / 1439;
        painter.fillRect(x, 0, width() - x, half,
                         IsTariff(zone.limitTariff) ? colors_->color(zone.limitTariff) : kDarkGrey);
        // A tariff outside 1..8 leaves the lower half as the earlier zones painted it.
        if (IsTariff(zone.tariff))
            painter.fillRect(x, half, width() - x, height() - half, colors_->color(zone.tariff));
    }
}

} // namespace zr::schedule
