/*
 * Draws a titled power-over-time bar chart whose value axis is chosen by ValueAxisFor and whose
 * time axis spans the bars' half-hours. Bars are held in a list that AddBar appends to and Clear
 * empties, and each change schedules a repaint. paintEvent and any outside caller, such as the
 * print path, both go through Paint, which takes its sizes from the painter's font metrics rather
 * than the widget. Paint works in a fixed order: it picks the axis, measures the widest tick label
 * to set the left margin, draws the title, axes and ticks, then draws the bars and, last, the
 * labels that fit.
 */
#include "meter/ui/bar_chart.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zr::meter
{

namespace
{
const QString kAxisTitle = QStringLiteral("кВт");
// Every bar stands for half an hour.
constexpr qint64 kBarSeconds = 1800;
} // namespace

ValueAxis ValueAxisFor(double highest, int maxSteps)
{
    // A NaN fails `highest > 0`, so empty, zero, negative and non-finite maxima all fall back to
    // an axis from 0 to 1.
    if (!(highest > 0) || !std::isfinite(highest))
        highest = 1;
    // The smallest step of 1, 2 or 5 times a power of ten that needs no more than maxSteps.
    const double rough = highest / std::max(1, maxSteps) * (1 - 1e-9);
    ValueAxis axis;
    // The loop always returns, because the power grows until 5·10^exponent passes rough. Example:
    // highest 7.3 and 5 steps give rough ≈ 1.46, then step 2, top ceil(3.65)·2 = 8, and 4 steps.
    // With highest 0.37, rough is 0.074, giving step 0.1 and 1 decimal.
    for (int exponent = int(std::floor(std::log10(rough)));; ++exponent) {
        const double power = std::pow(10.0, exponent);
        for (const int mantissa : {1, 2, 5}) {
            if (mantissa * power >= rough) {
                axis.step = mantissa * power;
                axis.decimals = std::max(0, -exponent);
                axis.top = std::ceil(highest / axis.step * (1 - 1e-9)) * axis.step;
                return axis;
            }
        }
    }
}

QString ValueAxis::label(int index) const
{
    return QLocale().toString(index * step, 'f', decimals);
}

BarChart::BarChart(QWidget* parent) : QWidget(parent)
{
    // The widget paints its own Base-role background, so the chart sits on the palette's base
    // colour and not on the window colour.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void BarChart::AddBar(const QDateTime& start, double value, const QString& label)
{
    bars_.append({start, value, label});
    update();
}

void BarChart::Clear()
{
    bars_.clear();
    update();
}

void BarChart::SetTitle(const QString& title)
{
    title_ = title;
    update();
}

void BarChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    // The widget's font and text colour are set here so that Paint itself stays free of widget
    // state and can draw with a printer's painter.
    painter.setPen(palette().color(QPalette::Text));
    Paint(painter, rect());
}

void BarChart::Paint(QPainter& painter, const QRect& area) const
{
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.height();
    const int gap = std::max(2, line / 4);

    double highest = 0;
    for (const Bar& bar : bars_)
        highest = std::max(highest, bar.value);
    // Room for one tick label per line of text at most, and never more than five steps.
    const int rough = std::max(1, (area.height() - 2 * line) / (2 * line));
    const ValueAxis axis = ValueAxisFor(highest, std::min(5, rough));
    const double top = axis.top;
    int labelWidth = 0;
    for (int i = 0; i <= axis.steps(); ++i)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(axis.label(i)));

    // The left margin holds, in order, the rotated axis title (one line tall), a gap, the
    // right-aligned tick labels and another gap.
    const int left = area.left() + line + gap + labelWidth + gap;
    const QRect plot(left, area.top() + line + 2 * gap, area.right() - left - 2 * gap,
                     area.height() - 2 * line - 4 * gap);
    // When the area is too small, nothing is drawn at all, not even the title.
    if (plot.width() <= 0 || plot.height() <= 0)
        return;

    painter.drawText(QRect(area.left(), area.top(), area.width(), line + gap), Qt::AlignCenter,
                     title_);
    painter.save();
    // The origin moves to the left edge at the plot's middle. After the −90° turn, the axis title
    // reads bottom to top, centred on the plot's height.
    painter.translate(area.left() + gap / 2, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-plot.height() / 2, 0, plot.height(), line), Qt::AlignCenter,
                     kAxisTitle);
    painter.restore();
    const QRect valueColumn(area.left() + line + gap, 0, labelWidth, line);
    for (int i = 0; i <= axis.steps(); ++i) {
        // Ticks are placed in proportion to top, so the last tick (i = steps) lands on the plot's
        // top edge.
        const int y = plot.bottom() - int(std::lround(i * axis.step / top * plot.height()));
        painter.drawText(valueColumn.translated(0, y - line / 2), Qt::AlignRight | Qt::AlignVCenter,
                         axis.label(i));
        painter.drawLine(plot.left() - gap / 2, y, plot.left(), y);
    }
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());

    if (bars_.isEmpty())
        return;
    // The time axis runs from the earliest start to the end of the latest bar's half-hour.
    auto [first, last] = std::minmax_element(
        bars_.begin(), bars_.end(), [](const Bar& a, const Bar& b) { return a.start < b.start; });
    const qint64 from = first->start.toSecsSinceEpoch();
    // Example: bars from 00:00 to 23:30 span 84600 + 1800 = 86400 s. On a 480 px plot that is
    // 1/180 px per second, so each bar is 10 − 2 = 8 px wide.
    const qint64 span = last->start.toSecsSinceEpoch() + kBarSeconds - from;
    const double scale = plot.width() / double(span);
    const double barWidth = std::max(1.0, kBarSeconds * scale - 2);
    const QPen textPen = painter.pen();
    painter.setPen(Qt::darkGreen);
    painter.setBrush(Qt::green);
    for (const Bar& bar : bars_) {
        const double x = plot.left() + (bar.start.toSecsSinceEpoch() - from) * scale;
        // Negative values draw as zero-height bars. top is never below the highest value, so no
        // bar rises above the plot.
        const double h = std::max(0.0, bar.value) / top * plot.height();
        painter.drawRect(QRectF(x + 1, plot.bottom() - h, barWidth, h));
    }
    // Labels left to right, each only where it clears the one before.
    painter.setPen(textPen);
    int freeFrom = plot.left();
    // Labels are taken in the order the bars were added. One is skipped when it is empty, starts
    // before the end of the last label drawn plus two spaces, or would run past the right edge.
    for (const Bar& bar : bars_) {
        const int width = metrics.horizontalAdvance(bar.label);
        const int x = plot.left() + int((bar.start.toSecsSinceEpoch() - from) * scale);
        if (bar.label.isEmpty() || x < freeFrom || x + width > area.right())
            continue;
        painter.drawText(QRect(x, plot.bottom() + gap, width, line), Qt::AlignLeft, bar.label);
        freeFrom = x + width + metrics.horizontalAdvance(QLatin1Char(' ')) * 2;
    }
}

} // namespace zr::meter
