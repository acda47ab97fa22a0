/*
 * Connects the window's actions and the connection panel to the schedule and settings pages, and
 * routes every page's write outcome to the window's PageEnds callbacks. The lambdas copy ends, so
 * the caller's PageEnds may go out of scope after this call. Tabs and panel are captured by
 * reference and must outlive the connections. Each connection's context object is a page or the
 * panel, so a connection ends when that object is destroyed.
 */
#include "shell/page_wiring.h"

#include "meter/ui/plc_page.h"
#include "meter/ui/readings_page.h"
#include "meter/ui/settings_page.h"
#include "schedule/ui/schedule_page.h"
#include "shell/connection_panel.h"
#include "shell/page_set.h"
#include "shell/window_actions.h"

#include <QAction>
#include <QTabWidget>

namespace zr::shell
{

void ConnectPages(const PageSet& pages, const WindowActions& actions, ConnectionPanel& panel,
                  QTabWidget& tabs, const PageEnds& ends)
{
    using meter::SettingsPage;
    using schedule::SchedulePage;
    SchedulePage* sched = pages.schedule;
    SettingsPage* settings = pages.settings;
    QObject::connect(sched, &SchedulePage::showRequested, &tabs,
                     [&tabs, sched] { tabs.setCurrentWidget(sched); });
    QObject::connect(actions.ActionNewSched, &QAction::triggered, sched,
                     &SchedulePage::ActionNewSchedExecute);
    QObject::connect(actions.ActionLoadTariff, &QAction::triggered, sched,
                     &SchedulePage::ActionLoadTariffExecute);
    QObject::connect(actions.ActionSaveTariff, &QAction::triggered, sched,
                     &SchedulePage::ActionSaveTariffExecute);
    // transferQueued runs only when the page reports that a transfer was queued.
    QObject::connect(actions.ActionWriteSched, &QAction::triggered, sched, [sched, ends] {
        if (sched->ActionWriteSchedExecute())
            ends.transferQueued();
    });
    QObject::connect(actions.ActionReadSched, &QAction::triggered, sched, [sched, ends] {
        if (sched->ActionReadSchedExecute())
            ends.transferQueued();
    });
    // The callbacks are copied into the connections, so later changes to ends have no effect on
    // them.
    QObject::connect(sched, &SchedulePage::written, sched, ends.scheduleWritten);
    QObject::connect(sched, &SchedulePage::writeFailed, sched, ends.writeFailed);

    QObject::connect(actions.ActionSetting, &QAction::triggered, settings, [settings, ends] {
        // An empty settingsMayStart means no check. When it is set, it must return true for the
        // settings write to start.
        if (!ends.settingsMayStart || ends.settingsMayStart())
            settings->ActionSettingExecute();
    });
    // Later exchanges of the batch already talk at the new address and speed.
    QObject::connect(settings, &SettingsPage::linkParametersWritten, &panel,
                     &ConnectionPanel::setLinkParameters);
    QObject::connect(settings, &SettingsPage::accessPasswordWritten, &panel,
                     &ConnectionPanel::setAccessPassword);
    // The new link parameters start as the ones the link talks at.
    QObject::connect(settings, &SettingsPage::takeFromMeterRequested, settings, [settings, &panel] {
        const LineSettings line = panel.settings();
        settings->TakeFromMeter(line.address, line.speedIndex);
    });
    QObject::connect(settings, &SettingsPage::written, settings, ends.settingsWritten);
    QObject::connect(settings, &SettingsPage::writeFailed, settings, ends.writeFailed);
    // The other writes fail as the settings write does: red, and a box that says what.
    QObject::connect(pages.plc, &meter::PlcPage::writeFailed, pages.plc, ends.writeFailed);
    QObject::connect(pages.readings, &meter::ReadingsPage::writeFailed, pages.readings,
                     ends.writeFailed);
}

} // namespace zr::shell
