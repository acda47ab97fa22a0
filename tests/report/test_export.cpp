/*
 * Checks the report export. ExportTable writes a ReportTable as an XLS workbook or a CSV file, and
 * each workbook is read back by an independent Python reader (xlrd's cell types and container
 * code) and, when it is installed, by LibreOffice. The fixtures build tables that reach the
 * format's limits: texts of up to 32767 characters that contain surrogate pairs, a sheet of 65536
 * rows, and a container that needs DIFAT sectors. Other tests check which texts CellNumber takes
 * for numbers, how CSV quotes its fields, and that a refused, unwritable or held target keeps its
 * previous file with no temporary file left beside it. ReadBack, Cell and Contents are the shared
 * helpers, and Locked keeps a target unwritable for one scope.
 */
#include "report/compound_file.h"
#include "report/csv_table.h"
#include "report/file_in_use.h"
#include "report/table_export.h"
#include "report/xls_workbook.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace zr::report;

namespace
{

// With this locale "1234,567" is a number, while "1.5" and "1 234,5" stay text (see
// cellNumber_data).
const QLocale kRussian(QLocale::Russian);

// xlrd's cell types.
constexpr int kEmpty = 0;
constexpr int kText = 1;
constexpr int kNumber = 2;

// Rows 1 and 2 have cells that become numbers. Row 2 has only four cells and empty date and time
// cells. In row 3, "1 234,5" (group separator) and "1A" stay text.
ReportTable Journal()
{
    ReportTable table;
    table.title = "Счетчик № 123, Журнал потребления";
    table.captions = {"№", "Дата", "Время", "Показание, кВт·ч", "Статус"};
    table.rows = {{"1", "09.12.26", "12:30:15", "1234,567", "Включение питания"},
                  {"2", "", "", "-0,5"},
                  {"3", "31.01.27", "00:00:00", "1 234,5", "1A"}};
    return table;
}

// Texts up to the 32767 characters a cell holds; the first one's split into a CONTINUE record
// would fall inside a surrogate pair.
ReportTable LongCells()
{
    // The emoji lies outside the BMP, so it takes two UTF-16 units, a surrogate pair. "б" + 16383
    // of them is 32767 units, exactly a cell's limit.
    const QString smile = QStringLiteral("😀");
    ReportTable table;
    table.rows = {
        {"a" + smile.repeated(3000), QString(256, u'ж')},
        {QString(255, u'я'), "б" + smile.repeated(16383)},
        {"1234,5", QString(32767, u'Ш')},
        {"x", smile.repeated(4) + QString(20000, u'Ё') + "конец"},
    };
    return table;
}

// 65536 sheet rows with the title and captions: more than a FAT listed in the header covers.
ReportTable FullSheet()
{
    // 65534 data rows plus the title and the captions give 65536 sheet rows. One more row is
    // refused (tooLargeForWorkbook).
    ReportTable table;
    table.title = "Получасовки";
    table.captions = {"№", "A", "B", "C", "D", "E", "F", "Время"};
    for (int i = 0; i < 65534; ++i) {
        QStringList row{QString::number(i + 1)};
        for (int c = 1; c < 7; ++c)
            row << QString::number(i * 0.5 + c, 'f', 1).replace('.', ',');
        // Hours run from i/2 mod 24 and minutes alternate between 0 and 30. For i = 39998 that is
        // 19999 mod 24 = 7, giving "07:00"; for i = 65533 it is "06:30".
        row << QString("%1:%2")
                   .arg(i / 2 % 24, 2, 10, QChar('0'))
                   .arg(i % 2 * 30, 2, 10, QChar('0'));
        table.rows << row;
    }
    return table;
}

// The workbook as the independent reader sees it; `rows` limits the cells to those rows.
QJsonObject ReadBack(const QString& path, const QList<int>& rows = {})
{
    QProcess python;
    // Uses the system interpreter when it is there, and otherwise whatever python3 the PATH finds.
    const QString program = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    QStringList args{ZR_SOURCE_DIR "/tests/report/read_xls.py", path};
    if (!rows.isEmpty()) {
        QStringList list;
        for (int row : rows)
            list << QString::number(row);
        // The chosen rows go as one comma-separated argument, and the reader then lists only those
        // rows, in that order.
        args << list.join(',');
    }
    python.start(program, args);
    // A timeout or a non-zero exit logs the reader's stderr and gives an empty object, which the
    // callers' checks then fail on.
    if (!python.waitForFinished(240000) || python.exitCode() != 0) {
        qWarning().noquote() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// "cells" holds rows of columns, and each cell is a pair: xlrd's type number and the value.
QJsonArray Cell(const QJsonObject& book, int row, int column)
{
    return book["cells"].toArray()[row].toArray()[column].toArray();
}

// Makes a file or directory unwritable even for root (immutable), else read-only; undone on exit.
class Locked
{
public:
    explicit Locked(const QString& path) : path_(path)
    {
        // chattr succeeds only where the file system and the privileges allow it. Its exit code 0
        // is taken to mean the flag is set.
        immutable_ = QProcess::execute("chattr", {"+i", path}) == 0;
        if (!immutable_) {
            permissions_ = QFile::permissions(path);
            // Owner read and execute only: a folder can still be entered but not written, and a
            // file can be read but not written.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        }
    }
    ~Locked()
    {
        // Undoes whichever lock the constructor applied. permissions_ is read only on the chmod
        // path.
        if (immutable_)
            QProcess::execute("chattr", {"-i", path_});
        else
            QFile::setPermissions(path_, permissions_);
    }

private:
    QString path_;
    bool immutable_ = false;
    QFile::Permissions permissions_;
};

QByteArray Contents(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, which differs from any file written
    // earlier.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Lets ReportTable serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(zr::report::ReportTable)

class TestExport : public QObject
{
    Q_OBJECT
private slots:
    void workbookReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("journal.xls");
        QCOMPARE(ExportTable(path, Journal(), ExportFormat::Xls, kRussian), QString());
        const QJsonObject book = ReadBack(path);
        QVERIFY(!book.isEmpty());
        QCOMPARE(book["warnings"].toString(), QString());
        QCOMPARE(book["sheets"].toArray(), (QJsonArray{"Лист1", "Лист2", "Лист3"}));
        // The font name, its height in twentieths of a point (200 is 10 pt), and the third value,
        // all as the reader reports them.
        QCOMPARE(book["font"].toArray(), (QJsonArray{"Arial", 200, 204}));
        const QJsonArray pages = book["pages"].toArray();
        QCOMPARE(pages.size(), 3);
        for (const QJsonValue& page : pages) {
            // &C centres, the quoted part sets the font, &12 sets the size, and &A prints the
            // sheet name in the header and &P the page number in the footer.
            QCOMPARE(page["header"].toString(), "&C&\"Times New Roman,Regular\"&12&A");
            QCOMPARE(page["footer"].toString(), "&C&\"Times New Roman,Regular\"&12Страница &P");
        }

        QCOMPARE(Cell(book, 0, 0), (QJsonArray{kText, "Счетчик № 123, Журнал потребления"}));
        // The title takes only the first cell of its row.
        QCOMPARE(Cell(book, 0, 1)[0].toInt(), kEmpty);
        QCOMPARE(Cell(book, 1, 0), (QJsonArray{kText, "№"}));
        QCOMPARE(Cell(book, 1, 3), (QJsonArray{kText, "Показание, кВт·ч"}));
        QCOMPARE(Cell(book, 2, 0), (QJsonArray{kNumber, 1}));
        QCOMPARE(Cell(book, 2, 1), (QJsonArray{kText, "09.12.26"}));
        QCOMPARE(Cell(book, 2, 2), (QJsonArray{kText, "12:30:15"}));
        QCOMPARE(Cell(book, 2, 3), (QJsonArray{kNumber, 1234.567}));
        QCOMPARE(Cell(book, 2, 4), (QJsonArray{kText, "Включение питания"}));
        QCOMPARE(Cell(book, 3, 1)[0].toInt(), kEmpty);
        QCOMPARE(Cell(book, 3, 3), (QJsonArray{kNumber, -0.5}));
        // The group separator keeps "1 234,5" text, while "1234,567" above became a number.
        QCOMPARE(Cell(book, 4, 3), (QJsonArray{kText, "1 234,5"}));
        QCOMPARE(Cell(book, 4, 4), (QJsonArray{kText, "1A"}));
        // Five rows: the title, the captions and three data rows.
        QCOMPARE(book["cells"].toArray().size(), 5);
    }

    void emptyJournalHasTitleAndCaptions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("empty.xls");
        ReportTable table = Journal();
        table.rows.clear();
        QCOMPARE(ExportTable(path, table, ExportFormat::Xls, kRussian), QString());
        const QJsonArray cells = ReadBack(path)["cells"].toArray();
        QCOMPARE(cells.size(), 2);
        QCOMPARE(cells[0].toArray()[0].toArray()[1].toString(), table.title);
        QCOMPARE(cells[1].toArray()[4].toArray()[1].toString(), "Статус");
    }

    // 1600 records need a stream of many sectors and a FAT of more than one sector.
    void longJournalReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("long.xls");
        ReportTable table = Journal();
        table.rows.clear();
        for (int i = 1; i <= 1600; ++i)
            table.rows.append({QString::number(i), "09.12.26", "12:30:15",
                               kRussian.toString(i * 0.125, 'f', 3), "Включение питания"});
        QCOMPARE(ExportTable(path, table, ExportFormat::Xls, kRussian), QString());
        // One 512-byte FAT sector maps 128 sectors, so a file over 128·512 bytes needs more than
        // one FAT sector.
        QVERIFY(QFileInfo(path).size() > 128 * 512);
        const QJsonObject book = ReadBack(path);
        QCOMPARE(book["warnings"].toString(), QString());
        QCOMPARE(book["cells"].toArray().size(), 1602);
        QCOMPARE(Cell(book, 1601, 0), (QJsonArray{kNumber, 1600}));
        // 1600 · 0.125 is written as "200,000", which reads back as the number 200.
        QCOMPARE(Cell(book, 1601, 3), (QJsonArray{kNumber, 200}));
        QCOMPARE(Cell(book, 1601, 4), (QJsonArray{kText, "Включение питания"}));
    }

    // Texts longer than 255 characters are written whole, up to the 32767 a cell holds, also
    // where they go on in a CONTINUE record: the first text's split would fall inside a surrogate
    // pair, which must stay together.
    void longCellsReadBack()
    {
        const ReportTable table = LongCells();
        QTemporaryDir dir;
        const QString path = dir.filePath("long.xls");
        QCOMPARE(ExportTable(path, table, ExportFormat::Xls, kRussian), QString());
        const QJsonObject book = ReadBack(path);
        QCOMPARE(book["warnings"].toString(), QString());
        // Four data rows plus the title and the captions.
        QCOMPARE(book["nrows"].toInt(), 6);
        for (int r = 0; r < table.rows.size(); ++r)
            for (int c = 0; c < 2; ++c) {
                const QJsonArray cell = Cell(book, r + 2, c);
                // Only "1234,5" is a number, and every other cell must come back as the same text.
                if (r == 2 && c == 0) {
                    QCOMPARE(cell, (QJsonArray{kNumber, 1234.5}));
                    continue;
                }
                QCOMPARE(cell[0].toInt(), kText);
                QVERIFY2(cell[1].toString() == table.rows[r][c],
                         qPrintable(QString("row %1 column %2: %3 characters read, %4 written")
                                        .arg(r)
                                        .arg(c)
                                        .arg(cell[1].toString().size())
                                        .arg(table.rows[r][c].size())));
            }
    }

    // What a workbook cannot hold is refused with a message saying so, and the previous file
    // stays; CSV holds it.
    void tooLargeForWorkbook_data()
    {
        QTest::addColumn<ReportTable>("table");
        ReportTable table = Journal();
        table.rows =
            QList<QStringList>(65535, QStringList{"1"}); // 65537 rows with title and captions
        QTest::newRow("65537 rows") << table;
        table = Journal();
        table.captions = QStringList(257, "№");
        QTest::newRow("257 columns") << table;
        table = Journal();
        // One character over the 32767 a cell holds.
        table.rows[0][4] = QString(32768, u'ж');
        QTest::newRow("cell of 32768 characters") << table;
        table = Journal();
        table.title = QString(32768, u'ж');
        QTest::newRow("title of 32768 characters") << table;
    }
    void tooLargeForWorkbook()
    {
        QFETCH(ReportTable, table);
        QTemporaryDir dir;
        const QString path = dir.filePath("journal.xls");
        // A good file is written first, so the test can check that a refused export leaves those
        // bytes unchanged.
        QCOMPARE(ExportTable(path, Journal(), ExportFormat::Xls, kRussian), QString());
        const QByteArray old = Contents(path);
        QCOMPARE(ExportTable(path, table, ExportFormat::Xls, kRussian), kXlsTooLarge);
        QCOMPARE(Contents(path), old);
        // The same table goes to CSV without complaint, since CSV has none of these limits.
        QCOMPARE(ExportTable(dir.filePath("journal.csv"), table, ExportFormat::Csv, kRussian),
                 QString());
    }

    // A full sheet of 65536 rows needs more FAT sectors than the header lists (DIFAT sectors).
    void fullSheetReadsBack()
    {
        const ReportTable table = FullSheet();
        QTemporaryDir dir;
        const QString path = dir.filePath("full.xls");
        QCOMPARE(ExportTable(path, table, ExportFormat::Xls, kRussian), QString());
        const QByteArray file = Contents(path);
        // The header lists up to 109 FAT sectors of 128 sector entries each, 512 bytes a sector,
        // so a larger file needs DIFAT sectors.
        QVERIFY(file.size() > 109 * 128 * 512);
        // The little-endian count of DIFAT sectors sits at header offset 72.
        QVERIFY(qFromLittleEndian<quint32>(file.constData() + 72) > 0); // DIFAT sectors
        // Only these five rows are read back, and they become cells[0] to cells[4] in that order.
        const QJsonObject book = ReadBack(path, {0, 1, 2, 40000, 65535});
        QCOMPARE(book["warnings"].toString(), QString());
        QCOMPARE(book["nrows"].toInt(), 65536);
        const QJsonArray cells = book["cells"].toArray();
        QCOMPARE(cells[0].toArray()[0].toArray(), (QJsonArray{kText, "Получасовки"}));
        QCOMPARE(cells[1].toArray()[7].toArray(), (QJsonArray{kText, "Время"}));
        QCOMPARE(cells[2].toArray()[1].toArray(), (QJsonArray{kNumber, 1}));
        QCOMPARE(cells[3].toArray()[0].toArray(), (QJsonArray{kNumber, 39999}));
        QCOMPARE(cells[3].toArray()[7].toArray(), (QJsonArray{kText, "07:00"}));
        QCOMPARE(cells[4].toArray()[0].toArray(), (QJsonArray{kNumber, 65534}));
        QCOMPARE(cells[4].toArray()[6].toArray(), (QJsonArray{kNumber, 32766.5 + 6}));
        QCOMPARE(cells[4].toArray()[7].toArray(), (QJsonArray{kText, "06:30"}));
    }

    // A stream that needs several DIFAT sectors (more than 109 + 127 FAT sectors) reads back
    // whole through the independent reader's container code.
    void containerWithSeveralDifatSectors()
    {
        // 40 MiB is 81920 sectors, which takes some 640 FAT sectors, past the 109 + 2·127 that the
        // header and two DIFAT sectors map, so at least three DIFAT sectors are needed. The 123
        // odd bytes leave a last sector partly filled.
        QByteArray stream(40 * 1024 * 1024 + 123, '\0');
        QRandomGenerator random(347);
        // fillRange fills size/4 whole words, so the last 3 bytes stay zero.
        random.fillRange(reinterpret_cast<quint32*>(stream.data()), stream.size() / 4);
        const std::optional<QByteArray> file = BuildCompoundFile("Workbook", stream);
        QVERIFY(file);
        QVERIFY(qFromLittleEndian<quint32>(file->constData() + 72) >= 3); // DIFAT sectors
        QTemporaryDir dir;
        QFile out(dir.filePath("big.bin"));
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(*file) == file->size());
        out.close();
        QProcess python;
        const QString program = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        // The script prints the stream's length, its SHA-1 and the container reader's log. An
        // empty log, printed as '', means no warnings.
        python.start(program, {"-c",
                               "import hashlib, io, sys\nfrom xlrd import compdoc\n"
                               "log = io.StringIO()\n"
                               "s = compdoc.CompDoc(open(sys.argv[1], 'rb').read(), logfile=log)"
                               ".get_named_stream('Workbook')\n"
                               "print(len(s), hashlib.sha1(s).hexdigest(), repr(log.getvalue()))",
                               out.fileName()});
        QVERIFY(python.waitForFinished(240000));
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
                 QString("%1 %2 ''")
                     .arg(stream.size())
                     .arg(QString::fromLatin1(
                         QCryptographicHash::hash(stream, QCryptographicHash::Sha1).toHex())));
    }

