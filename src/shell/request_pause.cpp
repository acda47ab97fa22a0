/*
 * Gives the link the kept pause at once, then on each trigger of the menu item asks for a new one
 * in an integer dialog. The lambda holds `kept` as a raw pointer, so that value must outlive the
 * connection.
 */
#include "shell/request_pause.h"

#include "link/meter_link.h"
#include "shell/app_settings.h"

#include <QAction>
#include <QInputDialog>

namespace zr::shell
{

void ConnectRequestPause(QAction* item, link::MeterLink* link, int* kept, QWidget* window)
{
    link->setBatchPause(*kept);
    QObject::connect(item, &QAction::triggered, link, [item, link, kept, window] {
        QInputDialog dialog(window);
        dialog.setObjectName(QStringLiteral("DialogPause"));
        // The '&' mnemonic marker is dropped from the window title.
        dialog.setWindowTitle(item->text().remove(QLatin1Char('&')));
        dialog.setLabelText(QStringLiteral("Пауза между запросами, мс"));
        dialog.setInputMode(QInputDialog::IntInput);
        dialog.setIntRange(kMinRequestPause, kMaxRequestPause);
        dialog.setIntStep(5);
        dialog.setIntValue(*kept);
        // A cancelled dialog changes neither the kept value nor the link.
        if (dialog.exec() != QDialog::Accepted)
            return;
        *kept = dialog.intValue();
        link->setBatchPause(*kept);
    });
}

} // namespace zr::shell
