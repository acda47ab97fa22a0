/*
 * Wraps Qt's printer lists and builds the dialog's choices, with the default printer moved to the
 * front and the PDF entry last. DirectPrinter then routes a QPrinter to the chosen entry.
 */
#include "print/printers.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace zr::print
{

QStringList InstalledPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

QString DefaultPrinter()
{
    return QPrinterInfo::defaultPrinterName();
}

QStringList PrintTargets(const QStringList& printers, const QString& defaultPrinter)
{
    QStringList targets = printers;
    // removeAll also drops duplicates of the default. The default is prepended only when it was
    // installed, so an unknown or empty default adds nothing.
    if (targets.removeAll(defaultPrinter) > 0)
        targets.prepend(defaultPrinter);
    targets.append(kPrintToPdf);
    return targets;
}

int PreselectedTarget(const QStringList& targets, const QString& lastChoice)
{
    // indexOf gives -1 for a choice that is no longer offered, and max turns that into 0.
    return std::max(0, int(targets.indexOf(lastChoice)));
}

void DirectPrinter(QPrinter& printer, const QString& target, const QString& pdfPath)
{
    if (target == kPrintToPdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
    } else {
        // No file name: the output goes to the printer.
        printer.setOutputFileName(QString());
        printer.setOutputFormat(QPrinter::NativeFormat);
        // Set only after the native format is chosen, so the name applies to a real printer.
        printer.setPrinterName(target);
    }
}

} // namespace zr::print
