#pragma once
// The settings write of the "Установка" tab: the batch built from the ticked items, and what each
// acknowledgement means (its operation-log line and, for the link parameters and the password,
// what the PC side must switch to).

#include "link/batch.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace zr::meter
{

// The clock request as it went on the line.
struct ClockWrite {
    QDateTime clock;  // the meter's time written (its date and time; the zone means nothing)
    QDateTime sentAt; // the computer's local time then
};

// The items and values of the tab, as the controls hold them.
struct SettingsWriteInput {
    // The eight check boxes.
    bool writeLink = false;        // CheckAddr
    bool writeClock = true;        // CheckTime
    bool writeBilling = false;     // CheckShedule
    bool writeIndication = false;  // CheckIndi
    bool writeIntegration = false; // CheckIntegra
    bool writePassword = false;    // CheckPassword
    bool writeDdm = false;         // CheckDDM
    bool resetSchedule = false;    // CheckResetTariff

    QDate date; // DatePicker
    QTime time; // TimePicker
    // Neither picker edited: the clock written is the computer's when the request goes on the
    // line. Otherwise the pickers' time advanced by the time the request waited since `pickedAt`
    // (the computer's clock when the pickers were read; invalid: not advanced).
    bool clockFollowsComputer = false;
    QDateTime pickedAt;
    bool daylightSaving = false;      // CheckBoxClock
    int billingDay = 1;               // SpinDay, 1..31
    int billingHour = 0;              // SpinHour, 0..23
    std::array<bool, 5> indication{}; // CheckSetIndi items, in IndicationItems() order
    int integrationMinutes = 1;       // SpinIntegra, 1..60
    QString newPassword;              // LabeledPass1, at most 6 characters
    // SpinEdit_Number, and the factory number the meter reported as EditNumber shows it: the
    // number is written (with the power-line group and address derived from it) only into a meter
    // that reports "0".
    int factoryNumber = 0;
    QString reportedNumber;
    std::array<qint64, 3> ddmNumbers{}; // SpinDDM_A/B/C, 0..16777215
    int ddmModeIndex = 0; // ComboTarifDDM position: 0 "авто", 1..8 a tariff; -1 (a typed text
                          // that selects no item) is refused
    QString ddmModeText = QStringLiteral("авто"); // ComboTarifDDM text
    int newAddress = 1;                           // SpinNewAddr, 0..255
    int newBaudIndex = 0; // ComboNewBaud position: 0..3 = 4800, 9600, 19200, 38400

    // Set in what an acknowledgement and a drained batch report: the clock as it went on the line.
    std::optional<ClockWrite> clockWritten;
};

// The clock's current value on the computer, read when the clock request goes on the line.
using ComputerClock = std::function<QDateTime()>;

// The meter's clock to write when the request goes on the line at `now` (the computer's local
// time), to the nearest second: the computer's clock, or the pickers' time advanced by the wait.
QDateTime ClockToWrite(const SettingsWriteInput& input, const QDateTime& now);

// ComboTarifDDM's position of a typed mode text: 0 for "авто", 1..8 for a tariff's number
// (blanks around it do not count), -1 for anything else.
int DdmModeIndexOf(const QString& text);

struct SettingsAcknowledgement;
using SettingsAcknowledged = std::function<void(const SettingsAcknowledgement&)>;

// The opening requests, then one request per ticked item in the meter's order, the link
// parameters last; each write's acknowledgement goes to `acknowledged` (the schedule reset's
// excepted: it has nothing to tell), with the clock as it was written. The clock's payload is
// made when its request reaches the line, from `now` (empty: the computer's clock). Refused, with
// the reason, when a value does not fit its field.
link::Batch BuildSettingsBatch(const SettingsWriteInput& input,
                               const SettingsAcknowledged& acknowledged = {},
                               ComputerClock now = {});

// The indication byte of the five items: item i is bit i.
uint8_t IndicationMask(const std::array<bool, 5>& items);

// What the window does when the meter acknowledges a write of the settings batch, built from the
// controls at the time the answer arrives.
struct SettingsAcknowledgement {
    QString logText; // the operation-log event text; empty: nothing is logged
    // After function 3: the address and speed list position the link switches to.
    std::optional<int> newAddress;
    std::optional<int> newBaudIndex;
    // After function 21: the access password of the connection panel.
    std::optional<QString> newAccessPassword;
    // After function 5: the clock written.
    std::optional<ClockWrite> clockWritten;
};
// Functions 2, 3, 5 (the clock written, or the pickers' when it is not known), 11 (the group and
// address that follow the number), 14, 21, 31, 35 and 45; any other function gives an empty
// acknowledgement.
SettingsAcknowledgement AcknowledgeSettingsWrite(uint8_t function, const SettingsWriteInput& input,
                                                 const QLocale& locale = QLocale());

} // namespace zr::meter
