/*
 * Checks printing of report tables and charts by pointing a QPrinter at a PDF file, then reading
 * the file back with the pdfinfo and pdftotext tools to get the page count, page size and the text
 * of each page. The choice of print target is checked as pure functions and through the modal
 * dialog, which a zero-delay timer drives once the dialog's own event loop is running. Journal
 * builds tables whose rows are numbered N1 to Nn, so the page-break test can follow the numbers
 * from page to page. kPrintedAt fixes the print time that the head of the first page must show.
 */
#include "print/landscape_print.h"
#include "print/listing_printer.h"
#include "print/print_dialog.h"
#include "print/printers.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace zr::print;
using zr::report::ReportTable;

namespace
{

// A fixed print time, so the first page's head can be matched exactly.
const QDateTime kPrintedAt(QDate(2026, 12, 9), QTime(8, 5, 3));

// When pdfinfo prints neither field, the page count stays 0 and the size empty.
struct Pdf {
    int pages = 0;
    QSizeF pageSize; // points
    QStringList pageTexts;
};

// Waits up to a minute and returns only standard output. If the program cannot start, the result
// is empty.
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

Pdf ReadPdf(const QString& path)
{
    Pdf pdf;
    const QString info = Run("pdfinfo", {path});
    // A failed match captures an empty string, which converts to 0 pages.
    pdf.pages = QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
    const QRegularExpressionMatch size =
        QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(info);
    pdf.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    // pdftotext -layout writes to "-", standard output, with a form feed after each page.
    pdf.pageTexts = Run("pdftotext", {"-layout", path, "-"}).split('\f');
    // Splitting "p1\fp2\f" gives "p1", "p2" and "", so dropping the last piece leaves one text per
    // page.
    pdf.pageTexts.removeLast(); // after the last form feed
    return pdf;
}

// A4 portrait every time, so each orientation check starts from a known layout.
void PdfPrinter(QPrinter& printer, const QString& path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
}

// Journal(3) has the rows N1, N2 and N3, identical apart from the number. None of its cells
// contains the word from the title.
ReportTable Journal(int records)
{
    ReportTable table;
    table.title = "Счетчик № 123, Журнал потребления";
    table.captions = {"Номер", "Дата", "Время", "Статус"};
    for (int i = 1; i <= records; ++i)
        table.rows.append({QString("N%1").arg(i), "09.12.26", "12:30:15", "Включение питания"});
    return table;
}

} // namespace

class TestPrint : public QObject
{
    Q_OBJECT
private slots:
    // The print dialog offers every printer, the default one first, and always the PDF file; it
    // preselects the run's last choice while that is still offered.
    void targets_data()
    {
        QTest::addColumn<QStringList>("printers");
        QTest::addColumn<QString>("defaultPrinter");
        QTest::addColumn<QString>("lastChoice");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<int>("preselected");
        // The PDF file is always offered and always comes last.
        const QString pdf = kPrintToPdf;
        QTest::newRow("no printer")
            << QStringList() << QString() << QString() << QStringList{pdf} << 0;
        QTest::newRow("no printer, PDF chosen before")
            << QStringList() << QString() << pdf << QStringList{pdf} << 0;
        // The default printer moves to the front, the others keep their order, and the PDF file
        // follows them.
        QTest::newRow("default first") << QStringList{"Лазерный", "Цех"} << "Цех" << QString()
                                       << QStringList{"Цех", "Лазерный", pdf} << 0;
        QTest::newRow("PDF chosen before") << QStringList{"Лазерный", "Цех"} << "Цех" << pdf
                                           << QStringList{"Цех", "Лазерный", pdf} << 2;
        QTest::newRow("printer chosen before")
            << QStringList{"Лазерный", "Цех"} << "Цех"
            << "Лазерный" << QStringList{"Цех", "Лазерный", pdf} << 1;
        // A last choice that is no longer offered falls back to index 0.
        QTest::newRow("chosen printer gone") << QStringList{"Цех"} << "Цех"
                                             << "Лазерный" << QStringList{"Цех", pdf} << 0;
    }
    void targets()
    {
        QFETCH(QStringList, printers);
        QFETCH(QString, defaultPrinter);
        QFETCH(QString, lastChoice);
        QFETCH(QStringList, targets);
        QFETCH(int, preselected);
        QCOMPARE(PrintTargets(printers, defaultPrinter), targets);
        QCOMPARE(PreselectedTarget(targets, lastChoice), preselected);
    }

