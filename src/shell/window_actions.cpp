/*
 * Builds the main window's actions, tool bar and menu bar from constant tables, returns pointers
 * to them in a WindowActions, and switches the office and production items on and off.
 * BuildWindowActions makes three passes. It first creates every kActions row as a direct child of
 * the window. It then puts the rows that have a tool button on the tool bar, in table order. Last
 * it fills the menus, finding those actions by objectName and creating submenus and plain items as
 * their names come up. ShowModeActions works on the WindowActions that BuildWindowActions
 * returned.
 */
#include "shell/window_actions.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace zr::shell
{

namespace
{

// Lies outside QStyle's standard pixmap values, so the icon column can say "no icon", which
// becomes an empty QIcon.
constexpr int kNoIcon = -1;

// One row per action. `field` points at the WindowActions member that receives the action, so one
// loop fills every named member: the row with &WindowActions::ActionConnect stores into
// built.ActionConnect.
struct ActionRow {
    QAction* WindowActions::*field;
    const char* name;
    const char* caption;
    const char* hint;
    int icon; // QStyle::StandardPixmap or kNoIcon
    bool enabled;
    int shortcut;           // Qt::Key, 0 for none
    const char* toolButton; // nullptr: not on the tool bar
};

// Row order is tool bar order. The rows with a button come out as Connect, Disconnect, FindAddress
// | Setting, FixDb | the five schedule actions. Each name must be unique, because the menu pass
// finds actions by it.
const ActionRow kActions[] = {
    {&WindowActions::ActionConnect, "ActionConnect", "&Установить", "Установить связь",
     QStyle::SP_MediaPlay, true, 0, "ToolButton1"},
    {&WindowActions::ActionDisconnect, "ActionDisconnect", "&Разорвать", "Разорвать связь",
     QStyle::SP_MediaStop, false, 0, "ToolButton3"},
    {&WindowActions::ActionFindAddress, "ActionFindAddress", "Поиск &адреса", "Поиск адреса",
     QStyle::SP_FileDialogContentsView, false, Qt::Key_F3, "ToolButton6"},
    {&WindowActions::ActionStopSearch, "ActionStopSearch", "&Остановить поиск",
     "Остановить поиск адреса", kNoIcon, false, Qt::Key_Escape, nullptr},
    {&WindowActions::ActionSetting, "ActionSetting", "&Записать", "Записать установки",
     QStyle::SP_DialogApplyButton, false, Qt::Key_F12, "ToolButton5"},
    {&WindowActions::ActionFixDb, "ActionFixDb", "Зафиксировать в Б&Д", "Зафиксировать в БД",
     QStyle::SP_DriveHDIcon, false, 0, "ToolButton2"},
    {&WindowActions::ActionNewSched, "ActionNewSched", "&Новое", "Новое тарифное расписание",
     QStyle::SP_FileIcon, true, 0, "ToolButton12"},
    {&WindowActions::ActionLoadTariff, "ActionLoadTariff", "&Загрузить из файла",
     "Загрузить тарифное расписание из файла", QStyle::SP_DialogOpenButton, true, 0,
     "ToolButton14"},
    {&WindowActions::ActionSaveTariff, "ActionSaveTariff", "&Сохранить как файл",
     "Сохранить тарифное расписание как файл", QStyle::SP_DialogSaveButton, true, 0,
     "ToolButton15"},
    {&WindowActions::ActionWriteSched, "ActionWriteSched", "З&аписать в счетчик",
     "Записать расписание в счетчик", QStyle::SP_ArrowUp, false, 0, "ToolButton18"},
    {&WindowActions::ActionReadSched, "ActionReadSched", "&Прочитать из счетчика",
     "Прочитать расписание из счетчика", QStyle::SP_ArrowDown, false, 0, "ToolButton19"},
    {&WindowActions::ActionReset, "ActionReset", "&Сброс", "Сброс", kNoIcon, true, 0, nullptr},
};

// Tool-bar groups end where the next row belongs to another group.
const char* const kToolBarBreaksAfter[] = {"ActionFindAddress", "ActionFixDb", "ActionReadSched"};

// A menu's items: an action's or a plain item's name, a submenu ("menu:"), or "-" for a line.
struct MenuRow {
    const char* name;
    const char* caption;
    QMenu* WindowActions::*field; // the menu itself, when the window needs it
    // Each name is looked up first among the window's actions, then in kSubMenus, then in
    // kPlainItems; a name found in none adds nothing.
    std::initializer_list<const char*> items;
};

// Items with no kActions row are created by their menu, so they are the menu's children, and the
// window-level findChild lookup never returns them.
struct PlainItem {
    const char* name;
    const char* caption;
    QAction* WindowActions::*field;
};

const PlainItem kPlainItems[] = {
    {"NExit", "В&ыход", &WindowActions::NExit},
    {"NPause", "Пауза между запросами, мс", &WindowActions::NPause},
    {"NStatus", "&Расшифровка статуса", &WindowActions::NStatus},
    {"N20", "&Справка", &WindowActions::N20},
    {"N15", "&О программе", &WindowActions::N15},
};

struct SubMenu {
    const char* name;
    const char* caption;
    QMenu* WindowActions::*field;
};

const SubMenu kSubMenus[] = {
    {"NPort", "&Порт", &WindowActions::NPort},
    {"NBaud", "&Скорость", &WindowActions::NBaud},
};

// The menu bar follows this order. Only NSched's QMenu is kept, because ShowModeActions hides it
// through its menuAction.
const MenuRow kMenus[] = {
    {"NLink",
     "&Связь",
     nullptr,
     {"NPort", "NBaud", "NPause", "-", "ActionConnect", "ActionDisconnect", "-",
      "ActionFindAddress", "ActionStopSearch", "-", "NExit"}},
    {"NSetting", "&Установки", nullptr, {"ActionSetting", "ActionFixDb"}},
    {"NSched",
     "&Расписание",
     &WindowActions::NSched,
     {"ActionNewSched", "ActionLoadTariff", "ActionSaveTariff", "-", "ActionWriteSched",
      "ActionReadSched"}},
    {"NHelp", "&?", nullptr, {"NStatus", "-", "N20", "-", "N15"}},
};

} // namespace

WindowActions BuildWindowActions(QMainWindow& window)
{
    WindowActions built;
    QStyle* style = window.style();
    for (const ActionRow& row : kActions) {
        const QString hint = QString::fromUtf8(row.hint);
        // The window is the parent: it owns the action, and being a direct child is what lets the
        // menu pass find it.
        auto* action = new QAction(
            row.icon == kNoIcon ? QIcon() : style->standardIcon(QStyle::StandardPixmap(row.icon)),
            QString::fromUtf8(row.caption), &window);
        // The menu pass matches items against this objectName, so it must be set before menus are
        // built.
        action->setObjectName(QLatin1String(row.name));
        action->setToolTip(hint);
        // The hint serves both as tooltip and as status bar text.
        action->setStatusTip(hint);
        action->setEnabled(row.enabled);
        if (row.shortcut)
            action->setShortcut(row.shortcut);
        built.*row.field = action;
    }
    // Actions without a menu item or button still need the window to own their shortcuts.
    window.addActions(
        {built.ActionSetting, built.ActionReset, built.ActionFindAddress, built.ActionStopSearch});

    // The tool bar cannot be moved, floated or hidden: its toggle action is invisible and the
    // window offers no context menu that would list it.
    QToolBar* bar = window.addToolBar(QString());
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    bar->toggleViewAction()->setVisible(false);
    window.setContextMenuPolicy(Qt::NoContextMenu);
    for (const ActionRow& row : kActions) {
        // Rows without a button (StopSearch, Reset) never reach the tool bar.
        if (!row.toolButton)
            continue;
        QAction* action = built.*row.field;
        bar->addAction(action);
        // The button exists only after addAction, so its objectName and auto-raise are set here.
        auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        tool->setObjectName(QLatin1String(row.toolButton));
        tool->setAutoRaise(true);
        // A separator follows each name in kToolBarBreaksAfter, so groups move with their rows
        // rather than with a fixed position.
        for (const char* breakAfter : kToolBarBreaksAfter)
            if (qstrcmp(row.name, breakAfter) == 0)
                bar->addSeparator();
    }
    built.ToolBar1 = bar;

    QMenuBar* menus = window.menuBar();
    menus->setObjectName(QStringLiteral("MainMenu1"));
    for (const MenuRow& row : kMenus) {
        QMenu* menu = menus->addMenu(QString::fromUtf8(row.caption));
        menu->setObjectName(QLatin1String(row.name));
        if (row.field)
            built.*row.field = menu;
        for (const char* item : row.items) {
            if (qstrcmp(item, "-") == 0) {
                menu->addSeparator();
                continue;
            }
            // FindDirectChildrenOnly limits the search to the window's own actions, which are the
            // kActions rows.
            if (QAction* action =
                    window.findChild<QAction*>(QLatin1String(item), Qt::FindDirectChildrenOnly)) {
                menu->addAction(action);
                continue;
            }
            // Neither this loop nor the next stops at a match, but the names in kSubMenus and
            // kPlainItems all differ, so each item adds at most one entry.
            for (const SubMenu& sub : kSubMenus)
                if (qstrcmp(item, sub.name) == 0) {
                    QMenu* added = menu->addMenu(QString::fromUtf8(sub.caption));
                    added->setObjectName(QLatin1String(sub.name));
                    built.*sub.field = added;
                }
            for (const PlainItem& plain : kPlainItems)
                if (qstrcmp(item, plain.name) == 0) {
                    QAction* added = menu->addAction(QString::fromUtf8(plain.caption));
                    added->setObjectName(QLatin1String(plain.name));
                    built.*plain.field = added;
                }
        }
    }
    return built;
}

// Needs a filled WindowActions: NSched and the listed actions are used without a null check.
// Hiding an action also hides its menu entry and its tool button.
void ShowModeActions(const WindowActions& actions, bool production)
{
    // Hiding menuAction takes the whole schedule menu off the menu bar.
    actions.NSched->menuAction()->setVisible(!production);
    for (QAction* action :
         {actions.ActionNewSched, actions.ActionLoadTariff, actions.ActionSaveTariff,
          actions.ActionWriteSched, actions.ActionReadSched})
        action->setVisible(!production);
    // ActionFixDb is visible exactly when the schedule items are not.
    actions.ActionFixDb->setVisible(production);
}

} // namespace zr::shell
