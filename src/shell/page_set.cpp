/*
 * Creates the eight pages as tabs in a fixed order and keeps them in a list. The window can then
 * pass modes, context, data clearing and grid-selection hiding to each page in that order. Typed
 * pointers give direct access to single pages.
 */
#include "shell/page_set.h"

#include "meter/ui/about_page.h"
#include "meter/ui/journal_page.h"
#include "meter/ui/plc_page.h"
#include "meter/ui/readings_page.h"
#include "meter/ui/settings_page.h"
#include "schedule/ui/schedule_page.h"
#include "shell/db_page.h"
#include "shell/protocol_page.h"

#include <QTabWidget>

namespace zr::shell
{

PageSet::PageSet(QTabWidget& tabs) : tabs_(tabs)
{
    about = add(new meter::AboutPage, QStringLiteral("О счетчике"));
    settings = add(new meter::SettingsPage, QStringLiteral("Установка"));
    schedule = add(new schedule::SchedulePage, QStringLiteral("Тарифное расписание"));
    readings = add(new meter::ReadingsPage, QStringLiteral("Показания"));
    journal = add(new meter::JournalPage, QStringLiteral("Журналы"));
    plc = add(new meter::PlcPage, QStringLiteral("Параметры PLC"));
    db = add(new DbPage, QStringLiteral("База данных"));
    protocol = add(new ProtocolPage, QStringLiteral("Протокол"));
}

template <typename T> T* PageSet::add(T* page, const QString& caption)
{
    // Adding the page as a tab makes the tab widget its Qt parent.
    tabs_.addTab(page, caption);
    pages_.append(page);
    return page;
}

void PageSet::applyModes(const ui::Modes& modes)
{
    for (ui::Page* page : pages_)
        page->applyModes(modes);
    // The tabs are found by index. In production mode the database, schedule and power-line tabs
    // are hidden; otherwise they are shown, so a later call with other modes reverses the change.
    for (QWidget* tab :
         {static_cast<QWidget*>(db), static_cast<QWidget*>(schedule), static_cast<QWidget*>(plc)})
        tabs_.setTabVisible(tabs_.indexOf(tab), !modes.production);
}

void PageSet::attach(const ui::PageContext& context)
{
    for (ui::Page* page : pages_)
        page->attach(context);
}

void PageSet::clearData()
{
    for (ui::Page* page : pages_)
        page->clearData();
}

void PageSet::hideGridSelections()
{
    for (ui::Page* page : pages_)
        page->hideGridSelections();
}

bool PageSet::mayClose()
{
    // Only the schedule page can hold up closing.
    return schedule->MayReplace();
}

} // namespace zr::shell
