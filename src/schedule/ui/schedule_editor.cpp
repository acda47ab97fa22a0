/*
 * Stacks the year table above the zone editor, both on one Schedule, and coordinates them. When
 * cells are picked, any pending edit is first settled by asking the user, and then the zone editor
 * loads the picked cells' day. Whenever the zone editor shows its state, the year table redraws.
 */
#include "schedule/ui/schedule_editor.h"

#include "schedule/model.h"
#include "schedule/ui/tariff_colors.h"
#include "schedule/ui/year_table.h"
#include "schedule/ui/zone_editor.h"
#include "ui/message.h"

#include <QBoxLayout>

namespace zr::schedule
{

ScheduleEditor::ScheduleEditor(Schedule* schedule, QWidget* parent)
    : QWidget(parent), schedule_(schedule), colors_(new TariffColors(this)),
      yearTable_(new YearTable(schedule, this)),
      zoneEditor_(new ZoneEditor(schedule, colors_, this))
{
    setObjectName(QStringLiteral("FrameShedule"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The year table's circles need rows well above 16 pixels: the controls below stay compact.
    layout->setSpacing(2);
    layout->addWidget(yearTable_, 1);
    layout->addWidget(zoneEditor_);

    connect(yearTable_, &YearTable::cellsPicked, this, &ScheduleEditor::CellsPicked);
    connect(zoneEditor_, &ZoneEditor::stateShown, yearTable_, &YearTable::Redraw);
    ShowSchedule();
}

void ScheduleEditor::ShowSchedule()
{
    // The same load sequence as after a pick, without the schedule's day steps in between.
    zoneEditor_->GetSheduleDay();
    zoneEditor_->DayChange();
    zoneEditor_->ShowState();
}

void ScheduleEditor::CellsPicked()
{
    if (schedule_->pending()) {
        yearTable_->Redraw();
        const auto answer = ui::ShowMessage(
            this, {QMessageBox::Question, QStringLiteral("Внимание"),
                   QStringLiteral("Сохранить изменения?"), QMessageBox::Yes | QMessageBox::No});
        // Yes goes through the editor's redo button handler and No through its undo one, so the
        // question is answered before the newly picked cells are loaded.
        if (answer == QMessageBox::Yes)
            zoneEditor_->BitBtnRedoClick();
        else
            zoneEditor_->BitBtnUndoClick();
    }
    zoneEditor_->GetSheduleDay();
    zoneEditor_->DayChange();
    // These run after the editor has taken the new day and before it shows its state.
    schedule_->EquivalentDays();
    schedule_->EditDays();
    zoneEditor_->ShowState();
}

} // namespace zr::schedule
