#pragma once
// The "Установка" tab's settings against what the meter reports: the values taken from it, the
// question before a write would replace its ДДМ numbers, and the read that checks a write.

#include "link/batch.h"
#include "meter/device_info.h"
#include "meter/settings_write.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

namespace zr::meter
{

// Fills every value the snapshot holds (indication, integration time, billing day and hour, ДДМ
// numbers and tariffing mode) into `input`; a value not read stays as it was.
void TakeFromMeter(SettingsWriteInput& input, const MeterState& meter);

// The ДДМ numbers the meter reported and those the batch would write, when the batch writes them,
// the meter's are not all 0 and they differ: "Счетчик: A / B / C, будет записано: A / B / C".
// Empty: nothing to ask.
QString DdmOverwriteQuestion(const SettingsWriteInput& input, const MeterState& meter);

// What the meter reports after a settings batch, with the computer's time of its clock answer.
struct SettingsReport {
    MeterState values;
    QDateTime clockReadAt;
};

// Reads back the items the batch wrote that the meter reports (billing day and hour, indication,
// integration time, ДДМ numbers and mode, clock); `done` receives the answers once all are in.
// Holds no request when none of them was written.
link::Batch SettingsCheckBatch(const SettingsWriteInput& written,
                               std::function<void(const SettingsReport&)> done,
                               ComputerClock now = {});

// Each written item the meter reports otherwise, in the user's words; the clock counts as equal
// within 2 s of the time written advanced by the time since it was sent. An item not reported
// is not judged.
QStringList SettingsDifferences(const SettingsWriteInput& written, const SettingsReport& report,
                                const QLocale& locale = QLocale());

// "Счетчик сообщает иное значение: " and the differences; empty when there are none.
QString DifferencesText(const QStringList& differences);

} // namespace zr::meter
