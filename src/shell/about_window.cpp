/*
 * Builds the about dialog: the window icon, a bold program title, two fixed text lines, a memory
 * label and an OK button that accepts, all held at a fixed size. The memory label is refilled on
 * every show from platform::PhysicalMemory through MemoryText. OpenHelp asks ChooseHelpFile for a
 * file and either hands it to the caller's `open` callback or shows an information message built
 * by NoHelpText.
 */
#include "shell/about_window.h"

#include "shell/application.h"
#include "shell/help_file.h"
#include "ui/message.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>

namespace zr::shell
{

QString MemoryText(const platform::MemoryFigures& figures)
{
    // A negative figure counts as unknown and shows the placeholder; any other is grouped by the
    // current locale's digit separators, then given the unit suffix.
    const auto show = [](qint64 kb) {
        return kb < 0 ? QStringLiteral("н/д") : QLocale().toString(kb) + QStringLiteral(" КБ");
    };
    return QStringLiteral("Всего физической памяти: %1\nДоступно физической памяти: %2")
        .arg(show(figures.totalKb), show(figures.availableKb));
}

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе"));
    // Only the title bar and close button are requested, so the dialog offers no minimise or
    // maximise.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(ProgramTitle(), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    texts->addWidget(title);
    texts->addWidget(new QLabel(QStringLiteral("8-тарифный 3-фазный эл. счетчик"), this));
    texts->addWidget(new QLabel(QStringLiteral("Версия 1.2"), this));
    top->addLayout(texts);
    layout->addLayout(top);
    LabelMemory = new QLabel(this);
    LabelMemory->setObjectName(QStringLiteral("LabelMemory"));
    layout->addWidget(LabelMemory);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // The dialog takes the layout's size hint and cannot be resized by the user; it follows the
    // hint when the memory text changes length.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AboutWindow::showEvent(QShowEvent* event)
{
    // Memory figures change while the program runs; read them each time the window opens.
    LabelMemory->setText(MemoryText(platform::PhysicalMemory()));
    // The text is set before the base handler runs, so the window never appears with stale or
    // empty figures.
    QDialog::showEvent(event);
}

void OpenHelp(QWidget* window, const QString& helpPath, const QStringList& guideFiles,
              const std::function<void(const QString& path)>& open)
{
    const QString file = ChooseHelpFile(helpPath, guideFiles);
    // An empty path means no file was found; then `open` is never called.
    if (file.isEmpty()) {
        ui::ShowMessage(
            window, {QMessageBox::Information, QStringLiteral("Справка"), NoHelpText(helpPath)});
        return;
    }
    open(file);
}

} // namespace zr::shell
