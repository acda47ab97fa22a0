/*
 * Copies the kept values into the connection panel, the settings page and the remembered dialog
 * folders at start-up, and reads them back into AppSettings for saving.
 */
#include "shell/kept_controls.h"

#include "link/port_name.h"
#include "meter/ui/settings_page.h"
#include "platform/port_list.h"
#include "shell/connection_panel.h"
#include "ui/file_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

namespace zr::shell
{

void RestoreControls(const AppSettings& kept, ConnectionPanel& panel, meter::SettingsPage& settings)
{
    // These setters go through the panel's connected signals, so a changed speed or time-out is
    // announced just like a user's edit.
    panel.ComboBaud->setCurrentIndex(kept.baudIndex);
    panel.SpinTimer->setValue(kept.timeoutMs);
    panel.CheckScaner->setChecked(kept.scanner);
    settings.setDdmNumbers(kept.ddmNumbers);
    ui::SetRememberedFolders(kept.folders);
}

// `kept` arrives by value, so fields not read from the controls pass through unchanged.
AppSettings ControlsToKeep(AppSettings kept, const ConnectionPanel& panel,
                           const meter::SettingsPage& settings)
{
    const auto port = [](const QString& portText) {
        // Under Windows rules a port is kept as the number link::PortNumber reads from its text;
        // otherwise it is kept as the text itself.
        return platform::kWindowsPortRules ? QString::number(link::PortNumber(portText)) : portText;
    };
    const LineSettings line = panel.settings();
    kept.meterPort = port(line.portText);
    kept.scannerPort = port(panel.ComboScaner->currentText());
    kept.baudIndex = line.speedIndex;
    kept.timeoutMs = line.timeoutMs;
    kept.ddmNumbers = settings.ddmNumbers();
    kept.scanner = panel.CheckScaner->isChecked();
    kept.folders = ui::RememberedFolders();
    return kept;
}

} // namespace zr::shell
