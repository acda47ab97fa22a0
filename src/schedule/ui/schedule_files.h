#pragma once
// The schedule's file actions that use files: load from a ".tsc" file, save as one (a new
// schedule is Schedule::NewSchedule). The caller then shows its pages and redraws them
// (ScheduleEditor::ShowSchedule, HolidaysPage::ShowSchedule). The dialogs go through
// ui::ChooseFile and start in the folder last used for schedule files.

#include "schedule/model.h"

#include <QString>

class QWidget;

namespace zr::schedule
{

// Asks for a file and loads it. False when the dialog was cancelled or the file refused.
bool LoadTariffAction(QWidget* parent, Schedule& schedule);
// Before the schedule is replaced (new, load, read from the meter, closing the window): an edited
// schedule is offered to be saved, "Расписание изменено. Сохранить в файл?". True when the action
// may go on: nothing was edited, Да and the file was saved, or Нет (the edits are dropped).
// Отмена, or Да and no file saved: false, and the schedule stays as it is.
bool MayReplaceSchedule(QWidget* parent, Schedule& schedule);

// Loads the file at path. A refused file is reported in a message box and changes nothing;
// transfers left out because they lie after 2099 are named in a message box too.
bool LoadTariffFile(QWidget* parent, Schedule& schedule, const QString& path);

// Commits the schedule (also when the dialog is then cancelled), asks for a file and writes it;
// a failure is reported in a message box. True when the file was written: the schedule is then
// kept as saved.
bool SaveTariffAction(QWidget* parent, Schedule& schedule);
// Commits and writes the file at path, as SaveTariffAction after its dialog.
bool SaveTariffFile(QWidget* parent, Schedule& schedule, const QString& path);

} // namespace zr::schedule
