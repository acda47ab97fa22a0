// The record's input built from the meter's snapshot and the settings batch that was written.

#include "meter/device_info.h"
#include "meter/settings_write.h"
#include "production/meter_record.h"

#include <QTest>
#include <optional>

using namespace zr;
using production::RecordInput;

namespace
{

// The C locale is passed to RecordInputOf in every case, so the rounded and formatted expectations
// below do not depend on the machine's locale.
const QLocale kC = QLocale::c();

// A snapshot with every value the tab shows.
meter::MeterState ReadMeter()
{
    meter::MeterState m;
    m.deviceType = 34701;
    m.factoryNumber = 123456;
    // 90061 s is 86400 + 3600 + 60 + 1, which is the one day and 01:01:01 given in the work text;
    // the expected turnOn is that text as it stands.
    m.runningSeconds = 90061;
    m.timerFlags = 0x20;
    m.ddmStatus = {1, 2, 3};
    meter::VersionInfo version;
    version.deviceType = 34701;
    version.version = QStringLiteral("2.15");
    version.type = QStringLiteral("ЗуР347.01");
    m.version = version;
    meter::RunningTimeInfo running;
    running.runningSeconds = 90061;
    running.corrections = 3;
    running.work = QStringLiteral("1 д. 01:01:01");
    m.runningTime = running;
    meter::ScheduleChecksumInfo checksum;
    checksum.present = true;
    checksum.checksum = 4660;
    m.checksum = checksum;
    meter::TariffReadingInfo reading;
    reading.shown = true;
    // At three decimals this becomes the 1234.568 expected in Read, and the drift of 2.456 becomes
    // 2.46 at two.
    reading.value = 1234.56789;
    m.reading = reading;
    m.drift = 2.456;
    return m;
}

// A batch with every write flag set; Written expects each of these values to come through into the
// record.
meter::SettingsWriteInput EveryItem()
{
    meter::SettingsWriteInput in;
    in.writeLink = true;
    in.newAddress = 7;
    in.newBaudIndex = 1;
    in.writeIndication = true;
    // Items 0, 3 and 4 are set, so the mask is 1 + 8 + 16 = 0x19, the indicator that Written
    // expects.
    in.indication = {true, false, false, true, true};
    in.writeClock = true;
    in.date = QDate(2026, 3, 5);
    in.time = QTime(14, 7, 9);
    in.daylightSaving = true;
    in.writePassword = true;
    in.newPassword = QStringLiteral("секрет");
    in.writeBilling = true;
    in.billingDay = 25;
    in.billingHour = 9;
    in.writeIntegration = true;
    in.integrationMinutes = 30;
    in.writeDdm = true;
    in.ddmNumbers = {1, 256, 65536};
    in.ddmModeIndex = 8;
    return in;
}

// One table row: the snapshot, the number field's value, the batch (empty for a record made by
// hand), and the record that RecordInputOf must return.
struct Case {
    const char* name;
    meter::MeterState meter;
    int numberField;
    std::optional<meter::SettingsWriteInput> written;
    RecordInput expected;
};

// The expected record for a snapshot alone; every field that a batch would fill keeps its default.
RecordInput Read(int numberField)
{
    RecordInput r;
    r.numberRead = 123456;
    r.numberField = numberField;
    r.version = QStringLiteral("2.15");
    r.elType = QStringLiteral("ЗуР347.01");
    r.turnOn = QStringLiteral("1 д. 01:01:01");
    // The expectation adds timerFlags (0x20) to 1, 8 and 48, which are the ddmStatus values 1, 2
    // and 3 placed two bits apart: 1<<0, 2<<2 and 3<<4.
    r.status = 0x20 + 1 + 8 + 48;
    r.ncorrect = 3;
    r.checkSum = 4660;
    r.t = 1234.568;     // as shown: 3 decimals
    r.secPerDay = 2.46; // as shown: 2 decimals
    return r;
}

RecordInput Written()
{
    // A batch never changes the read fields, so the expectation starts from the snapshot-only
    // record.
    RecordInput r = Read(123456);
    r.address = 7;
    r.baud = QStringLiteral("9600");
    r.indicator = 0x19;
    // With no clockWritten in the batch, the expected time is built from the batch's date and time
    // fields.
    r.dateTime = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
    r.summer = true;
    r.pass = QStringLiteral("секрет");
    r.countDay = 25;
    r.countHour = 9;
    r.timeInteg = 30;
    r.ddmA = 1;
    r.ddmB = 256;
    r.ddmC = 65536;
    r.modeTarif = 8;
    return r;
}

QList<Case> Cases()
{
    QList<Case> cases;
    {
        // After a display reset: only the running-time key is left, and it is not shown.
        meter::MeterState reset = ReadMeter();
        reset.reset();
        RecordInput r;
        // Even when nothing is read, numberField still comes from the field's value and the rest
        // stays at its defaults.
        r.numberField = 120034;
        cases.append({"nothing read since the reset", reset, 120034, std::nullopt, r});
    }
    cases.append(
        {"manual record: the snapshot only", ReadMeter(), 123456, std::nullopt, Read(123456)});
    cases.append({"after a batch with every item", ReadMeter(), 123456, EveryItem(), Written()});
    {
        // The clock went on the line 79 s after F12: the record holds what the meter got.
        meter::SettingsWriteInput late = EveryItem();
        const QDateTime sent(QDate(2026, 3, 5), QTime(14, 8, 28));
        // Both members hold the same wall-clock time; the expected dateTime is the second one, the
        // local QDateTime, and it replaces the date and time fields of the batch.
        late.clockWritten = meter::ClockWrite{QDateTime(sent.date(), sent.time(), Qt::UTC), sent};
        RecordInput r = Written();
        r.dateTime = sent;
        cases.append({"after a batch whose clock waited", ReadMeter(), 123456, late, r});
    }
    {
        meter::SettingsWriteInput none;
        // The other flags stay at their defaults, and the expected record equals the snapshot-only
        // one.
        none.writeClock = false;
        cases.append({"after a batch with no item", ReadMeter(), 123456, none, Read(123456)});
    }
    {
        meter::MeterState m = ReadMeter();
        m.reading->shown = false; // the idle reading named no tariff
        m.drift.reset();          // no measurement since the clock answer
        RecordInput r = Read(5);
        // A reading that is not shown gives t as 0, and a missing drift leaves secPerDay empty
        // rather than zero.
        r.t = 0;
        r.secPerDay.reset();
        cases.append({"reading not shown, drift not measured", m, 5, std::nullopt, r});
    }
    {
        meter::MeterState m = ReadMeter();
        m.drift = -123456.0; // shown in exponent form
        RecordInput r = Read(123456);
        // At five significant digits, -123456 becomes -1.2346e5, which is -123460.
        r.secPerDay = -123460.0;
        cases.append({"drift beyond five digits", m, 123456, std::nullopt, r});
    }
    return cases;
}

} // namespace

