/*
 * Builds the schedule tab, a thin transfer gauge above two tabs: the editor and the holidays page,
 * both bound to the page's own Model. It also carries out the schedule's actions. New, load and
 * read first pass MayReplace, which offers to save an edited schedule and redraws when that answer
 * committed pending edits. Write and read build link batches and attach callbacks to them. The
 * write marks the sent content as kept once the meter has answered it all; the read applies its
 * result to the model and redraws. Failures become messages or writeFailed, and transfers use the
 * context that attach stores.
 */
#include "schedule/ui/schedule_page.h"

#include "link/meter_link.h"
#include "meter/read_mark.h"
#include "schedule/ui/holidays_page.h"
#include "schedule/ui/schedule_editor.h"
#include "schedule/ui/schedule_files.h"

#include <QProgressBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace zr::schedule
{

SchedulePage::SchedulePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSched"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    // Kept hidden until a read reports progress, so it takes no room otherwise.
    GaugeSched = new QProgressBar(this);
    GaugeSched->setObjectName(QStringLiteral("GaugeSched"));
    GaugeSched->setTextVisible(false);
    GaugeSched->setFixedHeight(8);
    GaugeSched->hide();
    layout->addWidget(GaugeSched);
    PageControl3 = new QTabWidget(this);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    layout->addWidget(PageControl3);

    TabShedule = new QWidget;
    TabShedule->setObjectName(QStringLiteral("TabShedule"));
    auto* editorLayout = new QVBoxLayout(TabShedule);
    editorLayout->setContentsMargins(4, 4, 4, 4);
    // The editor and the holidays page get the address of the same Model, so a change made in one
    // shows in the other after a redraw.
    FrameShedule = new ScheduleEditor(&Model, TabShedule);
    editorLayout->addWidget(FrameShedule);
    PageControl3->addTab(TabShedule, QStringLiteral("Расписание"));
    // No parent is given here: addTab reparents the page into the tab widget.
    Holidays = new HolidaysPage(&Model);
    PageControl3->addTab(Holidays, QStringLiteral("Праздники и коэффициент лимита"));
    PageControl3->setCurrentIndex(0);
}

void SchedulePage::attach(const ui::PageContext& context)
{
    context_ = context;
}

void SchedulePage::ShowPages()
{
    // The window is asked to make this page current, then the editor tab is brought forward inside
    // it.
    emit showRequested();
    PageControl3->setCurrentWidget(TabShedule);
}

void SchedulePage::Redraw()
{
    FrameShedule->ShowSchedule();
    Holidays->ShowSchedule();
}

bool SchedulePage::MayReplace()
{
    // pending is sampled before the question because MayReplaceSchedule may commit the edits
    // through its save path.
    const bool pending = Model.pending();
    const bool may = MayReplaceSchedule(this, Model);
    // An answer Да commits the pending edits, whether the file is then saved or not.
    if (pending && !Model.pending())
        Redraw();
    return may;
}

void SchedulePage::ActionNewSchedExecute()
{
    // The page is shown before the question, so the user sees the schedule the question is about.
    ShowPages();
    if (!MayReplace())
        return;
    // Runs only after MayReplace allowed it; the redraw then shows the new, empty schedule in both
    // pages.
    Model.NewSchedule();
    Redraw();
}

void SchedulePage::ActionLoadTariffExecute()
{
    // The pages are shown only after a file was actually loaded. A cancelled dialog or a refused
    // file leaves the current tab as it is.
    if (!MayReplace() || !LoadTariffAction(this, Model))
        return;
    ShowPages();
    Redraw();
}

void SchedulePage::ActionSaveTariffExecute()
{
    // Saving commits the pending edits, which the editor then shows as ordinary records.
    const bool pending = Model.pending();
    // The result is not needed: a save that fails or is cancelled has still committed, so the
    // redraw depends only on whether anything was pending.
    SaveTariffAction(this, Model);
    if (pending)
        Redraw();
}

