#pragma once
// Window "О программе": product, title, version and the machine's physical memory; the help.

#include "platform/memory.h"

#include <QDialog>

#include <functional>

class QLabel;

namespace zr::shell
{

// The two memory lines as the window shows them; an unknown figure shows as "н/д".
QString MemoryText(const platform::MemoryFigures& figures);

class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    QLabel* LabelMemory;

protected:
    void showEvent(QShowEvent* event) override;
};

// "Справка": opens the help file or the user guide (ChooseHelpFile) by `open`, or says that
// there is none.
void OpenHelp(QWidget* window, const QString& helpPath, const QStringList& guideFiles,
              const std::function<void(const QString& path)>& open);

} // namespace zr::shell