class TestMeterRecord : public QObject
{
    Q_OBJECT
private slots:
    void recordInput()
    {
        for (const Case& c : Cases()) {
            const RecordInput got = production::RecordInputOf(
                c.meter, c.numberField, c.written ? &*c.written : nullptr, kC);
            const RecordInput& want = c.expected;
            const QByteArray name = c.name;
            QVERIFY2(got.numberRead == want.numberRead, name);
            QVERIFY2(got.numberField == want.numberField, name);
            QVERIFY2(got.version == want.version, name);
            QVERIFY2(got.elType == want.elType, name);
            QVERIFY2(got.turnOn == want.turnOn, name);
            QVERIFY2(got.status == want.status, name);
            QVERIFY2(got.ncorrect == want.ncorrect, name);
            QVERIFY2(got.checkSum == want.checkSum, name);
            // qFuzzyCompare cannot compare against zero, and one case expects t == 0, so both
            // sides are shifted by 1.
            QVERIFY2(qFuzzyCompare(1 + got.t, 1 + want.t), name + " t");
            // Presence is checked first, and the value is compared only when one is expected; the
            // expected drifts are all non-zero.
            QVERIFY2(got.secPerDay.has_value() == want.secPerDay.has_value(), name);
            if (want.secPerDay)
                QVERIFY2(qFuzzyCompare(*got.secPerDay, *want.secPerDay), name + " secPerDay");
            QVERIFY2(got.address == want.address, name);
            QVERIFY2(got.baud == want.baud, name);
            QVERIFY2(got.indicator == want.indicator, name);
            QVERIFY2(got.dateTime == want.dateTime, name);
            QVERIFY2(got.summer == want.summer, name);
            QVERIFY2(got.pass == want.pass, name);
            QVERIFY2(got.countDay == want.countDay && got.countHour == want.countHour, name);
            QVERIFY2(got.timeInteg == want.timeInteg, name);
            QVERIFY2(got.ddmA == want.ddmA && got.ddmB == want.ddmB && got.ddmC == want.ddmC, name);
            QVERIFY2(got.modeTarif == want.modeTarif, name);
        }
    }

    // The indication byte of the batch and of the record: item i is bit i.
    void indicationMask()
    {
        // An empty list gives 0; the second row is the batch's own list, with bits 0, 3 and 4.
        QCOMPARE(meter::IndicationMask({}), uint8_t(0));
        QCOMPARE(meter::IndicationMask({true, false, false, true, true}), uint8_t(0x19));
        QCOMPARE(meter::IndicationMask({true, true, true, true, true}), uint8_t(0x1F));
    }
};

QTEST_GUILESS_MAIN(TestMeterRecord)
#include "test_meter_record.moc"