    // The dialog itself: every target listed, the preselected one shown, the one chosen returned.
    void dialog_data()
    {
        // -1 rejects the dialog, and AskPrintTarget must then return -1.
        QTest::addColumn<int>("choose"); // -1: cancel
        QTest::newRow("printer") << 0;
        QTest::newRow("PDF") << 1;
        QTest::newRow("cancelled") << -1;
    }
    void dialog()
    {
        QFETCH(int, choose);
        const QStringList targets{"Цех", kPrintToPdf};
        QStringList shown;
        int preselected = -1;
        // The zero-delay timer fires once the dialog's event loop is running. It records the items
        // and the current index, then accepts or rejects. A failed QVERIFY in it returns only from
        // the lambda.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QStringLiteral("PrintDialog1"));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Печать"));
            auto* printers = dialog->findChild<QComboBox*>("ComboPrinter");
            for (int i = 0; i < printers->count(); ++i)
                shown << printers->itemText(i);
            preselected = printers->currentIndex();
            if (choose < 0) {
                dialog->reject();
                return;
            }
            printers->setCurrentIndex(choose);
            dialog->accept();
        });
        // The third argument, 1, is the index to preselect, which the dialog must show; the result
        // is the chosen index.
        QCOMPARE(AskPrintTarget(nullptr, targets, 1), choose);
        QCOMPARE(shown, targets);
        QCOMPARE(preselected, 1);
    }

    // The PDF target needs no printer: the listing lands in the file.
    void pdfTarget()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Журнал.pdf");
        QPrinter printer;
        // The PDF target sends output to the path given. Choosing a printer afterwards clears that
        // path again.
        DirectPrinter(printer, kPrintToPdf, path);
        QVERIFY(PrintListing(printer, Journal(3), kPrintedAt));
        const Pdf pdf = ReadPdf(path);
        QCOMPARE(pdf.pages, 1);
        QVERIFY(pdf.pageTexts[0].contains("Счетчик № 123, Журнал потребления"));
        QVERIFY(pdf.pageTexts[0].contains("N3"));
        // Back to a printer: the file is no longer the output.
        DirectPrinter(printer, "Цех", QString());
        QVERIFY(printer.outputFileName().isEmpty());
    }

    void longListingIsOneJobWithHeadOnEveryPage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("journal.pdf");
        QPrinter printer(QPrinter::HighResolution);
        PdfPrinter(printer, path);
        // 1600 records must fill between 20 and 60 pages, which keeps the layout within sane
        // limits.
        const ReportTable table = Journal(1600);
        QVERIFY(PrintListing(printer, table, kPrintedAt));

        const Pdf pdf = ReadPdf(path);
        QVERIFY2(pdf.pages > 20 && pdf.pages < 60, qPrintable(QString::number(pdf.pages)));
        // The number of page texts must equal the page count, which shows the form-feed split is
        // right.
        QCOMPARE(pdf.pageTexts.size(), pdf.pages);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
        const QRegularExpression record("\\bN(\\d+)\\b");
        int next = 1;
        for (int page = 0; page < pdf.pages; ++page) {
            const QString& text = pdf.pageTexts[page];
            QVERIFY2(text.contains(table.title), qPrintable(QString::number(page + 1)));
            QVERIFY(QRegularExpression("Номер\\s+Дата\\s+Время\\s+Статус").match(text).hasMatch());
            // The print time appears only in the first page's head, and a "- N -" page number
            // appears only from page 2 on.
            QCOMPARE(text.contains("9 декабря 2026 г. 08:05:03"), page == 0);
            // pdftotext may drop the blanks of "- N -".
            const QRegularExpression number(QString("^\\s*-\\s*%1\\s*-\\s*$").arg(page + 1),
                                            QRegularExpression::MultilineOption);
            QCOMPARE(number.match(text).hasMatch(), page > 0);
            // Every record once, in order, none lost at a page break.
            auto matches = record.globalMatch(text);
            int onPage = 0;
            while (matches.hasNext()) {
                QCOMPARE(matches.next().captured(1).toInt(), next++);
                ++onPage;
            }
            // Every page before the last must hold more than 30 records, so no page is cut short.
            if (page + 1 < pdf.pages)
                QVERIFY2(onPage > 30, qPrintable(QString::number(onPage)));
        }
        QCOMPARE(next, 1601);
    }

    void untitledListingHasNoTitleLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("untitled.pdf");
        QPrinter printer(QPrinter::HighResolution);
        PdfPrinter(printer, path);
        ReportTable table = Journal(3);
        // Without a title, no line of the printout may contain the title's word.
        table.title.clear();
        QVERIFY(PrintListing(printer, table, kPrintedAt));
        const Pdf pdf = ReadPdf(path);
        QCOMPARE(pdf.pages, 1);
        QVERIFY(!pdf.pageTexts[0].contains("Журнал"));
        QVERIFY(pdf.pageTexts[0].contains("N3"));
    }

    // A narrow table is widened to at least four fifths of the page, centred.
    void narrowTableIsWidened()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("narrow.pdf");
        QPrinter printer(QPrinter::HighResolution);
        PdfPrinter(printer, path);
        // Full-page mode measures positions from the paper's edge, so the boxes below compare
        // directly with the page width.
        printer.setFullPage(true);
        ReportTable table;
        table.captions = {"A", "Last"};
        table.rows = {{"1", "2"}};
        QVERIFY(PrintListing(printer, table, kPrintedAt));
        // -bbox gives each word with its box, and the expression takes the left and right edges of
        // the word "Last".
        const QString boxes = Run("pdftotext", {"-bbox", path, "-"});
        const QRegularExpressionMatch last =
            QRegularExpression("xMin=\"([\\d.]+)\"[^>]*xMax=\"([\\d.]+)\"[^>]*>Last<").match(boxes);
        QVERIFY(last.hasMatch());
        const double pageWidth = ReadPdf(path).pageSize.width();
        // The last caption ends 8 units before the right rule, at (width + table) / 2 or beyond.
        QVERIFY2(last.captured(2).toDouble() > 0.87 * pageWidth, qPrintable(last.captured(0)));
    }

    // Wider than the page: landscape, and the printer stays so for later printouts.
    void wideTableSwitchesToLandscape()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("wide.pdf");
        QPrinter printer(QPrinter::HighResolution);
        PdfPrinter(printer, path);
        ReportTable table;
        // Twelve columns of these captions, with a row repeating them, are too wide for portrait
        // A4.
        for (int c = 0; c < 12; ++c)
            table.captions.append(QString("Столбец %1").arg(c));
        table.rows = {table.captions};
        QVERIFY(PrintListing(printer, table, kPrintedAt));
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        const Pdf pdf = ReadPdf(path);
        QVERIFY(pdf.pageSize.width() > pdf.pageSize.height());
    }

    void chartPrintsInLandscapeAndRestores()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("chart.pdf");
        QPrinter printer(QPrinter::HighResolution);
        PdfPrinter(printer, path);
        QRect painted;
        // PrintInLandscape paints into a landscape rectangle and afterwards puts the printer back
        // to portrait, as the next check shows.
        QVERIFY(PrintInLandscape(printer, [&](QPainter& painter, QRect rect) {
            painted = rect;
            painter.drawText(rect, Qt::AlignCenter, "Получасовки");
        }));
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
        QVERIFY(painted.width() > painted.height());
        const Pdf pdf = ReadPdf(path);
        QCOMPARE(pdf.pages, 1);
        QVERIFY(pdf.pageSize.width() > pdf.pageSize.height());
        QVERIFY(pdf.pageTexts[0].contains("Получасовки"));
    }
};

QTEST_MAIN(TestPrint)
#include "test_print.moc"
