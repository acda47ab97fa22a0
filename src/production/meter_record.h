#pragma once
// The input of a record of the meter now connected, built from the meter's snapshot and the
// settings batch that was written; pure, no database.

#include "meter/device_info.h"
#include "meter/settings_write.h"
#include "production/record_input.h"

#include <QLocale>

namespace zr::production
{

// What the snapshot holds, as the "О счетчике" tab shows it (a value not read since the last
// display reset is empty or 0), with SpinEdit_Number's value; after a settings batch (`written`)
// also what each of its ticked items wrote. Without `written` the settings columns stay empty
// (ActionFixDb).
RecordInput RecordInputOf(const meter::MeterState& meter, int numberField,
                          const meter::SettingsWriteInput* written = nullptr,
                          const QLocale& locale = QLocale());

} // namespace zr::production
