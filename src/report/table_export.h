#pragma once
// Saving a table as a workbook or CSV file, replacing the target only when all is written.

#include "report/report_table.h"

#include <QLocale>
#include <QString>

namespace zr::report
{

enum class ExportFormat { Xls, Csv };

// The save dialog's filters, in the order offered; the first is the default.
inline const QString kXlsFilter = QStringLiteral("xls (*.xls)");
inline const QString kCsvFilter = QStringLiteral("CSV (*.csv)");

// The message box of a failed export: caption and text.
inline const QString kExportWarningCaption = QStringLiteral("Warning");
inline const QString kExportWarning = QStringLiteral(
    "Файл не может быть создан в указанной директории, или файл с таким именем сейчас открыт!");

// The message of a table that an Excel 97 workbook cannot hold.
inline const QString kXlsTooLarge = QStringLiteral(
    "Таблица не помещается в книгу Excel 97: на листе не более 65 536 строк и 256 столбцов, "
    "в ячейке не более 32 767 знаков. Сохраните таблицу в формате CSV.");

// The format a chosen file name asks for: CSV for ".csv" (any case), the workbook otherwise.
ExportFormat FormatForPath(const QString& path);

// Writes a temporary file beside `path` and renames it over `path`, so a failure leaves neither
// a half-written file nor a damaged previous one. Returns the warning text on failure (the
// directory cannot be written, the target is open in another program (FileInUse) or read-only;
// kXlsTooLarge for a table a workbook cannot hold), an empty text on success; nothing is
// replaced on failure.
QString ExportTable(const QString& path, const ReportTable& table, ExportFormat format,
                    const QLocale& locale = QLocale());

} // namespace zr::report
