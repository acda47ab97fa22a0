#pragma once
// The year table: a cell per month (columns 1 … 12) and day type (rows 1 … 8) under the fixed
// captions, drawn from the model's cell flags. A plain click makes a cell the current one; Shift
// spans a rectangle from the current cell, Ctrl toggles one cell.

#include "schedule/model.h"

#include <QFrame>

class QPainter;
class QTableWidget;

namespace zr::schedule
{

class YearTable : public QFrame
{
    Q_OBJECT
public:
    explicit YearTable(Schedule* schedule, QWidget* parent = nullptr);

    // Cell at a point of the table's viewport: column = month, row = day type; 0 or less for the
    // fixed row or column.
    QPoint CellAt(QPoint point) const;
    // Rectangle of a cell (column, row) in the viewport.
    QRect CellRect(int column, int row) const;
    // Draws the model's flags afresh.
    void Redraw();

    QTableWidget* StringGrid1;

signals:
    // A release in a data cell has changed the model's selection (and, without Shift or Ctrl,
    // its current cell); the editor follows with the profile and the copies.
    void cellsPicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void PanelYearCanResize();
    void StringGrid1DrawCell(QPainter& painter, int column, int row, const QRect& rect) const;
    void StringGrid1MouseDown(QMouseEvent* event);
    void StringGrid1MouseUp(QMouseEvent* event);

    Schedule* schedule_;
    Cell pressed_;
    bool shift_ = false;
    bool ctrl_ = false;
};

} // namespace zr::schedule
