#pragma once
// What the export and print buttons of the table pages share: the tables taken from grids and
// lists, the dialogs, the warning of a failed export and the opening of the saved file. The print
// dialog and the desktop go through replaceable hooks, the save dialogs through ui::ChooseFile,
// so tests run without them.

#include "report/report_table.h"
#include "ui/output_hooks.h"

#include <QPainter>
#include <QRect>
#include <QString>
#include <functional>

class QPrinter;
class QTableWidget;
class QTreeWidget;
class QWidget;

namespace zr::meter
{

using ui::OutputHooks;

// The hooks in use (the page context carries them); the window and tests replace members.
OutputHooks& Output();

// A grid as it is shown, row 0 as the captions; a list with its column captions and one row per
// item (caption first).
report::ReportTable TableOfGrid(const QTableWidget& grid, const QString& title);
report::ReportTable TableOfList(const QTreeWidget& list, const QString& title);

// Export after the save dialog; a failure shows the warning, a success opens the file.
void ExportWithDialog(QWidget* parent, const report::ReportTable& table);
// The ruled listing on the printer chosen in the print dialog, or in a PDF file: the dialog
// offers "Печать в файл (PDF)" beside the installed printers (it needs none) and preselects the
// run's last choice.
void PrintWithDialog(QWidget* parent, const report::ReportTable& table);
// One landscape page painted by `paint` on the printer chosen in the print dialog.
void PrintPictureWithDialog(QWidget* parent, const std::function<void(QPainter&, QRect)>& paint);

} // namespace zr::meter
