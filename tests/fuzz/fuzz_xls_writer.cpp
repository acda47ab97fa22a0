// The .xls writer: whatever the table holds, the file is a well-formed compound file (header,
// FAT and DIFAT, directory, the workbook stream's chain) whose stream is an unbroken chain of
// BIFF records: substreams from BOF to EOF, sheets where the globals say, the shared strings
// with their CONTINUE records, and every non-empty cell once, as the number or the text it holds.

#include "fuzz_target.h"
#include "report/xls_workbook.h"
#include "table_input.h"

#include <QSet>
#include <QtEndian>
#include <cstring>
#include <map>

using namespace zr;

namespace
{

// Every sector is 512 bytes. The first 512 bytes of the file are the header, so sector n starts at
// byte (n + 1) * 512.
constexpr int kSector = 512;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;

// The checked little-endian reads below stop the run whenever an offset would reach past the end
// of the buffer.
quint16 U16(const QByteArray& b, qsizetype at)
{
    ZR_FUZZ_CHECK(at >= 0 && at + 2 <= b.size());
    return quint16(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

quint32 U32(const QByteArray& b, qsizetype at)
{
    ZR_FUZZ_CHECK(at >= 0 && at + 4 <= b.size());
    return quint32(U16(b, at)) | quint32(U16(b, at + 2)) << 16;
}

// Sector n must lie wholly inside the file, which means (n + 2) * 512 <= size. For example, sector
// 0 needs a file of at least 1024 bytes and is read from byte 512.
QByteArray SectorAt(const QByteArray& file, quint32 sector)
{
    ZR_FUZZ_CHECK(qint64(sector + 2) * kSector <= file.size());
    return file.mid(qsizetype(sector + 1) * kSector, kSector);
}

// The sectors of a chain, each once, ending with the end-of-chain mark.
QList<quint32> Chain(const QList<quint32>& fat, quint32 start)
{
    QList<quint32> chain;
    QSet<quint32> seen;
    // Any sector that has no FAT entry yields 0xFFFFFFFF. That value fails the bound check on the
    // next step. The seen set stops a chain that loops back on itself.
    for (quint32 s = start; s != kEndOfChain; s = fat.value(s, 0xFFFFFFFF)) {
        ZR_FUZZ_CHECK(s < quint32(fat.size()) && !seen.contains(s));
        seen.insert(s);
        chain.append(s);
    }
    return chain;
}

// The workbook stream of a compound file, checked on the way.
QByteArray WorkbookStream(const QByteArray& file)
{
    ZR_FUZZ_CHECK(file.size() % kSector == 0 && file.size() >= 3 * kSector);
    ZR_FUZZ_CHECK(file.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)));
    ZR_FUZZ_CHECK(U16(file, 26) == 3 && U16(file, 28) == 0xFFFE && U16(file, 30) == 9);
    // The header gives the number of FAT sectors at byte 44. The first 109 of their numbers sit in
    // the header itself, from byte 76 onward.
    const quint32 fatSectors = U32(file, 44);
    QList<quint32> fatList;
    for (int i = 0; i < 109 && quint32(fatList.size()) < fatSectors; ++i)
        fatList.append(U32(file, 76 + 4 * i));
    QSet<quint32> difatSeen;
    // Any further FAT sector numbers come from DIFAT sectors chained from byte 68. Each DIFAT
    // sector holds 127 numbers, and its last four bytes point to the next DIFAT sector. A repeated
    // DIFAT sector, or an early end mark, fails the run.
    for (quint32 d = U32(file, 68); quint32(fatList.size()) < fatSectors;) {
        ZR_FUZZ_CHECK(d != kEndOfChain && !difatSeen.contains(d));
        difatSeen.insert(d);
        const QByteArray sector = SectorAt(file, d);
        for (int i = 0; i < 127 && quint32(fatList.size()) < fatSectors; ++i)
            fatList.append(U32(sector, 4 * i));
        d = U32(sector, 4 * 127);
    }
    ZR_FUZZ_CHECK(quint32(difatSeen.size()) == U32(file, 72));
    QList<quint32> fat;
    for (const quint32 s : fatList) {
        const QByteArray sector = SectorAt(file, s);
        for (int i = 0; i < kSector / 4; ++i)
            fat.append(U32(sector, 4 * i));
    }
    // The FAT must have an entry for every sector after the header. For example, a file of 3 * 512
    // bytes has 2 sectors, and one FAT sector's 128 entries cover them.
    ZR_FUZZ_CHECK(quint64(fat.size()) * kSector >= quint64(file.size() - kSector));
    // FAT sectors must be marked as FAT sectors in the FAT, and DIFAT sectors as DIFAT sectors.
    for (const quint32 s : fatList)
        ZR_FUZZ_CHECK(fat.value(s) == kFatSect);
    for (const quint32 d : difatSeen)
        ZR_FUZZ_CHECK(fat.value(d) == kDifSect);

    QByteArray directory;
    for (const quint32 s : Chain(fat, U32(file, 48)))
        directory += SectorAt(file, s);
    ZR_FUZZ_CHECK(directory.at(66) == 5); // the root
    // The root entry's child field, at byte 76, gives the index of the workbook's 128-byte
    // directory entry.
    const quint32 child = U32(directory, 76);
    ZR_FUZZ_CHECK(qsizetype(child + 1) * 128 <= directory.size());
    const QByteArray entry = directory.mid(qsizetype(child) * 128, 128);
    ZR_FUZZ_CHECK(entry.at(66) == 2);
    // The name's length field, at byte 64, counts bytes including the terminating zero. For
    // example, "Workbook" has 8 units, so 18 bytes, and 18 / 2 - 1 = 8.
    ZR_FUZZ_CHECK(QString::fromUtf16(reinterpret_cast<const char16_t*>(entry.constData()),
                                     U16(entry, 64) / 2 - 1) == QStringLiteral("Workbook"));
    const quint32 size = U32(entry, 120);
    ZR_FUZZ_CHECK(size >= 4096); // in regular sectors: no mini stream
    QByteArray stream;
    for (const quint32 s : Chain(fat, U32(entry, 116)))
        stream += SectorAt(file, s);
    // The chain must cover the stream's declared size with less than one sector to spare. Only the
    // declared bytes are returned.
    ZR_FUZZ_CHECK(quint32(stream.size()) >= size && quint32(stream.size()) - size < kSector);
    return stream.left(size);
}

// The shared strings: the SST record and its CONTINUE records, each continuation of a text
// opening with its option flags again.
QStringList SharedStrings(const QList<QByteArray>& parts)
{
    // The first part's first 8 bytes hold two counts. The string count is the one at byte 4, and
    // strings begin at byte 8.
    int part = 0;
    qsizetype at = 8;
    const quint32 count = U32(parts.value(0), 4);
    QStringList texts;
    for (quint32 i = 0; i < count; ++i) {
        // When the previous string ended exactly at the end of a part, the next string's header
        // starts at byte 0 of the following part.
        if (at == parts[part].size()) {
            ZR_FUZZ_CHECK(++part < parts.size());
            at = 0;
        }
        const QByteArray& p = parts[part];
        int units = U16(p, at);
        ZR_FUZZ_CHECK(at + 3 <= p.size() && p[at + 2] == 1); // uncompressed, nothing more
        at += 3;
        QString text;
        for (;;) {
            const QByteArray& q = parts[part];
            // The loop takes as many whole units as the part still holds. For example, 5 units
            // with 4 bytes left takes 2 units. The remaining 3 units continue after the flag byte
            // of the next part, which is why at is set to 1 there.
            const int take = int(std::min<qsizetype>(units, (q.size() - at) / 2));
            text += QString::fromUtf16(reinterpret_cast<const char16_t*>(q.constData() + at), take);
            at += 2 * take;
            units -= take;
            if (units == 0)
                break;
            ZR_FUZZ_CHECK(++part < parts.size());
            at = 1;
            ZR_FUZZ_CHECK(!parts[part].isEmpty() && parts[part][0] == 1);
        }
        texts.append(text);
    }
    // Every byte of every part must be consumed, so no part may hold more than the counted
    // strings.
    ZR_FUZZ_CHECK(part == parts.size() - 1 && at == parts[part].size());
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const report::ReportTable table = fuzz::TableFrom(data, size);
    const QLocale locale(QLocale::Russian, QLocale::Russia);
    const std::optional<QByteArray> file = report::BuildXlsFile(table, locale);
    // A file is produced exactly when the table fits a workbook, and only then is its structure
    // walked.
    ZR_FUZZ_CHECK(file.has_value() == report::FitsWorkbook(table));
    if (!file)
        return 0;
    const QByteArray stream = WorkbookStream(*file);

    // The record chain.
    QList<qsizetype> bofs;
    QList<quint32> sheetOffsets;
    QList<QByteArray> sst;
    bool inSst = false;
    std::map<std::pair<int, int>, QString> labels;
    std::map<std::pair<int, int>, double> numbers;
    int depth = 0;
    int substreams = 0;
    qsizetype at = 0;
    // The walk stops after four substreams: the globals and three sheets, as the checks after the
    // loop require.
    while (at < stream.size() && substreams < 4) {
        const quint16 type = U16(stream, at);
        const quint16 length = U16(stream, at + 2);
        // A record's body must fit both the 8224-byte limit and the rest of the stream.
        ZR_FUZZ_CHECK(length <= 8224 && at + 4 + length <= stream.size());
        const QByteArray body = stream.mid(at + 4, length);
        // Any record other than a continuation ends the shared strings. A continuation that
        // follows any other record therefore fails the check below it.
        if (type != 0x003C)
            inSst = false;
        switch (type) {
        case 0x0809:
            ZR_FUZZ_CHECK(depth == 0);
            ++depth;
            bofs.append(at);
            break;
        case 0x000A:
            ZR_FUZZ_CHECK(depth == 1);
            --depth;
            ++substreams;
            break;
        case 0x0085:
            sheetOffsets.append(U32(body, 0));
            break;
        case 0x00FC:
            sst = {body};
            inSst = true;
            break;
        case 0x003C:
            ZR_FUZZ_CHECK(inSst);
            sst.append(body);
            break;
        case 0x00FD:
            // The emplace succeeds only for a new row and column, so a text cell written twice
            // fails. The stored value is the cell's shared string index, kept as decimal text and
            // read back with toInt.
            ZR_FUZZ_CHECK(labels.emplace(std::pair{U16(body, 0), U16(body, 2)}, QString()).second);
            labels[{U16(body, 0), U16(body, 2)}] = QString::number(U32(body, 6));
            break;
        case 0x0203: {
            double value;
            const quint64 bits = qFromLittleEndian<quint64>(body.constData() + 6);
            ZR_FUZZ_CHECK(body.size() == 14);
            // The eight little-endian bytes are taken as the raw bits of a double, so the
            // comparison below is exact to the bit.
            std::memcpy(&value, &bits, sizeof value);
            ZR_FUZZ_CHECK(numbers.emplace(std::pair{U16(body, 0), U16(body, 2)}, value).second);
            break;
        }
        default:
            break;
        }
        at += 4 + length;
    }
    // The stream must open with the first substream at byte 0. Every opening record must be
    // matched by a closing one.
    ZR_FUZZ_CHECK(substreams == 4 && depth == 0 && bofs.size() == 4 && bofs[0] == 0);
    ZR_FUZZ_CHECK(stream.mid(at).count('\0') == stream.size() - at); // zero padding only
    ZR_FUZZ_CHECK(sheetOffsets.size() == 3);
    // The globals list three sheet offsets. Each one must be the stream position of the matching
    // sheet substream's opening record.
    for (int i = 0; i < 3; ++i)
        ZR_FUZZ_CHECK(sheetOffsets[i] == bofs[i + 1]);
    const QStringList texts = SharedStrings(sst);

    // Every non-empty cell once, where the table has it.
    qsizetype cells = 0;
    // Empty texts produce no cell. A text that CellNumber reads as a number must be a number cell
    // with exactly that value. Any other text must be a text cell whose shared string index leads
    // back to the same text.
    const auto expect = [&](int row, int column, const QString& text) {
        if (text.isEmpty())
            return;
        ++cells;
        if (const std::optional<double> number = report::CellNumber(text, locale)) {
            const auto found = numbers.find({row, column});
            ZR_FUZZ_CHECK(found != numbers.end() && found->second == *number);
            return;
        }
        const auto found = labels.find({row, column});
        ZR_FUZZ_CHECK(found != labels.end());
        ZR_FUZZ_CHECK(texts.value(found->second.toInt()) == text);
    };
    // The title goes in row 0 and the captions in row 1. Table row r goes in sheet row r + 2.
    expect(0, 0, table.title);
    for (int c = 0; c < table.captions.size(); ++c)
        expect(1, c, table.captions[c]);
    for (int r = 0; r < table.rows.size(); ++r)
        for (int c = 0; c < table.rows[r].size(); ++c)
            expect(r + 2, c, table.rows[r][c]);
    // The cell records written must number exactly the non-empty cells, so no cell exists that the
    // table lacks.
    ZR_FUZZ_CHECK(qsizetype(labels.size() + numbers.size()) == cells);
    return 0;
}
