#pragma once
// Tab "Установка": the settings to write into the meter.

#include "meter/settings_write.h"
#include "ui/page.h"
#include "ui_settings_page.h"

#include <QDateTime>
#include <QWidget>

namespace zr::meter
{

class SettingsPage : public QWidget, public ui::Page
{
    Q_OBJECT
public:
    explicit SettingsPage(QWidget* parent = nullptr);

    // The computer's clock the page reads (tests pin it); the computer's own by default.
    void setClock(ComputerClock clock) { clock_ = std::move(clock); }
    // Pickers the user has not touched follow the given clock; touched ones keep their value.
    void FollowClock(const QDateTime& now);
    bool DateEdited() const { return dateEdited_; }
    bool TimeEdited() const { return timeEdited_; }
    void ClearEditedMarks();
    // The factory number may be typed only in master mode; otherwise it reads as a plain value.
    void SetNumberEditable(bool editable);
    // SpinEdit_Number, which the export and print titles name.
    int NumberFieldValue() const { return ui.SpinEdit_Number->value(); }
    // Sets SpinEdit_Number even while it is read-only or disabled.
    void setNumberFieldValue(int number) { ui.SpinEdit_Number->setValue(number); }

    // The new password goes to the link; SpinEdit_Number and BitBtn1 may be used only while the
    // meter has no factory number.
    void attach(const ui::PageContext& context) override;
    // BtnFromMeter works only while the meter answers.
    void setMeterControlsEnabled(bool enabled) override;
    // BitBtn1 back on, the pickers follow the clock again; the number field takes the focus
    // when this page is shown.
    void clearData() override;
    void applyModes(const ui::Modes& modes) override;

    // The password edit's handler: the tool tip shows the bytes the text becomes.
    void LabeledPass1Change();

    // The number field's handler: on the production line the new meter address follows the
    // number's last two digits.
    void SpinEdit_NumberChange();

    // The write-settings command: queues the batch of the ticked items, or tells why a value
    // cannot be written and queues nothing. Before it replaces the meter's ДДМ numbers by others
    // it asks (Да: written; Нет: the rest without them; Отмена: nothing). Once the batch drains,
    // the meter's values are read back and any difference is said.
    void ActionSettingExecute();
    // BtnFromMeter: every value the meter reported, and the address and speed the link talks at
    // as the new link parameters.
    void TakeFromMeter(int lineAddress, int lineSpeedIndex);
    // The tab's values as they stand.
    SettingsWriteInput input() const;
    // SpinDDM_A/B/C: restored at start-up, kept at close in production mode.
    void setDdmNumbers(const std::array<int, 3>& numbers);
    std::array<int, 3> ddmNumbers() const;

signals:
    // The meter acknowledged every request of a settings batch; `batch` is what it wrote.
    void written(const zr::meter::SettingsWriteInput& batch);
    // A request of the batch failed: the text for the user (the reason is in the traffic log).
    void writeFailed(const QString& text);
    // The meter took new link parameters: later exchanges use this address and speed position.
    void linkParametersWritten(int address, int baudIndex);
    // The meter took a new access password.
    void accessPasswordWritten(const QString& password);
    // BitBtn1: the production line is asked for a number to propose.
    void numberProposalRequested();
    // BtnFromMeter: the window answers with TakeFromMeter and the line's address and speed.
    void takeFromMeterRequested();
    // A lasting notice for the status bar (shown: up; otherwise withdrawn if it is still up).
    void notice(const QString& text, bool shown);

private:
    // One acknowledged write: the log line and what the PC side switches to.
    void Acknowledge(const SettingsAcknowledgement& ack);
    // Reads back what the drained batch wrote and says what the meter reports otherwise.
    void CheckWritten(const SettingsWriteInput& written);
    // The values of the tab's fields (not its check boxes) from `values`.
    void ShowValues(const SettingsWriteInput& values);

    Ui::SettingsPage ui;
    ui::PageContext context_;
    ComputerClock clock_ = [] { return QDateTime::currentDateTime(); };
    bool production_ = false;
    bool dateEdited_ = false;
    bool timeEdited_ = false;
};

} // namespace zr::meter
