#pragma once
// The print dialog: which printer, or a PDF file, takes the printout.

#include <QStringList>

class QWidget;

namespace zr::print
{

// Runs the dialog "Печать" (`PrintDialog1`) with the list `ComboPrinter` of `targets`,
// `preselected` chosen. The index chosen, or -1 when the user cancels.
int AskPrintTarget(QWidget* parent, const QStringList& targets, int preselected);

} // namespace zr::print
