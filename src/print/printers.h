#pragma once
// The printers the system offers, and where a printout can go: one of them or a PDF file, which
// needs no printer at all.

#include <QString>
#include <QStringList>

class QPrinter;

namespace zr::print
{

// The print dialog's entry for a PDF file.
inline const QString kPrintToPdf = QStringLiteral("Печать в файл (PDF)");

// The installed printers by name, and the system's default one (empty when there is none).
QStringList InstalledPrinters();
QString DefaultPrinter();

// The print dialog's choices: the installed printers, the default one first, then kPrintToPdf.
QStringList PrintTargets(const QStringList& printers, const QString& defaultPrinter);
// The entry to preselect: the last choice while it is still offered, else the first.
int PreselectedTarget(const QStringList& targets, const QString& lastChoice);

// Points the printer at the chosen target: a printer by name, or the PDF file at pdfPath.
void DirectPrinter(QPrinter& printer, const QString& target, const QString& pdfPath);

} // namespace zr::print
