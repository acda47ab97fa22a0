/*
 * Builds an Excel 97 workbook stream for one table and wraps it in a compound file as the stream
 * "Workbook". The table goes on the first of three sheets, and the other two are empty. Record
 * assembles a record body in little-endian order, and Append frames it with its type and length.
 * Text cells are collected in SharedStrings while the sheets are built. The globals, which hold
 * the string table and the sheet offsets, are written afterwards in two passes.
 */
#include "report/xls_workbook.h"

#include "report/compound_file.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace zr::report
{

namespace
{

constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr int kMaxCellText = 32767;  // UTF-16 code units of a cell's text
constexpr int kMaxRecordData = 8224; // a longer record goes on in CONTINUE records
// Index 15 is the one cell XF, written after the 15 style XFs in Globals.
constexpr quint16 kCellXf = 15;

// Record types.
constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kCodepage = 0x0042;
constexpr quint16 kWindow1 = 0x003D;
constexpr quint16 kDateMode = 0x0022;
constexpr quint16 kFont = 0x0031;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kStyle = 0x0293;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kDimensions = 0x0200;
constexpr quint16 kHeader = 0x0014;
constexpr quint16 kFooter = 0x0015;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kExtSst = 0x00FF;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kWindow2 = 0x023E;

constexpr quint8 kRussianCharset = 204;

const QString kPageFont = QStringLiteral("&\"Times New Roman,Regular\"&12");

class Record
{
public:
    Record& u8(quint8 v)
    {
        data_.append(char(v));
        return *this;
    }
    Record& u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        data_.append(b, 2);
        return *this;
    }
    Record& u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        data_.append(b, 4);
        return *this;
    }
    // Copies the double's bits so the IEEE value is stored unchanged, little-endian.
    Record& f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        char b[8];
        qToLittleEndian(bits, b);
        data_.append(b, 8);
        return *this;
    }
    // UTF-16 code units.
    Record& units(QStringView s)
    {
        for (QChar c : s)
            u16(c.unicode());
        return *this;
    }
    // Characters of a Unicode string, uncompressed (option flags 1).
    Record& chars(const QString& s) { return u8(1).units(s); }
    // The length counts UTF-16 units, in one byte or two, and comes before the flag byte and the
    // characters.
    Record& string8(const QString& s) { return u8(quint8(s.size())).chars(s); }
    Record& string16(const QString& s) { return u16(quint16(s.size())).chars(s); }
    const QByteArray& data() const { return data_; }

private:
    QByteArray data_;
};

// Each record starts with a 4-byte head: the type, then the body length as 16 bits.
void Append(QByteArray& stream, quint16 type, const QByteArray& data)
{
    char head[4];
    qToLittleEndian(type, head);
    qToLittleEndian(quint16(data.size()), head + 2);
    stream.append(head, 4);
    stream.append(data);
}

void Append(QByteArray& stream, quint16 type, const Record& record)
{
    Append(stream, type, record.data());
}

// The texts of the cells, each kept once; a cell refers to its text by index (LABELSST), which
// unlike a LABEL record holds texts longer than 255 characters.
class SharedStrings
{
public:
    // Every call counts as a reference, repeats included, and a new text gets the next index. For
    // example, "A", "B", "A" give 0, 1, 0, with 3 references and 2 texts.
    quint32 Index(const QString& text)
    {
        ++references_;
        const auto [at, added] = index_.try_emplace(text, quint32(texts_.size()));
        if (added)
            texts_.append(text);
        return at->second;
    }

