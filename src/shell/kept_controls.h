#pragma once
// The controls whose values the program keeps between runs: the line's speed and time-out, the
// scanner's port and switch, the ДДМ numbers of the settings page; and the folders the file
// dialogs last used (ui::RememberedFolders).

#include "shell/app_settings.h"

namespace zr::meter
{
class SettingsPage;
}

namespace zr::shell
{

class ConnectionPanel;

void RestoreControls(const AppSettings& kept, ConnectionPanel& panel,
                     meter::SettingsPage& settings);
// `kept` with the controls' values; on Windows the ports as their numbers.
AppSettings ControlsToKeep(AppSettings kept, const ConnectionPanel& panel,
                           const meter::SettingsPage& settings);

} // namespace zr::shell
