/*
 * Runs the schedule's file actions between the model and ".tsc" files, through the shared file
 * dialog and message boxes. Loading goes through LoadScheduleFile and reports a refused file or
 * any transfers it left out. Saving builds the file image from the model before the dialog opens,
 * and only a file that was actually written marks the schedule as kept. MayReplaceSchedule guards
 * the replacement of an edited schedule and reuses the save action for the answer Да.
 */
#include "schedule/ui/schedule_files.h"

#include "schedule/file.h"
#include "ui/file_dialog.h"
#include "ui/message.h"

#include <QFileInfo>

namespace zr::schedule
{

namespace
{

const QString kFilter = QStringLiteral("Файлы тарифного расписания (*.tsc)");

// Open and save share the schedule-files folder, the one filter and the default suffix "tsc"; only
// the object name tells them apart. Callers take an empty path as no file chosen.
QString RunDialog(QWidget* parent, bool save, const QString& objectName)
{
    return ui::ChooseFile(
               parent,
               {ui::kScheduleFiles, save, objectName, QString(), {kFilter}, QStringLiteral("tsc")})
        .path;
}

void ShowError(QWidget* parent, const QString& text)
{
    ui::ShowMessage(parent, {QMessageBox::Critical, QStringLiteral("Ошибка"), text});
}

// Writes the image built from the schedule as it now stands; once written, that is what is kept.
bool Write(QWidget* parent, Schedule& schedule, const QByteArray& image, const QString& path)
{
    QString error;
    if (!WriteFileImage(path, image, &error)) {
        ShowError(parent, error);
        return false;
    }
    // MarkKept is reached only after a successful write, so a failed write leaves the schedule not
    // marked as kept.
    schedule.MarkKept();
    return true;
}

} // namespace

bool MayReplaceSchedule(QWidget* parent, Schedule& schedule)
{
    // An unedited schedule may be replaced without a question.
    if (!schedule.edited())
        return true;
    switch (ui::ShowMessage(parent, {QMessageBox::Question, QStringLiteral("Внимание"),
                                     QStringLiteral("Расписание изменено. Сохранить в файл?"),
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel})) {
    case QMessageBox::Yes:
        return SaveTariffAction(parent, schedule);
    case QMessageBox::No:
        return true;
    // Отмена, and any other way of closing the box, keeps the schedule as it is.
    default:
        return false;
    }
}

bool LoadTariffAction(QWidget* parent, Schedule& schedule)
{
    const QString path = RunDialog(parent, false, QStringLiteral("OpenDialog1"));
    // The short-circuit skips loading when no path was chosen.
    return !path.isEmpty() && LoadTariffFile(parent, schedule, path);
}

bool LoadTariffFile(QWidget* parent, Schedule& schedule, const QString& path)
{
    QString error;
    QStringList dropped;
    if (!LoadScheduleFile(schedule, path, &error, &dropped)) {
        ShowError(parent, error);
        return false;
    }
    // A file with left-out transfers still counts as loaded. The warning lists those transfers one
    // per line, and the result stays true.
    if (!dropped.isEmpty()) {
        ui::ShowMessage(parent,
                        {QMessageBox::Warning, QStringLiteral("Внимание"),
                         QStringLiteral("Файл «%1» загружен без переносов, даты которых позже "
                                        "31.12.2099 и не могут храниться в счетчике:\n%2")
                             .arg(QFileInfo(path).fileName(), dropped.join(QLatin1Char('\n')))});
    }
    return true;
}

bool SaveTariffAction(QWidget* parent, Schedule& schedule)
{
    // Saving commits the pending edits, also when the dialog is then cancelled.
    const QByteArray image = BuildFileImage(schedule);
    // The image was taken before the dialog, so the file holds the schedule as it stood when
    // saving began.
    const QString path = RunDialog(parent, true, QStringLiteral("SaveDialog1"));
    return !path.isEmpty() && Write(parent, schedule, image, path);
}

bool SaveTariffFile(QWidget* parent, Schedule& schedule, const QString& path)
{
    // Same order as SaveTariffAction but without a dialog: the image first, then Write, which
    // marks the schedule kept only on success.
    const QByteArray image = BuildFileImage(schedule);
    return Write(parent, schedule, image, path);
}

} // namespace zr::schedule