    // The SST record with its CONTINUE records, then the EXTSST record that tells readers where
    // every few texts begin. A text is split between records only after its header and never
    // inside a surrogate pair; its continuation starts with the option flags again.
    void AppendTo(QByteArray& stream) const
    {
        // Each EXTSST bucket holds at least 8 texts; for example, 2000 texts give 2000 / 128 + 1 =
        // 16.
        const int perBucket = std::max(8, int(texts_.size()) / 128 + 1);
        Record ext;
        ext.u16(quint16(perBucket));
        quint16 type = kSst;
        Record data;
        data.u32(references_).u32(quint32(texts_.size()));
        // The first body goes out as SST, and every later one as CONTINUE.
        const auto flush = [&] {
            Append(stream, type, data);
            type = kContinue;
            data = Record();
        };
        const auto room = [&] { return kMaxRecordData - int(data.data().size()); };
        for (qsizetype i = 0; i < texts_.size(); ++i) {
            const QString& text = texts_[i];
            if (room() < 3 + 4) // the header and a character or a surrogate pair
                flush();
            // The bucket records two offsets. The first is the text's absolute offset in the
            // stream: the records already written, the pending record's 4-byte head, and the body
            // so far. The second is its offset within that record, head included.
            if (i % perBucket == 0)
                ext.u32(quint32(stream.size() + 4 + data.data().size()))
                    .u16(quint16(4 + data.data().size()))
                    .u16(0);
            data.u16(quint16(text.size())).u8(1);
            for (qsizetype done = 0;;) {
                // Takes as many units as the room holds. If the cut would leave a high surrogate
                // last, it takes one unit less, so the pair moves whole.
                qsizetype count = std::min<qsizetype>(room() / 2, text.size() - done);
                if (done + count < text.size() && text[done + count - 1].isHighSurrogate())
                    --count;
                data.units(QStringView(text).mid(done, count));
                done += count;
                if (done == text.size())
                    break;
                flush();
                // The continuation's flag byte marks the text as uncompressed again.
                data.u8(1);
            }
        }
        flush();
        Append(stream, kExtSst, ext);
    }

private:
    std::map<QString, quint32> index_;
    QStringList texts_;
    quint32 references_ = 0;
};

Record Bof(quint16 kind)
{
    // The version is 0x0600, and the kind the callers pass is 5 for the globals and 0x10 for a
    // sheet.
    return Record().u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06);
}

Record Font()
{
    return Record()
        .u16(200) // 10 points in twips
        .u16(0)
        .u16(0x7FFF) // automatic colour
        .u16(400)    // regular weight
        .u16(0)
        .u8(0)
        .u8(0)
        .u8(kRussianCharset)
        .u8(0)
        .string8("Arial");
}

Record Xf(bool style)
{
    return Record()
        .u16(0)
        .u16(0)
        .u16(style ? 0xFFF5 : 0x0001) // style XF, or cell XF (locked) whose parent is style 0
        .u8(0x20)                     // bottom aligned
        .u8(0)
        .u8(0)
        .u8(style ? 0xF4 : 0x00)
        .u32(0)
        .u32(0)
        .u16(0x20C0); // pattern colours: system foreground and background
}

QByteArray Globals(const QList<quint32>& sheetOffsets, const QStringList& names,
                   const SharedStrings& strings)
{
    QByteArray s;
    Append(s, kBof, Bof(0x0005));
    Append(s, kCodepage, Record().u16(1200));
    Append(s, kWindow1,
           Record()
               .u16(0x01E0)
               .u16(0x005A)
               .u16(0x3FCF)
               .u16(0x2A4E)
               .u16(0x0038)
               .u16(0)
               .u16(0)
               .u16(1)
               .u16(600));
    Append(s, kDateMode, Record().u16(0));
    for (int i = 0; i < 5; ++i) // index 4 is never referenced, but readers count five
        Append(s, kFont, Font());
    for (int i = 0; i < 15; ++i)
        Append(s, kXf, Xf(true));
    Append(s, kXf, Xf(false));
    Append(s, kStyle, Record().u16(0x8000).u8(0).u8(0xFF)); // "Normal" on style XF 0
    // With an empty list, value(i) gives 0. The record's size stays the same, which the first
    // layout pass relies on.
    for (int i = 0; i < names.size(); ++i)
        Append(s, kBoundSheet, Record().u32(sheetOffsets.value(i)).u8(0).u8(0).string8(names[i]));
    // The table is complete here only because every sheet was built before.
    strings.AppendTo(s);
    Append(s, kEof, Record());
    return s;
}

// Empty text writes no record. A number found by CellNumber becomes a NUMBER record, and anything
// else a LABELSST index.
void Cell(QByteArray& s, int row, int column, const QString& text, const QLocale& locale,
          SharedStrings& strings)
{
    if (text.isEmpty())
        return;
    if (const std::optional<double> number = CellNumber(text, locale)) {
        Append(s, kNumber,
               Record().u16(quint16(row)).u16(quint16(column)).u16(kCellXf).f64(*number));
        return;
    }
    Append(s, kLabelSst,
           Record().u16(quint16(row)).u16(quint16(column)).u16(kCellXf).u32(strings.Index(text)));
}

