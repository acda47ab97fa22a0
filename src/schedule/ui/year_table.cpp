/*
 * Draws the 12 × 8 year grid on a QTableWidget and turns mouse presses and releases on it into
 * selection calls on the schedule. A delegate hands the painting of each cell back to
 * StringGrid1DrawCell, which colours each data cell from the model's flags. The viewport's event
 * filter takes the mouse events away from the table: a press records the pressed cell and the
 * modifiers, and a release acts on them and emits cellsPicked. Column widths and row heights are
 * recomputed on resize and show so that the sections fill the viewport, and CellAt maps points
 * back with the same arithmetic.
 */
#include "schedule/ui/year_table.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <functional>

namespace zr::schedule
{

namespace
{

// The cells are drawn by the table, which knows the model's flags.
class CellDelegate : public QStyledItemDelegate
{
public:
    using Draw = std::function<void(QPainter&, int, int, const QRect&)>;
    CellDelegate(Draw draw, QObject* parent) : QStyledItemDelegate(parent), draw_(std::move(draw))
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // save and restore keep the pen, brush and render hints set for one cell from carrying
        // over to the next.
        painter->save();
        draw_(*painter, index.column(), index.row(), option.rect);
        painter->restore();
    }

private:
    Draw draw_;
};

const QColor kFixedGrey(230, 230, 230);
const QColor kPaleYellow(255, 255, 230);
const QColor kMediumGrey(160, 160, 164);
const QColor kYellow(255, 255, 0);
const QColor kSkyBlue(166, 202, 240);

// Rows 1 … 8 take these labels in order; rows 6 to 8 (СБ, ВС, ПР) are drawn in red.
const char* const kDayTypeLabels[kDayTypes] = {"ПН", "ВТ", "СР", "ЧТ", "ПТ", "СБ", "ВС", "ПР"};
const char* const kMonthLabels[kMonths] = {"ЯНВ", "ФЕВ", "МАР", "АПР", "МАЙ", "ИЮН",
                                           "ИЮЛ", "АВГ", "СЕН", "ОКТ", "НОЯ", "ДЕК"};

} // namespace

YearTable::YearTable(Schedule* schedule, QWidget* parent) : QFrame(parent), schedule_(schedule)
{
    setObjectName(QStringLiteral("PanelYear"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // 13 columns and 9 rows: the fixed caption column and row, plus 12 months and 8 day types.
    StringGrid1->setColumnCount(13);
    StringGrid1->setRowCount(9);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setShowGrid(false);
    // No edit triggers, no selection and no focus leave the table only as a drawing surface; the
    // selection lives in the model.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont gridFont = StringGrid1->font();
    gridFont.setBold(true);
    gridFont.setPixelSize(18);
    StringGrid1->setFont(gridFont);
    StringGrid1->setMinimumHeight(9 * 14);
    StringGrid1->setFrameShape(QFrame::NoFrame);
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1->setFocusPolicy(Qt::NoFocus);
    // A minimum section size of 1 lets PanelYearCanResize make sections as small as the viewport
    // needs.
    StringGrid1->horizontalHeader()->setMinimumSectionSize(1);
    StringGrid1->verticalHeader()->setMinimumSectionSize(1);
    StringGrid1->setItemDelegate(new CellDelegate(
        [this](QPainter& painter, int column, int row, const QRect& rect) {
            StringGrid1DrawCell(painter, column, row, rect);
        },
        StringGrid1));
    // The filter sits on the viewport because the mouse and resize events arrive there.
    StringGrid1->viewport()->installEventFilter(this);
    layout->addWidget(StringGrid1);
}

QPoint YearTable::CellAt(QPoint point) const
{
    const QSize size = StringGrid1->viewport()->size();
    // max(1, …) keeps the divisor non-zero when the viewport is narrower than 13 or shorter than 9
    // pixels. Example: a width of 400 gives w = 30 and a remainder of 10. x = 45 gives (45 − 10) /
    // 30 = 1, January, and x = 39 gives 29 / 30 = 0, the fixed column.
    const int w = std::max(1, size.width() / 13);
    const int h = std::max(1, size.height() / 9);
    // Integer division truncates toward zero: a point left of or above the first data cell
    // gives 0 or less, the fixed column or row.
    return {(point.x() - size.width() % 13) / w, (point.y() - size.height() % 9) / h};
}

QRect YearTable::CellRect(int column, int row) const
{
    // Uses the table's real section positions and sizes, not the arithmetic of CellAt.
    return {StringGrid1->columnViewportPosition(column), StringGrid1->rowViewportPosition(row),
            StringGrid1->columnWidth(column), StringGrid1->rowHeight(row)};
}

void YearTable::Redraw()
{
    // Only the viewport is repainted; the delegate asks the model for each cell's flags again.
    StringGrid1->viewport()->update();
}

void YearTable::PanelYearCanResize()
{
    const QSize size = StringGrid1->viewport()->size();
    // The remainders of the divisions go to the fixed column and row, so the sections add up
    // exactly to the viewport. Example: a width of 400 makes column 0 40 wide and each month 30
    // wide.
    const int w = size.width() / 13;
    const int h = size.height() / 9;
    StringGrid1->setColumnWidth(0, w + size.width() % 13);
    for (int c = 1; c <= kMonths; ++c)
        StringGrid1->setColumnWidth(c, w);
    StringGrid1->setRowHeight(0, h + size.height() % 9);
    for (int r = 1; r <= kDayTypes; ++r)
        StringGrid1->setRowHeight(r, h);
}

void YearTable::StringGrid1DrawCell(QPainter& painter, int column, int row, const QRect& rect) const
{
    painter.setPen(Qt::NoPen);
    // Fixed captions: grey background and centred text; the corner cell gets an empty text.
    if (column == 0 || row == 0) {
        painter.fillRect(rect, kFixedGrey);
        QString text;
        QColor color = Qt::black;
        if (column == 0 && row >= 1) {
            text = QString::fromUtf8(kDayTypeLabels[row - 1]);
            if (row >= 6)
                color = Qt::red;
        } else if (row == 0 && column >= 1) {
            text = QString::fromUtf8(kMonthLabels[column - 1]);
        }
        painter.setPen(color);
        painter.drawText(rect, Qt::AlignCenter, text);
        return;
    }
    const Cell cell{column, row};
    const CellFlags f = schedule_->flags(cell);
    // Empty cells are medium grey, the others pale yellow. A selected cell overrides this: yellow
    // for the current cell, sky blue for the others.
    QColor base = f.empty ? kMediumGrey : kPaleYellow;
    if (f.selected)
        base = cell == schedule_->current() ? kYellow : kSkyBlue;
    // A cell with zones but flagged noMidnight is split along the diagonal from top right to
    // bottom left. The upper-left triangle is grey and the lower-right one is in the base colour;
    // the pen is still NoPen here.
    if (!f.empty && f.noMidnight) {
        const QPoint tl = rect.topLeft();
        // The +1 on the right and bottom is needed because QRect::right() and bottom() lie one
        // pixel inside the edge; without it a line of pixels would stay unpainted.
        const QPoint tr(rect.right() + 1, rect.top());
        const QPoint bl(rect.left(), rect.bottom() + 1);
        const QPoint br(rect.right() + 1, rect.bottom() + 1);
        painter.setBrush(kMediumGrey);
        painter.drawPolygon(QPolygon({tl, tr, bl}));
        painter.setBrush(base);
        painter.drawPolygon(QPolygon({br, tr, bl}));
    } else {
        painter.fillRect(rect, base);
    }
    if (f.equivalent || f.changed) {
        // The dot's diameter is the cell's smaller side less 16, centred in the cell. Example: a
        // 30 × 20 cell gets a dot 4 pixels wide, and a cell 16 pixels or less gets none. It is red
        // when the cell is changed and black when it is only equivalent.
        const int d = std::min(rect.width(), rect.height()) - 16;
        if (d > 0) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::black);
            painter.setBrush(f.changed ? QColor(Qt::red) : QColor(Qt::black));
            painter.drawEllipse(QRect(rect.center().x() - d / 2, rect.center().y() - d / 2, d, d));
        }
    }
}

