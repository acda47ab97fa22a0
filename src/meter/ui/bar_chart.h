#pragma once
// Bar chart of power over time: one green series, flat, no legend, left axis titled "кВт", the
// title above. The same painting serves the screen and the printer.

#include <QDateTime>
#include <QPainter>
#include <QVector>
#include <QWidget>

namespace zr::meter
{

// The value axis: from 0 to `top` in steps of 1, 2 or 5 times a power of ten, at most `maxSteps`
// of them, each label written with the decimals its step needs.
struct ValueAxis {
    double top = 1;
    double step = 1;
    int decimals = 0;
    int steps() const { return int(top / step + 0.5); }
    QString label(int index) const; // in the default locale
};
ValueAxis ValueAxisFor(double highest, int maxSteps = 5);

class BarChart : public QWidget
{
    Q_OBJECT
public:
    struct Bar {
        QDateTime start;
        double value = 0;
        QString label; // under the bar, where there is room
    };

    explicit BarChart(QWidget* parent = nullptr);

    void AddBar(const QDateTime& start, double value, const QString& label = QString());
    void Clear();
    const QVector<Bar>& Bars() const { return bars_; }
    void SetTitle(const QString& title);
    QString Title() const { return title_; }

    // Draws the chart into `area` with the painter's font.
    void Paint(QPainter& painter, const QRect& area) const;

    QSize sizeHint() const override { return {300, 150}; }
    QSize minimumSizeHint() const override { return {120, 80}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVector<Bar> bars_;
    QString title_;
};

} // namespace zr::meter