QByteArray Sheet(bool first, const ReportTable* table, const QLocale& locale,
                 SharedStrings& strings)
{
    QByteArray s;
    Append(s, kBof, Bof(0x0010));
    // Counts the title row, the caption row and the data rows, so 10 data rows give 12. The empty
    // sheets report no rows or columns.
    const int rows = table ? 2 + int(table->rows.size()) : 0;
    const int columns = table ? std::max(1, table->ColumnCount()) : 0;
    Append(s, kDimensions, Record().u32(0).u32(quint32(rows)).u16(0).u16(quint16(columns)).u16(0));
    // &C centres the text, &A is the sheet name and &P the page number.
    Append(s, kHeader, Record().string16("&C" + kPageFont + "&A"));
    Append(s, kFooter, Record().string16("&C" + kPageFont + QStringLiteral("Страница &P")));
    if (table) {
        Cell(s, 0, 0, table->title, locale, strings);
        for (int c = 0; c < table->captions.size(); ++c)
            Cell(s, 1, c, table->captions[c], locale, strings);
        for (int r = 0; r < table->rows.size(); ++r)
            for (int c = 0; c < table->rows[r].size(); ++c)
                Cell(s, r + 2, c, table->rows[r][c], locale, strings);
    }
    Append(s, kWindow2,
           Record().u16(first ? 0x06B6 : 0x00B6).u16(0).u16(0).u32(0x40).u16(0).u16(0).u32(0));
    Append(s, kEof, Record());
    return s;
}

} // namespace

// Parses by the locale's rules with group separators refused, so a text holding one stays text.
// Infinite and NaN results stay text as well.
std::optional<double> CellNumber(const QString& text, const QLocale& locale)
{
    QLocale strict = locale;
    strict.setNumberOptions(strict.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = strict.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QByteArray BuildWorkbookStream(const ReportTable& table, const QLocale& locale)
{
    const QStringList names{QStringLiteral("Лист1"), QStringLiteral("Лист2"),
                            QStringLiteral("Лист3")};
    SharedStrings strings;
    // The sheets come first because building them fills strings, which the globals must hold.
    QList<QByteArray> sheets{Sheet(true, &table, locale, strings),
                             Sheet(false, nullptr, locale, strings),
                             Sheet(false, nullptr, locale, strings)};
    // The globals' size does not depend on the offsets they hold, so lay them out once to learn
    // where the sheets begin.
    const int globalsSize = Globals({}, names, strings).size();
    QList<quint32> offsets;
    // The first sheet starts right after the globals, and each next one after the previous.
    quint32 at = quint32(globalsSize);
    for (const QByteArray& sheet : sheets) {
        offsets.append(at);
        at += quint32(sheet.size());
    }
    QByteArray stream = Globals(offsets, names, strings);
    for (const QByteArray& sheet : sheets)
        stream.append(sheet);
    return stream;
}

bool FitsWorkbook(const ReportTable& table)
{
    // The +2 is the title and caption rows; for example, 65535 data rows need 65537 rows and are
    // refused.
    if (table.rows.size() + 2 > kMaxRows || table.ColumnCount() > kMaxColumns)
        return false;
    // Measures text length in UTF-16 units, the same unit as the limit.
    const auto fits = [](const QString& text) { return text.size() <= kMaxCellText; };
    return fits(table.title) && std::all_of(table.captions.begin(), table.captions.end(), fits) &&
           std::all_of(table.rows.begin(), table.rows.end(), [&](const QStringList& row) {
               return std::all_of(row.begin(), row.end(), fits);
           });
}

std::optional<QByteArray> BuildXlsFile(const ReportTable& table, const QLocale& locale)
{
    // The check runs before building, so an empty result here means the table does not fit or the
    // compound file would pass 1 GB.
    if (!FitsWorkbook(table))
        return std::nullopt;
    return BuildCompoundFile(QStringLiteral("Workbook"), BuildWorkbookStream(table, locale));
}

} // namespace zr::report
