#pragma once
// The pages' commands and ends: the schedule actions, the settings write, and what the window
// does when a write batch ends or a page asks to be shown.

#include <functional>

class QString;
class QTabWidget;

namespace zr::meter
{
struct SettingsWriteInput;
}

namespace zr::shell
{

class ConnectionPanel;
class PageSet;
struct WindowActions;

struct PageEnds {
    // A settings batch drained; `written` is what it wrote.
    std::function<void(const meter::SettingsWriteInput& written)> settingsWritten;
    // A schedule write drained.
    std::function<void()> scheduleWritten;
    // A write batch failed: the text for the user.
    std::function<void(const QString& text)> writeFailed;
    // A schedule transfer was queued: the meter-dependent controls stay off until it drains.
    std::function<void()> transferQueued;
    // Asked before a settings write; false: nothing is written. Empty: always written.
    std::function<bool()> settingsMayStart;
};

void ConnectPages(const PageSet& pages, const WindowActions& actions, ConnectionPanel& panel,
                  QTabWidget& tabs, const PageEnds& ends);

} // namespace zr::shell