bool SchedulePage::ActionWriteSchedExecute()
{
    // Without zone records the write empties the meter's schedule.
    if (Model.recordCount() == 0 &&
        context_.message(this, {QMessageBox::Question, QStringLiteral("Внимание"),
                                QStringLiteral("В расписании нет ни одной записи зон. Запись "
                                               "сотрет тарифное расписание счетчика, а праздники "
                                               "и переносы не будут записаны. Записать пустое "
                                               "расписание?"),
                                QMessageBox::Yes | QMessageBox::No}) != QMessageBox::Yes)
        return false;
    // A batch that is not ok carries the refusal text and is never queued.
    link::Batch write = BuildScheduleWrite(Model, context_.logOperation);
    if (!write.ok()) {
        context_.refuse(this, write.refusal, QStringLiteral("Внимание"));
        return false;
    }
    // The write commits the editor's pending changes.
    Redraw();
    // answered is shared by the progress and failed callbacks, so the failure handler knows how
    // many requests the meter acknowledged. The shared_ptr keeps it alive for as long as those
    // callbacks.
    const auto answered = std::make_shared<int>(0);
    write.progress = [answered](int done, int) { *answered = done; };
    // sent is Model.content() captured now, at queue time, so only what was sent is marked as
    // kept, not edits made while the batch waits.
    write.drained = [this, sent = Model.content()] {
        Model.SetKept(sent);
        emit written();
    };
    write.failed = [this, answered](const QString&) {
        QString text = QStringLiteral("Во время записи тарифного расписания произошла ошибка. "
                                      "Описание смотрите на закладке Протокол.");
        // The count of acknowledged requests decides whether to add the advice to write the
        // schedule again.
        if (ScheduleWriteMayBeIncomplete(*answered))
            text += QStringLiteral("\nТарифное расписание счетчика может быть неполным: "
                                   "запишите его снова.");
        emit writeFailed(text);
    };
    // A dropped batch reports through the same writeFailed signal, with its own text.
    write.dropped = [this](const QString&) {
        emit writeFailed(ui::DroppedWriteText(QStringLiteral("Тарифное расписание не записано")));
    };
    write.cutOffText = QStringLiteral("Запись тарифного расписания прервана: расписание счетчика "
                                      "может быть неполным, запишите его снова.");
    return context_.enqueueWrite(this, std::move(write), QStringLiteral("Внимание"));
}

bool SchedulePage::ActionReadSchedExecute()
{
    // Without a link nothing can be read: false, and no question is asked.
    if (!context_.link)
        return false;
    ShowPages();
    if (!MayReplace())
        return false;
    // The gauge restarts at zero on the read's scale for each read.
    GaugeSched->setMaximum(kReadGaugeMaximum);
    GaugeSched->setValue(0);
    // The first callback moves the gauge. The second receives the finished read and is the only
    // place where this read changes the model.
    link::Batch read = BuildScheduleRead(
        [this](int progress) {
            GaugeSched->setValue(progress);
            // The coefficient's answer does not count.
            GaugeSched->setVisible(progress > 0);
        },
        [this](const ScheduleRead& read) {
            GaugeSched->setVisible(false);
            read.ApplyTo(Model);
            Redraw();
        });
    // A read that ends part way changes nothing in the editor.
    const auto answered = std::make_shared<int>(0);
    read.progress = [answered](int done, int) { *answered = done; };
    // The message says how far the read got: answered out of kReadRequests.
    read.failed = [this, answered](const QString&) {
        GaugeSched->setVisible(false);
        context_.message(
            this, {QMessageBox::Warning, QStringLiteral("Внимание"),
                   QStringLiteral("Тарифное расписание не прочитано, расписание в редакторе не "
                                  "изменено.\n") +
                       meter::ReadMarkText(*answered, kReadRequests, meter::ReadEnd::Failed)});
    };
    // A cancelled read only hides the gauge and shows no message.
    read.cancelled = [this] { GaugeSched->setVisible(false); };
    context_.link->Enqueue(std::move(read));
    return true;
}

} // namespace zr::schedule
