#pragma once
// Tab "Тарифное расписание": the schedule editor and the holidays page, with the transfer gauge;
// the file actions and the transfers to and from the meter.

#include "schedule/model.h"
#include "schedule/transfer.h"
#include "ui/page.h"

#include <QWidget>

class QProgressBar;
class QTabWidget;

namespace zr::schedule
{

class ScheduleEditor;
class HolidaysPage;

class SchedulePage : public QWidget, public ui::Page
{
    Q_OBJECT
public:
    explicit SchedulePage(QWidget* parent = nullptr);

    // The transfers go through the link, their acknowledgements to the operation log.
    void attach(const ui::PageContext& context) override;

    // New, load and read replace the schedule: an edited one is first offered to be saved
    // (MayReplaceSchedule). The window asks MayReplace() before it closes.
    void ActionNewSchedExecute();
    void ActionLoadTariffExecute();
    void ActionSaveTariffExecute();
    // Each returns whether a batch was queued (the window then switches the meter-dependent
    // controls off until the queue drains).
    bool ActionWriteSchedExecute();
    bool ActionReadSchedExecute();
    // False when the user keeps an edited schedule (Отмена, or no file saved after Да).
    bool MayReplace();

    // The one schedule of the program, shown by the editor and the holidays page.
    Schedule Model;
    QProgressBar* GaugeSched;
    QTabWidget* PageControl3;
    QWidget* TabShedule;
    ScheduleEditor* FrameShedule;
    HolidaysPage* Holidays;

signals:
    // The page wants to be the current tab of the window.
    void showRequested();
    // The meter acknowledged every request of a schedule write.
    void written();
    // A request of the write failed: the text for the user (the reason is in the traffic log).
    void writeFailed(const QString& text);

private:
    void ShowPages();
    void Redraw();
    ui::PageContext context_;
};

} // namespace zr::schedule