    // A second independent reader, when installed: LibreOffice converts both workbooks to CSV
    // (";" between cells, UTF-8, texts quoted), which must hold every text and number as written.
    void libreOfficeReadsBack()
    {
        const QString office = QStandardPaths::findExecutable("soffice");
        // findExecutable gives an empty string when soffice is not on the PATH.
        if (office.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        QTemporaryDir dir;
        const ReportTable tables[] = {LongCells(), FullSheet()};
        const QStringList names{"long", "full"};
        QStringList workbooks;
        for (int i = 0; i < 2; ++i) {
            workbooks << dir.filePath(names[i] + ".xls");
            QCOMPARE(ExportTable(workbooks.last(), tables[i], ExportFormat::Xls, kRussian),
                     QString());
        }
        QProcess convert;
        // A profile inside the temporary folder keeps the conversion away from the user's own
        // LibreOffice profile.
        convert.start(office, QStringList{"-env:UserInstallation=file://" + dir.filePath("profile"),
                                          "--headless", "--convert-to",
                                          "csv:Text - txt - csv (StarCalc):59,34,76,1", "--outdir",
                                          dir.path()} +
                                  workbooks);
        QVERIFY(convert.waitForFinished(240000));
        for (int i = 0; i < 2; ++i) {
            QFile csv(dir.filePath(names[i] + ".csv"));
            QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(convert.readAll()));
            QStringList lines = QString::fromUtf8(csv.readAll()).split('\n');
            // The file's final newline would otherwise leave an empty last line.
            if (lines.last().isEmpty())
                lines.removeLast();
            QCOMPARE(lines.size(), tables[i].rows.size() + 2);
            for (int r = 0; r < tables[i].rows.size(); ++r) {
                QStringList expected = tables[i].rows[r];
                for (QString& cell : expected) { // numbers as LibreOffice shows them, texts quoted
                    const std::optional<double> number = CellNumber(cell, kRussian);
                    // "1234,5" is expected as 1234.5 (up to 15 significant digits); texts are
                    // expected in quotes.
                    cell = number ? QString::number(*number, 'g', 15) : '"' + cell + '"';
                }
                // The first two lines hold the title and the captions.
                const QString line = lines[r + 2];
                if (line != expected.join(';'))
                    QFAIL(qPrintable(QString("%1, row %2 differs").arg(names[i]).arg(r)));
            }
        }
    }

