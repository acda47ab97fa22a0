/*
 * Shows a modal form with one combo box of print targets and relabelled OK and Cancel buttons. It
 * returns the combo's index when accepted and -1 otherwise.
 */
#include "print/print_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace zr::print
{

int AskPrintTarget(QWidget* parent, const QStringList& targets, int preselected)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    dialog.setWindowTitle(QStringLiteral("Печать"));
    // The layout, combo box and buttons are all children of the dialog on the stack, so they are
    // freed when the function returns.
    auto* layout = new QFormLayout(&dialog);
    auto* printers = new QComboBox(&dialog);
    printers->setObjectName(QStringLiteral("ComboPrinter"));
    printers->addItems(targets);
    printers->setCurrentIndex(preselected);
    layout->addRow(QStringLiteral("Принтер:"), printers);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Печать"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    // The index is read after exec returns, while the combo box is still alive.
    return dialog.exec() == QDialog::Accepted ? printers->currentIndex() : -1;
}

} // namespace zr::print
