// The CSV writer: whatever the cells hold (separators, quotes, line breaks, any character), the
// text parses back, by the rules a spreadsheet program reads it with, into the title line, the
// captions and the rows, each padded to the table's width.

#include "fuzz_target.h"
#include "report/csv_table.h"
#include "table_input.h"

using namespace zr;

namespace
{

// RFC 4180 with ";" between cells and CR LF between lines; a quoted cell doubles its quotes.
QList<QStringList> Parse(const QString& text)
{
    QList<QStringList> lines;
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != u'"') {
                cell += c;
            } else if (i + 1 < text.size() && text[i + 1] == u'"') {
                cell += c;
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == u'"') {
            ZR_FUZZ_CHECK(cell.isEmpty()); // a quote opens a cell or is doubled inside one
            quoted = true;
        } else if (c == u';') {
            cells.append(std::exchange(cell, QString()));
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            cells.append(std::exchange(cell, QString()));
            lines.append(std::exchange(cells, QStringList()));
            ++i;
        } else {
            ZR_FUZZ_CHECK(c != u'\r' && c != u'\n'); // a bare line break is always quoted
            cell += c;
        }
    }
    ZR_FUZZ_CHECK(!quoted && cell.isEmpty() && cells.isEmpty()); // ends with CR LF
    return lines;
}

QStringList Padded(const QStringList& cells, int columns)
{
    QStringList out;
    for (int c = 0; c < columns; ++c)
        out.append(cells.value(c));
    // A line of no cells reads back as one empty cell.
    return columns == 0 ? QStringList{QString()} : out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const report::ReportTable table = fuzz::TableFrom(data, size);
    const QByteArray csv = report::BuildCsv(table);
    ZR_FUZZ_CHECK(csv.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> lines = Parse(QString::fromUtf8(csv.mid(3)));
    const int columns = table.ColumnCount();
    ZR_FUZZ_CHECK(lines.size() == 2 + table.rows.size());
    ZR_FUZZ_CHECK(lines[0] == QStringList{table.title});
    ZR_FUZZ_CHECK(lines[1] == Padded(table.captions, columns));
    for (qsizetype r = 0; r < table.rows.size(); ++r)
        ZR_FUZZ_CHECK(lines[2 + r] == Padded(table.rows[r], columns));
    return 0;
}