    void cellNumber_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("reading") << "ru_RU"
                                 << "1234,567" << true << 1234.567;
        QTest::newRow("negative") << "ru_RU"
                                  << "-0,5" << true << -0.5;
        QTest::newRow("integer") << "ru_RU"
                                 << "42" << true << 42.0;
        QTest::newRow("date") << "ru_RU"
                              << "09.12.26" << false << 0.0;
        QTest::newRow("time") << "ru_RU"
                              << "12:30" << false << 0.0;
        // In the Russian locale the point is not the decimal separator, so "1.5" is text.
        QTest::newRow("point is no decimal") << "ru_RU"
                                             << "1.5" << false << 0.0;
        QTest::newRow("group separator") << "ru_RU"
                                         << "1 234,5" << false << 0.0;
        QTest::newRow("hexadecimal") << "ru_RU"
                                     << "1A" << false << 0.0;
        QTest::newRow("empty") << "ru_RU"
                               << "" << false << 0.0;
        // inf and nan are refused even in the C locale.
        QTest::newRow("infinity") << "C"
                                  << "inf" << false << 0.0;
        QTest::newRow("not a number") << "C"
                                      << "nan" << false << 0.0;
        QTest::newRow("English decimal") << "en_US"
                                         << "1234.567" << true << 1234.567;
        QTest::newRow("English comma") << "en_US"
                                       << "1234,567" << false << 0.0;
    }
    void cellNumber()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const std::optional<double> number = CellNumber(text, QLocale(locale));
        QCOMPARE(number.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*number, value);
    }

    void csvQuotesWhatNeedsIt()
    {
        ReportTable table;
        table.title = "Счетчик № 5, Получасовки 09.12.2026\r\n";
        table.captions = {"Время", "Мощность; кВт"};
        table.rows = {{"00:00", "1,5"}, {"он сказал \"да\""}};
        // The three bytes are the UTF-8 byte order mark. Fields that contain ";", CR, LF or a
        // quote are quoted, with inner quotes doubled. The one-cell row is padded to the two
        // captions, giving the trailing ";".
        QCOMPARE(BuildCsv(table), QByteArray("\xEF\xBB\xBF") +
                                      QString("\"Счетчик № 5, Получасовки 09.12.2026\r\n\"\r\n"
                                              "Время;\"Мощность; кВт\"\r\n"
                                              "00:00;1,5\r\n"
                                              "\"он сказал \"\"да\"\"\";\r\n")
                                          .toUtf8());
        // The extension is matched without regard to case.
        QCOMPARE(FormatForPath("/tmp/a.CSV"), ExportFormat::Csv);
        QCOMPARE(FormatForPath("/tmp/a.xls"), ExportFormat::Xls);
    }

    void existingFileIsReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("journal.xls");
        QCOMPARE(ExportTable(path, Journal(), ExportFormat::Csv, kRussian), QString());
        // The CSV written under the .xls name is replaced by the workbook, and no second file is
        // left.
        QCOMPARE(ExportTable(path, Journal(), ExportFormat::Xls, kRussian), QString());
        QCOMPARE(Cell(ReadBack(path), 2, 3), (QJsonArray{kNumber, 1234.567}));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"journal.xls"});
    }

    // A target held by another program (here: a file or folder that cannot be changed) gives the
    // warning and leaves the previous file as it was, with no temporary file beside it.
    void unwritableTargetKeepsOldFile_data()
    {
        QTest::addColumn<bool>("lockFolder");
        QTest::newRow("file") << false;
        QTest::newRow("folder") << true;
    }
    void unwritableTargetKeepsOldFile()
    {
        QFETCH(bool, lockFolder);
        QTemporaryDir dir;
        const QString path = dir.filePath("journal.xls");
        QCOMPARE(ExportTable(path, Journal(), ExportFormat::Xls, kRussian), QString());
        const QByteArray old = Contents(path);
        ReportTable changed = Journal();
        changed.title = "другой";
        {
            Locked lock(lockFolder ? dir.path() : path);
            QFile probe(lockFolder ? dir.filePath("probe") : path);
            // If the file or a probe in the folder can still be opened for append, the lock did
            // not work here, so the test is skipped.
            if (probe.open(QIODevice::Append))
                QSKIP("cannot make the target unwritable here");
            // Both formats report the warning rather than write anything.
            QCOMPARE(ExportTable(path, changed, ExportFormat::Xls, kRussian), kExportWarning);
            QCOMPARE(ExportTable(path, changed, ExportFormat::Csv, kRussian), kExportWarning);
        }
        QCOMPARE(Contents(path), old);
        // No temporary file is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"journal.xls"});
    }

    // A workbook that another program holds (an office suite's lock file beside it, or a lock on
    // the file itself) gives the warning and is left as it was; once let go it is replaced.
    void heldWorkbookKeepsOldFile_data()
    {
        QTest::addColumn<QString>("hold"); // "lock file", or the lock call of a holding process
        QTest::newRow("office lock file") << "lock file";
        QTest::newRow("fcntl lock") << "fcntl.lockf(f, fcntl.LOCK_EX)";
        QTest::newRow("shared fcntl lock") << "fcntl.lockf(f, fcntl.LOCK_SH)";
        QTest::newRow("flock") << "fcntl.flock(f, fcntl.LOCK_EX)";
        QTest::newRow("shared flock") << "fcntl.flock(f, fcntl.LOCK_SH)";
    }
    void heldWorkbookKeepsOldFile()
    {
        QFETCH(QString, hold);
        QTemporaryDir dir;
        const QString path = dir.filePath("journal.xls");
        QCOMPARE(ExportTable(path, Journal(), ExportFormat::Xls, kRussian), QString());
        const QByteArray old = Contents(path);
        ReportTable changed = Journal();
        changed.title = "другой";

        // Lock files of other documents do not matter.
        QFile other(dir.filePath(".~lock.other.xls#"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        QFile lockFile(dir.filePath(".~lock.journal.xls#"));
        QProcess holder;
        if (hold == "lock file") {
            QVERIFY(lockFile.open(QIODevice::WriteOnly));
            // The name ".~lock.journal.xls#" is what marks the workbook as held; the line inside
            // it is sample owner data.
            lockFile.write(",техник,ws-line-1,13.12.2026 10:00,file:///home/техник;\n");
            lockFile.close();
        } else {
            // The helper opens the workbook, takes the lock from the row, prints "held" and
            // sleeps, so the lock lasts until the process is killed.
            holder.start("python3", {"-c",
                                     "import fcntl, sys, time\nf = open(sys.argv[1], 'r+b')\n" +
                                         hold + "\nprint('held', flush=True)\ntime.sleep(60)",
                                     path});
            QVERIFY(holder.waitForStarted());
            // The checks start only after "held" arrives, so the lock is already in place.
            QTRY_VERIFY_WITH_TIMEOUT(holder.canReadLine(), 30000);
            QCOMPARE(holder.readLine(), QByteArray("held\n"));
        }
        QVERIFY(FileInUse(path));
        QCOMPARE(ExportTable(path, changed, ExportFormat::Xls, kRussian), kExportWarning);
        QCOMPARE(ExportTable(path, changed, ExportFormat::Csv, kRussian), kExportWarning);
        QCOMPARE(Contents(path), old);

        // Killing the helper ends its process, and its lock goes with it.
        if (holder.state() != QProcess::NotRunning) {
            holder.kill();
            holder.waitForFinished();
        }
        lockFile.remove();
        QVERIFY(!FileInUse(path));
        QCOMPARE(ExportTable(path, changed, ExportFormat::Xls, kRussian), QString());
        QCOMPARE(Cell(ReadBack(path), 0, 0), (QJsonArray{kText, "другой"}));
        // Hidden files are listed too, to show that only the other document's lock file and the
        // workbook remain.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{".~lock.other.xls#", "journal.xls"}));
    }

    void missingFolderGivesWarning()
    {
        QTemporaryDir dir;
        // The locale argument is left out here and takes its default.
        QCOMPARE(ExportTable(dir.filePath("no/such.xls"), Journal(), ExportFormat::Xls),
                 kExportWarning);
    }
};

// Supplies this test program's main, which runs TestExport without a GUI application.
QTEST_GUILESS_MAIN(TestExport)
#include "test_export.moc"
