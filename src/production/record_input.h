#pragma once
// What a record of a programmed meter writes (no database, no meter library: the database side
// and the pure builder from the meter's snapshot both use it).

#include <QDateTime>
#include <QString>
#include <optional>

namespace zr::production
{

// The values a record writes: what the meter's snapshot held (as the "О счетчике" tab shows it)
// and what the settings batch wrote.
struct RecordInput {
    int numberRead = 0;  // factory number the meter reported (EditNumber); 0: it has none
    int numberField = 0; // SpinEdit_Number
    QString version;     // EditVersion
    QString elType;      // LabelType
    QString turnOn;      // EditWork
    int status = 0;      // StatusColumn() of the last timer flags and ДДМ status codes
    int ncorrect = 0;    // EditNCorrect
    int checkSum = 0;    // EditCheckSum
    double t = 0;        // EditValue, as shown
    std::optional<double> secPerDay; // EditDelta, as shown; empty: not measured
    // Written by the settings batch; each stays empty when its check box was clear, and all are
    // left out of a manual record.
    std::optional<int> address;   // SpinNewAddr  ("Записать параметры связи")
    std::optional<QString> baud;  // ComboNewBaud ("Записать параметры связи")
    std::optional<int> indicator; // CheckSetIndi ("Установить индикацию")
    std::optional<QDateTime> dateTime; // the clock written ("Установить время")
    std::optional<bool> summer;        // CheckBoxClock ("Установить время")
    std::optional<QString> pass;       // LabeledPass1 ("Записать новый пароль")
    std::optional<int> countDay, countHour; // "Установить расч. день и час"
    std::optional<int> timeInteg; // "Установить интегр. пик. мощности"
    std::optional<int> ddmA, ddmB, ddmC, modeTarif; // "Записать № и режим ДДМ"
};

// set_zur.status: timer flags + code A + 4 × code B + 16 × code C, each term and the sum mod 256.
inline int StatusColumn(int timerFlags, int codeA, int codeB, int codeC)
{
    return (timerFlags % 256 + codeA % 256 + (4 * codeB) % 256 + (16 * codeC) % 256) % 256;
}

} // namespace zr::production
