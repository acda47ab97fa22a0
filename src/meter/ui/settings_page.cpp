/*
 * Runs the settings tab. It gathers its fields into a SettingsWriteInput, builds the write batch
 * from it, and once the batch drains it queues a read-back whose differences are shown to the
 * user. FollowClock keeps the date and time pickers on the computer's clock until the user edits
 * one; the dateEdited_ and timeEdited_ flags then decide whether input() takes a picker's value or
 * the clock's. applyModes sets what may be edited and the fixed choices of the production line.
 * clock_ is the one source of the computer's time, for the pickers and for both batches.
 */
#include "meter/ui/settings_page.h"

#include "link/line_speed.h"
#include "link/meter_link.h"
#include "link/password.h"
#include "meter/device_info.h"
#include "meter/device_state.h"
#include "meter/settings_check.h"
#include "ui/widgets.h"

#include <QSignalBlocker>
#include <QStackedWidget>
#include <memory>
#include <utility>

namespace zr::meter
{

namespace
{

// Shown while a write waits behind a read, and withdrawn once the batch gives its first sign of
// life.
const QString kWaitingNotice = QStringLiteral("запись ожидает окончания чтения");

} // namespace

using ui::FitListToContents;
using ui::MakeParentColoured;
using ui::TintBackground;

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent)
{
    ui.setupUi(this);
    // The settings to be written stand out a shade warmer than the rest of the page.
    TintBackground(ui.GroupTask, 2, 0, 0);
    // One checkable item per indication entry; input() and ShowValues address these items by the
    // same positions as the indication array.
    for (const QString& text : IndicationItems()) {
        auto* item = new QListWidgetItem(text, ui.CheckSetIndi);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    FitListToContents(ui.CheckSetIndi);
    ui.ComboNewBaud->addItems(link::LineSpeedTexts());
    // A typed text stays a text: it selects no item and is never added to the list.
    ui.ComboTarifDDM->setEditable(true);
    ui.ComboTarifDDM->setInsertPolicy(QComboBox::NoInsert);
    // Index 0 is "авто" and indexes 1 to 8 are the tariffs 1 to 8.
    ui.ComboTarifDDM->addItem(QStringLiteral("авто"));
    for (int tariff = 1; tariff <= 8; ++tariff)
        ui.ComboTarifDDM->addItem(QStringLiteral("  %1").arg(tariff));
    // The number field starts read-only; applyModes makes it editable in master mode.
    SetNumberEditable(false);

    // Only the user's own edits reach these slots: FollowClock blocks the signals.
    connect(ui.DatePicker, &QDateEdit::dateChanged, this, [this] { dateEdited_ = true; });
    connect(ui.TimePicker, &QTimeEdit::timeChanged, this, [this] { timeEdited_ = true; });
    connect(ui.SpinEdit_Number, &QSpinBox::valueChanged, this,
            &SettingsPage::SpinEdit_NumberChange);
    connect(ui.BtnFromMeter, &QAbstractButton::clicked, this,
            &SettingsPage::takeFromMeterRequested);
}

void SettingsPage::SpinEdit_NumberChange()
{
    const int number = ui.SpinEdit_Number->value();
    // The address follows only when the production line is active, the field is enabled, the
    // number is positive and the address is to be written. For example, the number 123456 sets the
    // new address to 56.
    if (production_ && ui.SpinEdit_Number->isEnabled() && number > 0 && ui.CheckAddr->isChecked())
        ui.SpinNewAddr->setValue(number % 100);
}

void SettingsPage::FollowClock(const QDateTime& now)
{
    // Called twice a second: a field is rewritten only when what it shows changes.
    if (!dateEdited_ && ui.DatePicker->date() != now.date()) {
        // The blocker stops dateChanged, so this update by the program is not taken as the user's
        // edit.
        const QSignalBlocker blocker(ui.DatePicker);
        ui.DatePicker->setDate(now.date());
    }
    // Compares whole seconds: 10:00:00.200 and 10:00:00.700 both give 36000, so the picker is not
    // rewritten within the same second.
    const auto second = [](const QTime& time) { return time.msecsSinceStartOfDay() / 1000; };
    if (!timeEdited_ && second(ui.TimePicker->time()) != second(now.time())) {
        const QSignalBlocker blocker(ui.TimePicker);
        ui.TimePicker->setTime(now.time());
    }
}

// From the next FollowClock on, both pickers show the computer's time again.
void SettingsPage::ClearEditedMarks()
{
    dateEdited_ = false;
    timeEdited_ = false;
}

void SettingsPage::SetNumberEditable(bool editable)
{
    ui.SpinEdit_Number->setReadOnly(!editable);
    // The default palette gives the field its normal editable look again; read-only, it takes its
    // parent's colour instead.
    if (editable)
        ui.SpinEdit_Number->setPalette(QPalette());
    else
        MakeParentColoured(ui.SpinEdit_Number);
}

void SettingsPage::attach(const ui::PageContext& context)
{
    context_ = context;
    connect(ui.BitBtn1, &QAbstractButton::clicked, this, &SettingsPage::numberProposalRequested);
    connect(ui.LabeledPass1, &QLineEdit::textChanged, this, &SettingsPage::LabeledPass1Change);
    connect(context.device, &DeviceState::factoryNumberRead, this,
            [this](const FactoryNumberInfo& info) {
                // Each time the device reports a factory number, assignable switches the number
                // field and the proposal button together.
                ui.SpinEdit_Number->setEnabled(info.assignable);
                ui.BitBtn1->setEnabled(info.assignable);
            });
}

void SettingsPage::setMeterControlsEnabled(bool enabled)
{
    ui.BtnFromMeter->setEnabled(enabled);
}

void SettingsPage::LabeledPass1Change()
{
    ui.LabeledPass1->setToolTip(link::PasswordHint(ui.LabeledPass1->text()));
    // The link gets the password as typed on every change, before any write is built.
    if (context_.link)
        context_.link->setNewPassword(ui.LabeledPass1->text());
}

SettingsWriteInput SettingsPage::input() const
{
    SettingsWriteInput in;
    in.writeLink = ui.CheckAddr->isChecked();
    in.writeClock = ui.CheckTime->isChecked();
    in.writeBilling = ui.CheckShedule->isChecked();
    in.writeIndication = ui.CheckIndi->isChecked();
    in.writeIntegration = ui.CheckIntegra->isChecked();
    in.writePassword = ui.CheckPassword->isChecked();
    in.writeDdm = ui.CheckDDM->isChecked();
    in.resetSchedule = ui.CheckResetTariff->isChecked();
    // A picker that follows the clock stands for the computer's time now, to the millisecond.
    const QDateTime now = clock_();
    in.pickedAt = now;
    // A single edited picker combines with the clock's other half: an edited date, for example,
    // goes out with the current time.
    in.clockFollowsComputer = !dateEdited_ && !timeEdited_;
    in.date = dateEdited_ ? ui.DatePicker->date() : now.date();
    in.time = timeEdited_ ? ui.TimePicker->time() : now.time();
    in.daylightSaving = ui.CheckBoxClock->isChecked();
    in.billingDay = ui.SpinDay->value();
    in.billingHour = ui.SpinHour->value();
    for (int item = 0; item < int(in.indication.size()); ++item)
        in.indication[item] = ui.CheckSetIndi->item(item)->checkState() == Qt::Checked;
    in.integrationMinutes = ui.SpinIntegra->value();
    in.newPassword = ui.LabeledPass1->text();
    in.factoryNumber = ui.SpinEdit_Number->value();
    in.reportedNumber = context_.device ? context_.device->factoryNumberText() : QString();
    in.ddmNumbers = {ui.SpinDDM_A->value(), ui.SpinDDM_B->value(), ui.SpinDDM_C->value()};
    in.ddmModeText = ui.ComboTarifDDM->currentText();
    // The combo box is editable and a typed text selects no item, so the index is derived from the
    // text.
    in.ddmModeIndex = DdmModeIndexOf(in.ddmModeText);
    in.newAddress = ui.SpinNewAddr->value();
    in.newBaudIndex = ui.ComboNewBaud->currentIndex();
    return in;
}

void SettingsPage::setDdmNumbers(const std::array<int, 3>& numbers)
{
    ui.SpinDDM_A->setValue(numbers[0]);
    ui.SpinDDM_B->setValue(numbers[1]);
    ui.SpinDDM_C->setValue(numbers[2]);
}

std::array<int, 3> SettingsPage::ddmNumbers() const
{
    return {ui.SpinDDM_A->value(), ui.SpinDDM_B->value(), ui.SpinDDM_C->value()};
}

void SettingsPage::ActionSettingExecute()
{
    if (!context_.link)
        return;
    SettingsWriteInput batchInput = input();
    const QString question =
        context_.device ? DdmOverwriteQuestion(batchInput, context_.device->values()) : QString();
    if (!question.isEmpty()) {
        const QMessageBox::StandardButton answer = context_.message(
            window(), {QMessageBox::Question, QStringLiteral("Внимание"),
                       question + QStringLiteral(".\nЗаменить номера ДДМ счетчика?"),
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
        // Cancel returns before any batch is built; No clears writeDdm in this copy only, and the
        // rest is written.
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::No)
            batchInput.writeDdm = false;
    }
    // What the batch wrote, the clock as it went on the line.
    const auto done = std::make_shared<SettingsWriteInput>(batchInput);
    link::Batch batch = BuildSettingsBatch(
        batchInput,
        [this, done](const SettingsAcknowledgement& ack) {
            if (ack.clockWritten)
                done->clockWritten = ack.clockWritten;
            Acknowledge(ack);
        },
        clock_);
    // Queued behind a read, the write (and the clock it takes) waits until the read has ended.
    const bool waits = context_.link->batchQueued();
    // The shared flag lets the first of progress, drained, failed, dropped or cancelled withdraw
    // the notice, and std::exchange makes sure this happens only once.
    const auto waiting = std::make_shared<bool>(waits);
    const auto started = [this, waiting] {
        if (std::exchange(*waiting, false))
            emit notice(kWaitingNotice, false);
    };
    batch.progress = [started](int, int) { started(); };
    batch.drained = [this, done, started] {
        started();
        // written is emitted before the read-back is queued.
        emit written(*done);
        CheckWritten(*done);
    };
    batch.failed = [this, started](const QString&) {
        started();
        emit writeFailed(QStringLiteral("Во время записи установок произошла ошибка. Описание "
                                        "смотрите на закладке Протокол."));
    };
    batch.dropped = [this, started](const QString&) {
        started();
        emit writeFailed(ui::DroppedWriteText(QStringLiteral("Установки не записаны")));
    };
    // A cancelled batch only withdraws the notice and shows no message.
    batch.cancelled = started;
    batch.cutOffText = QStringLiteral(
        "Запись установок прервана: часть установок могла не записаться, запишите их снова.");
    // The notice goes up only when the window accepted the batch and it has to wait behind a read.
    if (context_.enqueueWrite(window(), std::move(batch)) && waits)
        emit notice(kWaitingNotice, true);
}

void SettingsPage::CheckWritten(const SettingsWriteInput& written)
{
    link::Batch check = SettingsCheckBatch(
        written,
        [this, written](const SettingsReport& report) {
            // An empty text means the meter reports what was written, and no message is shown.
            const QString text = DifferencesText(SettingsDifferences(written, report));
            if (!text.isEmpty())
                context_.message(window(),
                                 {QMessageBox::Warning, QStringLiteral("Внимание"), text});
        },
        clock_);
    // The connection may have ended while the window took the written batch.
    if (!check.requests.isEmpty() && context_.link->connected())
        context_.link->Enqueue(std::move(check));
}

void SettingsPage::TakeFromMeter(int lineAddress, int lineSpeedIndex)
{
    SettingsWriteInput values = input();
    // Without a device the fields keep their current values, and only the address and speed below
    // change.
    if (context_.device)
        zr::meter::TakeFromMeter(values, context_.device->values());
    // The address and speed are the ones the link uses now, not the ones the meter reported.
    values.newAddress = lineAddress;
    values.newBaudIndex = lineSpeedIndex;
    ShowValues(values);
}

void SettingsPage::ShowValues(const SettingsWriteInput& values)
{
    ui.SpinDay->setValue(values.billingDay);
    ui.SpinHour->setValue(values.billingHour);
    ui.SpinIntegra->setValue(values.integrationMinutes);
    // The production line's fixed indication set stays.
    if (ui.CheckSetIndi->isEnabled()) {
        for (int item = 0; item < int(values.indication.size()); ++item)
            ui.CheckSetIndi->item(item)->setCheckState(values.indication[item] ? Qt::Checked
                                                                               : Qt::Unchecked);
    }
    ui.SpinDDM_A->setValue(int(values.ddmNumbers[0]));
    ui.SpinDDM_B->setValue(int(values.ddmNumbers[1]));
    ui.SpinDDM_C->setValue(int(values.ddmNumbers[2]));
    // A negative index stands for a typed mode text, which goes back into the edit field.
    if (values.ddmModeIndex >= 0)
        ui.ComboTarifDDM->setCurrentIndex(values.ddmModeIndex);
    else
        ui.ComboTarifDDM->setEditText(values.ddmModeText);
    ui.SpinNewAddr->setValue(values.newAddress);
    // A negative speed index leaves the speed combo box as it is.
    if (values.newBaudIndex >= 0)
        ui.ComboNewBaud->setCurrentIndex(values.newBaudIndex);
}

void SettingsPage::Acknowledge(const SettingsAcknowledgement& ack)
{
    // Both values are needed: with only one of them set, nothing is emitted.
    if (ack.newAddress && ack.newBaudIndex)
        emit linkParametersWritten(*ack.newAddress, *ack.newBaudIndex);
    if (ack.newAccessPassword)
        emit accessPasswordWritten(*ack.newAccessPassword);
    // An acknowledgement with an empty log text leaves no log line.
    if (!ack.logText.isEmpty())
        context_.logOperation(ack.logText);
}

void SettingsPage::clearData()
{
    // The proposal button comes back on; the handler set in attach switches it off again when the
    // next factory number reported says it cannot be assigned.
    ui.BitBtn1->setEnabled(true);
    ClearEditedMarks();
    // A tab page sits in its tab widget's stack.
    const auto* stack = qobject_cast<const QStackedWidget*>(parentWidget());
    // Focus is taken only when this page is the tab on show and the number field is enabled.
    if (stack && stack->currentWidget() == this && ui.SpinEdit_Number->isEnabled())
        ui.SpinEdit_Number->setFocus();
}

void SettingsPage::applyModes(const ui::Modes& modes)
{
    SetNumberEditable(modes.master);
    ui.BitBtn1->setVisible(modes.master);
    ui.LabeledPass1->setReadOnly(!modes.newPasswordAllowed);
    // Every call to applyModes ticks the clock write again.
    ui.CheckTime->setChecked(true);
    production_ = modes.production;
    // The production line writes the same settings into every meter.
    ui.BtnFromMeter->setVisible(!modes.production);
    // Outside production both boxes are unticked.
    ui.CheckAddr->setChecked(modes.production);
    ui.CheckDDM->setChecked(modes.production);
    if (modes.production) {
        // The production line always writes the same indication set.
        ui.CheckSetIndi->setEnabled(false);
        // Items 0, 3 and 4 are ticked; the other items keep whatever state they had.
        for (int item : {0, 3, 4})
            ui.CheckSetIndi->item(item)->setCheckState(Qt::Checked);
    }
}

} // namespace zr::meter
