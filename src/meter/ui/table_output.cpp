/*
 * Holds the export and print helpers of the table pages. Grids and lists become ReportTables;
 * ExportWithDialog asks for a path, writes the table in the format the path's extension names,
 * then shows a warning or opens the file through the openFile hook. Both print functions share one
 * function-static printer and a target remembered for the run, chosen through the
 * choosePrintTarget hook of Output(), whose defaults live in a function-static object that the
 * window and tests overwrite.
 */
#include "meter/ui/table_output.h"

#include "print/landscape_print.h"
#include "print/listing_printer.h"
#include "print/print_dialog.h"
#include "print/printers.h"
#include "report/table_export.h"
#include "ui/file_dialog.h"
#include "ui/message.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPrinter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>

namespace zr::meter
{

namespace
{

QString AskExportPath(QWidget* parent)
{
    const ui::FileChoice choice = ui::ChooseFile(parent, {ui::kExportFiles,
                                                          true,
                                                          QStringLiteral("SaveDialogExport"),
                                                          QString(),
                                                          {report::kXlsFilter, report::kCsvFilter},
                                                          QString()});
    QString path = choice.path;
    // The extension of the chosen filter when the user typed none.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path +=
            choice.filter == report::kCsvFilter ? QStringLiteral(".csv") : QStringLiteral(".xls");
    return path;
}

// One printer for the whole run: a listing too wide for portrait leaves it in landscape, and
// the user's choices carry over to the next printout.
QPrinter& SharedPrinter()
{
    // Created on first use and kept until the program ends, so its settings carry over from one
    // printout to the next.
    static QPrinter printer;
    return printer;
}

// The print dialog, then for a PDF file the save dialog; the dialog offers the last choice of
// the run first. False when the user cancels either.
bool ChoosePrinter(QWidget* parent, QPrinter& printer)
{
    // lastChoice changes only after a complete choice, including the PDF path when one is needed.
    static QString lastChoice;
    const QStringList targets =
        print::PrintTargets(print::InstalledPrinters(), print::DefaultPrinter());
    const int chosen =
        Output().choosePrintTarget(parent, targets, print::PreselectedTarget(targets, lastChoice));
    // A negative or out-of-range index counts as a cancel, and nothing is printed.
    if (chosen < 0 || chosen >= targets.size())
        return false;
    QString pdfPath;
    if (targets[chosen] == print::kPrintToPdf) {
        pdfPath = ui::ChooseFile(parent, {ui::kPdfFiles,
                                          true,
                                          QStringLiteral("SaveDialogPdf"),
                                          print::kPrintToPdf,
                                          {QStringLiteral("PDF (*.pdf)")},
                                          QStringLiteral("pdf")})
                      .path;
        // Cancelling the PDF save dialog also cancels the print, and the previous lastChoice
        // stays.
        if (pdfPath.isEmpty())
            return false;
    }
    lastChoice = targets[chosen];
    // For an installed printer, pdfPath is empty.
    print::DirectPrinter(printer, lastChoice, pdfPath);
    return true;
}

} // namespace

OutputHooks& Output()
{
    // The defaults are the print-target dialog, opening the file through the desktop's handler,
    // and a number field of 0.
    static OutputHooks hooks{
        print::AskPrintTarget,
        [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); },
        [] { return 0; },
    };
    return hooks;
}

report::ReportTable TableOfGrid(const QTableWidget& grid, const QString& title)
{
    report::ReportTable table;
    table.title = title;
    // A missing cell reads as empty text, so gaps in the grid come out as empty cells.
    const auto text = [&grid](int row, int column) {
        const QTableWidgetItem* cell = grid.item(row, column);
        return cell ? cell->text() : QString();
    };
    for (int column = 0; column < grid.columnCount(); ++column)
        table.captions << text(0, column);
    // Data starts at row 1, so a grid with only its caption row yields captions and no rows.
    for (int row = 1; row < grid.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid.columnCount(); ++column)
            cells << text(row, column);
        table.rows << cells;
    }
    return table;
}

report::ReportTable TableOfList(const QTreeWidget& list, const QString& title)
{
    report::ReportTable table;
    table.title = title;
    const QTreeWidgetItem* header = list.headerItem();
    for (int column = 0; column < list.columnCount(); ++column)
        table.captions << header->text(column);
    // Only top-level items are taken, so child items do not appear in the table.
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.topLevelItem(i);
        QStringList cells;
        for (int column = 0; column < list.columnCount(); ++column)
            cells << item->text(column);
        table.rows << cells;
    }
    return table;
}

void ExportWithDialog(QWidget* parent, const report::ReportTable& table)
{
    const QString path = AskExportPath(parent);
    if (path.isEmpty())
        return;
    // A non-empty warning means the export failed.
    const QString warning = report::ExportTable(path, table, report::FormatForPath(path));
    if (!warning.isEmpty()) {
        ui::ShowMessage(parent, {QMessageBox::Warning, report::kExportWarningCaption, warning});
        // After a failure the file is not opened.
        return;
    }
    Output().openFile(path);
}

void PrintWithDialog(QWidget* parent, const report::ReportTable& table)
{
    QPrinter& printer = SharedPrinter();
    // Printing happens only once both dialogs have been answered.
    if (ChoosePrinter(parent, printer))
        print::PrintListing(printer, table);
}

void PrintPictureWithDialog(QWidget* parent, const std::function<void(QPainter&, QRect)>& paint)
{
    QPrinter& printer = SharedPrinter();
    if (ChoosePrinter(parent, printer))
        print::PrintInLandscape(printer, paint);
}

} // namespace zr::meter
