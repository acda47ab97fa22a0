#pragma once
// The window's commands: every action with its caption, hint, icon and shortcut, the menus and
// the tool bar, built from the tables in window_actions.cpp. Names are the original forms' ones;
// tests and tracing find them by objectName.

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace zr::shell
{

struct WindowActions {
    QAction* ActionConnect = nullptr;
    QAction* ActionDisconnect = nullptr;
    QAction* ActionSetting = nullptr;
    QAction* ActionReset = nullptr;
    QAction* ActionFindAddress = nullptr;
    QAction* ActionStopSearch = nullptr; // Esc: ends a running address search
    QAction* ActionNewSched = nullptr;
    QAction* ActionLoadTariff = nullptr;
    QAction* ActionSaveTariff = nullptr;
    QAction* ActionWriteSched = nullptr;
    QAction* ActionReadSched = nullptr;
    QAction* ActionFixDb = nullptr;

    QMenu* NPort = nullptr;
    QMenu* NBaud = nullptr;
    QAction* NPause = nullptr;
    QAction* NExit = nullptr;
    QMenu* NSched = nullptr;
    QAction* NStatus = nullptr;
    QAction* N20 = nullptr;
    QAction* N15 = nullptr;

    QToolBar* ToolBar1 = nullptr;
};

// Creates the actions, the menu bar and the tool bar of `window` (which owns them all).
WindowActions BuildWindowActions(QMainWindow& window);

// The schedule's menu and actions belong to the office; `ActionFixDb` to the production line.
void ShowModeActions(const WindowActions& actions, bool production);

} // namespace zr::shell
