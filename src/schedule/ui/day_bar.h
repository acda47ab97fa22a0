#pragma once
// The current cell's day profile as coloured bands: from each zone's start to the next zone's,
// the lower half in the colour of the zone's tariff and the upper half in that of its limit
// tariff; dark grey before the first zone.

#include <QWidget>

namespace zr::schedule
{

class Schedule;
class TariffColors;

class DayBar : public QWidget
{
    Q_OBJECT
public:
    // Repaints itself when a colour changes; a change of the profile calls update().
    DayBar(const Schedule* schedule, const TariffColors* colors, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintBoxDayPaint();

    const Schedule* schedule_;
    const TariffColors* colors_;
};

} // namespace zr::schedule
