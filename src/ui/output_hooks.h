#pragma once
// The dialogs and desktop services behind the export and print buttons of the table pages,
// replaceable so tests run without them.

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace zr::ui
{

struct OutputHooks {
    // The export's target; empty when the user cancels. By default the save dialog offering
    // "xls (*.xls)" and "CSV (*.csv)".
    std::function<QString(QWidget* parent)> chooseExportPath;
    // True when the user confirms the print dialog for `printer`.
    std::function<bool(QWidget* parent, QPrinter& printer)> choosePrinter;
    // Opens a saved file with the desktop's program for it; failures are ignored.
    std::function<void(const QString& path)> openFile;
    // The number the titles name: SpinEdit_Number's value, or the meter's number while it is 0.
    std::function<int()> numberField;
};

} // namespace zr::ui
