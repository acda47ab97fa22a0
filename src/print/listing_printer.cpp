/*
 * Prints a report table as a ruled listing. PrintListing measures each column in bold 10-point
 * text, may switch the printer to landscape, widens a narrow table, and hands the widths to
 * Listing, which paints every page through one QPainter. Listing centres the table between left_
 * and right_, draws the date and title on the first page, and repeats the header row on every
 * page. A continuation page starts with its page number and the title instead. Rows are placed by
 * a running bottom edge, and a row that would pass the page height first closes the table with a
 * rule and starts a new page.
 */
#include "print/listing_printer.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <numeric>

namespace zr::print
{

namespace
{

constexpr int kCellMargin = 16; // added to the widest text of a column
constexpr int kTextInset = 8;   // between a right-aligned text and its column's end
// Left offset of the first page's date line, in device pixels.
constexpr int kDateX = 10;

// Every listing font shares one family and differs only in size, weight and underline, so the bold
// metrics measured in PrintListing match what Cells draws.
QFont ListingFont(int pointSize, bool bold = false, bool underline = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(pointSize);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

// Counts the one-pixel rules as well: the leading 1 is the left rule, and each column adds its
// width plus its right rule. Example: widths {40, 60} give 1 + 41 + 61 = 103.
int TableWidth(const QList<int>& widths)
{
    return std::accumulate(widths.begin(), widths.end(), 1,
                           [](int sum, int width) { return sum + width + 1; });
}

class Listing
{
public:
    Listing(QPrinter& printer, const report::ReportTable& table, const QList<int>& widths)
        : printer_(printer), table_(table), widths_(widths)
    {
        pageWidth_ = printer.width();
        pageHeight_ = printer.height();
        const int total = TableWidth(widths);
        // Integer halves centre the table. Example: a page 1000 wide and a total of 103 give left_
        // 448 and right_ 551.
        left_ = (pageWidth_ - total) / 2;
        right_ = (pageWidth_ + total) / 2;
    }

    bool Print(const QDateTime& printedAt)
    {
        // When the printer cannot be started, nothing is drawn and false is returned.
        if (!painter_.begin(&printer_))
            return false;
        // A zero-width pen draws cosmetic one-pixel rules whatever the device resolution.
        painter_.setPen(QPen(Qt::black, 0));

        painter_.setFont(ListingFont(8, false, true));
        const QString date = ListingDateText(printedAt);
        painter_.drawText(QPoint(kDateX, painter_.fontMetrics().ascent()), date);
        // The date is drawn at its ascent so that its top touches the page top. The title starts
        // one and a half underlined-font lines down.
        int y = 3 * painter_.fontMetrics().height() / 2;
        y = Title(y);
        painter_.setFont(ListingFont(10));
        // Rows are 6/5 of the regular font's line height. HeaderRow already needs this value, so
        // it must be set before the first header.
        rowHeight_ = 6 * painter_.fontMetrics().height() / 5;

        int bottom = HeaderRow(y);
        int page = 1;
        for (const QStringList& row : table_.rows) {
            // The test uses the row's bottom edge. The open row's top rule is drawn first, so the
            // last row on the page is closed.
            if (bottom + rowHeight_ > pageHeight_) {
                HorizontalLine(bottom);
                // If newPage fails, the remaining rows are dropped, but the closing rule and end
                // still run.
                if (!printer_.newPage())
                    break;
                ++page;
                bottom = HeaderRow(ContinuationHead(page));
            }
            // Each row draws its own top rule, which coincides with the bottom edge of the row
            // above or of the header.
            HorizontalLine(bottom);
            Cells(row, bottom, false);
            // The right rule is drawn here because Cells draws only each column's left rule.
            painter_.drawLine(right_, bottom, right_, bottom + rowHeight_);
            bottom += rowHeight_;
        }
        HorizontalLine(bottom);
        // The result of end, which finishes the single print job, is the return value.
        return painter_.end();
    }

private:
    // Draws the title in bold 11-point, centred across the whole page width at y, and returns y
    // below it plus half a line. An empty title takes no space and leaves the font unchanged.
    int Title(int y)
    {
        if (table_.title.isEmpty())
            return y;
        painter_.setFont(ListingFont(11, true));
        const int height = painter_.fontMetrics().height();
        painter_.drawText(QRect(0, y, pageWidth_, height), Qt::AlignHCenter | Qt::AlignTop,
                          table_.title);
        return y + 3 * height / 2;
    }

    // The band of a continuation page holds its number, centred; returns the top of the title.
    int ContinuationHead(int page)
    {
        painter_.setFont(ListingFont(10));
        const QString number = QStringLiteral("- %1 -").arg(page);
        // The number sits a twentieth of the page width below the top of the page.
        const int top = pageWidth_ / 20;
        const int height = painter_.fontMetrics().height();
        painter_.drawText(QRect(0, top, pageWidth_, height), Qt::AlignHCenter | Qt::AlignTop,
                          number);
        const int y = Title(top + 3 * height / 2);
        // Title leaves its bold font set, so the regular font is restored for the rows.
        painter_.setFont(ListingFont(10));
        return y;
    }

    // Draws the captions in bold together with the right rule and the top rule, and returns the
    // row's bottom, where the first body row begins.
    int HeaderRow(int top)
    {
        Cells(table_.captions, top, true);
        painter_.drawLine(right_, top, right_, top + rowHeight_);
        HorizontalLine(top);
        return top + rowHeight_;
    }

    // Draws each column's left rule and its text right-aligned kTextInset before the column's end.
    // The last column ends at right_ instead, which absorbs the centring's rounding. A missing
    // cell prints as empty text, and cells beyond widths_ are ignored. Text is centred vertically
    // in the row, and TextDontClip lets overlong text spill past its box. Example: x 448 with
    // width 40 gives a text box from 448 to 480.
    void Cells(const QStringList& cells, int top, bool bold)
    {
        painter_.setFont(ListingFont(10, bold));
        const int height = painter_.fontMetrics().height();
        int x = left_;
        for (int c = 0; c < widths_.size(); ++c) {
            painter_.drawLine(x, top, x, top + rowHeight_);
            const int end = (c + 1 == widths_.size() ? right_ : x + widths_[c]) - kTextInset;
            painter_.drawText(QRect(x, top + (rowHeight_ - height) / 2, end - x, height),
                              Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip, cells.value(c));
            // The extra 1 steps over the one-pixel rule, as TableWidth counts it.
            x += widths_[c] + 1;
        }
        painter_.setFont(ListingFont(10));
    }

    void HorizontalLine(int y) { painter_.drawLine(left_, y, right_, y); }

    QPrinter& printer_;
    const report::ReportTable& table_;
    const QList<int>& widths_;
    QPainter painter_;
    int pageWidth_ = 0;
    int pageHeight_ = 0;
    int left_ = 0;
    int right_ = 0;
    int rowHeight_ = 0;
};

} // namespace

// Month names always come from the fixed locale, whatever the system's own locale is.
QString ListingDateText(const QDateTime& printedAt)
{
    return QLocale(QLocale::Russian).toString(printedAt, QStringLiteral("d MMMM yyyy г. hh:mm:ss"));
}

bool PrintListing(QPrinter& printer, const report::ReportTable& table, const QDateTime& printedAt)
{
    // Metrics are taken on the printer as paint device, so widths are in its pixels, the units
    // Listing draws in. Bold is used for every cell, so regular body text fits too.
    const QFontMetrics metrics(ListingFont(10, true), &printer);
    // ColumnCount decides how many columns there are. A column with no text at all is still
    // kCellMargin wide.
    QList<int> widths(table.ColumnCount(), 0);
    for (int c = 0; c < widths.size(); ++c) {
        int widest = metrics.horizontalAdvance(table.captions.value(c));
        for (int r = 0; r < table.rows.size(); ++r)
            widest = std::max(widest, metrics.horizontalAdvance(table.Cell(r, c)));
        widths[c] = widest + kCellMargin;
    }
    // Orientation changes only when the portrait width cannot hold the table. The widths are not
    // measured again afterwards.
    if (printer.width() < TableWidth(widths))
        printer.setPageOrientation(QPageLayout::Landscape);
    // Every column is at least kCellMargin wide, so each step widens the table.
    while (!widths.isEmpty() && TableWidth(widths) < printer.width() * 4 / 5)
        for (int& width : widths)
            width = width * 6 / 5;
    // Listing reads the printer's width and height after any orientation change made above.
    return Listing(printer, table, widths).Print(printedAt);
}

} // namespace zr::print
