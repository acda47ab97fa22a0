/*
 * Copies each optional part of the meter snapshot into a record input and leaves absent parts at
 * their defaults. When a written batch is given, it also fills the settings columns, but only for
 * the items whose write flag is set. The function only reads its inputs.
 */
#include "production/meter_record.h"

#include "link/line_speed.h"
#include "meter/encodings.h"

namespace zr::production
{

RecordInput RecordInputOf(const meter::MeterState& meter, int numberField,
                          const meter::SettingsWriteInput* written, const QLocale& locale)
{
    RecordInput input;
    // The factory number is narrowed to int for the record.
    input.numberRead = int(meter.factoryNumber);
    input.numberField = numberField;
    if (meter.version) {
        input.version = meter.version->version;
        input.elType = meter.version->type;
    }
    if (meter.runningTime) {
        input.turnOn = meter.runningTime->work;
        input.ncorrect = meter.runningTime->corrections;
    }
    // The status column is always built from the timer flags and all three DDM states, whichever
    // of them were read.
    input.status =
        StatusColumn(meter.timerFlags, meter.ddmStatus[0], meter.ddmStatus[1], meter.ddmStatus[2]);
    if (meter.checksum)
        input.checkSum = meter.checksum->checksum;
    // The figures as the tab shows them, rounded to their shown places.
    if (meter.reading && meter.reading->shown)
        input.t = meter::ParseFixed(meter::FormatReading(meter.reading->value, locale), locale)
                      .value_or(0.0);
    // Drift is rounded the same way as the reading. A text that does not parse leaves secPerDay
    // empty instead of 0, unlike t.
    if (meter.drift)
        input.secPerDay = meter::ParseFixed(meter::FormatDrift(*meter.drift, locale), locale);
    if (!written)
        return input;
    const meter::SettingsWriteInput& batch = *written;
    if (batch.writeLink) {
        input.address = batch.newAddress;
        input.baud = link::LineSpeedTexts().value(batch.newBaudIndex);
    }
    if (batch.writeIndication)
        input.indicator = meter::IndicationMask(batch.indication);
    if (batch.writeClock) {
        // The clock that went on the line; the pickers' only if it is not known.
        input.dateTime = batch.clockWritten ? QDateTime(batch.clockWritten->clock.date(),
                                                        batch.clockWritten->clock.time())
                                            : QDateTime(batch.date, batch.time);
        input.summer = batch.daylightSaving;
    }
    if (batch.writePassword)
        input.pass = batch.newPassword;
    if (batch.writeBilling) {
        input.countDay = batch.billingDay;
        input.countHour = batch.billingHour;
    }
    if (batch.writeIntegration)
        input.timeInteg = batch.integrationMinutes;
    if (batch.writeDdm) {
        // The three DDM numbers are narrowed to int for their own columns.
        input.ddmA = int(batch.ddmNumbers[0]);
        input.ddmB = int(batch.ddmNumbers[1]);
        input.ddmC = int(batch.ddmNumbers[2]);
        input.modeTarif = batch.ddmModeIndex;
    }
    return input;
}

} // namespace zr::production