bool YearTable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGrid1->viewport()) {
        // A press and a double click both only record the press. Returning true keeps the table
        // from handling them.
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) {
            StringGrid1MouseDown(static_cast<QMouseEvent*>(event));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            StringGrid1MouseUp(static_cast<QMouseEvent*>(event));
            return true;
        }
        // Resize is not consumed: the sections are recomputed and the event still reaches the
        // table.
        if (event->type() == QEvent::Resize)
            PanelYearCanResize();
    }
    return QFrame::eventFilter(watched, event);
}

void YearTable::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The frame's own resize recomputes the sections as well as the viewport's Resize in the
    // filter.
    PanelYearCanResize();
}

void YearTable::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // Recomputed on show too, so the sections match the viewport before the first paint.
    PanelYearCanResize();
}

void YearTable::StringGrid1MouseDown(QMouseEvent* event)
{
    const QPoint at = CellAt(event->position().toPoint());
    const Cell cell{at.x(), at.y()};
    // A press outside the data cells leaves pressed_ at the last valid cell.
    if (cell.valid())
        pressed_ = cell;
    // The modifiers are taken only from a left-button press; other buttons keep those of the last
    // left press.
    if (event->button() == Qt::LeftButton) {
        shift_ = event->modifiers() & Qt::ShiftModifier;
        ctrl_ = event->modifiers() & Qt::ControlModifier;
    }
}

void YearTable::StringGrid1MouseUp(QMouseEvent* event)
{
    const QPoint at = CellAt(event->position().toPoint());
    // A release outside the data cells does nothing, and cellsPicked is not emitted either.
    if (!Cell{at.x(), at.y()}.valid())
        return;
    const Cell current = schedule_->current();
    if (shift_ || ctrl_) {
        // With a modifier held, a click on the current cell itself narrows the selection to that
        // cell. Elsewhere, Ctrl toggles the pressed cell and wins over Shift, and Shift alone
        // spans the rectangle from the current cell to the pressed one. In all these cases the
        // current cell stays.
        if (pressed_ == current)
            schedule_->SelectOnly(pressed_);
        else if (ctrl_)
            schedule_->SetSelected(pressed_, !schedule_->flags(pressed_).selected);
        else
            schedule_->SelectRectangle(current, pressed_);
    } else {
        // A plain click selects the pressed cell alone and makes it current; the cell pressed is
        // used, not the one under the release.
        schedule_->SelectOnly(pressed_);
        schedule_->SetCurrent(pressed_);
    }
    // Emitted after each release in a data cell, even when the selection did not change.
    emit cellsPicked();
}

} // namespace zr::schedule
