#pragma once
// The print dialog and desktop services behind the export and print buttons of the table pages,
// replaceable so tests run without them. The export's save dialog goes through ui::ChooseFile.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace zr::ui
{

struct OutputHooks {
    // The print dialog: the index of the chosen entry of `targets` (the installed printers and
    // "Печать в файл (PDF)"), `preselected` offered first; -1 when the user cancels.
    std::function<int(QWidget* parent, const QStringList& targets, int preselected)>
        choosePrintTarget;
    // Opens a saved file with the desktop's program for it; failures are ignored.
    std::function<void(const QString& path)> openFile;
    // The number the titles name: SpinEdit_Number's value, or the meter's number while it is 0.
    std::function<int()> numberField;
};

} // namespace zr::ui
