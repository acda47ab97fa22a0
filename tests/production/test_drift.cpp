// The pure parts of a record: drift, success, status column, modem numbering, login rule.

#include "meter/plc_numbering.h"
#include "production/drift.h"
#include "production/identification.h"
#include "production/record.h"

#include <QTest>
#include <cmath>
#include <optional>

using namespace zr::production;

// Registering std::optional<double> as a metatype lets success_data use it as a QTest column type,
// including the empty optional for "not measured".
Q_DECLARE_METATYPE(std::optional<double>)

namespace
{

// Fixed reference time, so every row's programming time and meter reading is an exact offset from
// it and results don't depend on when the test runs.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0));

} // namespace

class TestDrift : public QObject
{
    Q_OBJECT
private slots:
    void measurement_data()
    {
        QTest::addColumn<QDateTime>("last");
        QTest::addColumn<qint64>("meterAheadMs");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<double>("average");
        // 10 days since programming and the meter 20 s fast: 2 s per day.
        QTest::newRow("fast") << kNow.addDays(-10) << qint64(20000) << true << 2.0;
        // 10 s slow over 4 days gives -10 / 4 = -2.5 s per day.
        QTest::newRow("slow") << kNow.addDays(-4) << qint64(-10000) << true << -2.5;
        QTest::newRow("exact") << kNow.addDays(-1) << qint64(0) << true << 0.0;
        QTest::newRow("never programmed") << QDateTime() << qint64(5000) << false << 0.0;
        // Exactly 43200 s (half a day) since programming is not taken, while 43201 s in the next
        // row is, so the elapsed time must strictly exceed half a day.
        QTest::newRow("half a day is too recent")
            << kNow.addSecs(-43200) << qint64(5000) << false << 0.0;
        QTest::newRow("just over half a day") << kNow.addSecs(-43201) << qint64(0) << true << 0.0;
        // A programming time after the reference time is rejected, leaving count at 0 and average
        // at 0.
        QTest::newRow("programmed in the future") << kNow.addDays(1) << qint64(0) << false << 0.0;
        // No clamping: 1234567 ms ahead after one day averages 1234.567 s per day.
        QTest::newRow("large") << kNow.addDays(-1) << qint64(1234567) << true << 1234.567;
    }
    void measurement()
    {
        QFETCH(QDateTime, last);
        QFETCH(qint64, meterAheadMs);
        QFETCH(bool, taken);
        QFETCH(double, average);
        Drift drift;
        // The meter's clock is the reference time plus the row's offset, so their difference is
        // the drift that Measure divides by the days since programming. Its return value tells
        // whether the measurement was counted.
        QCOMPARE(drift.Measure(kNow.addMSecs(meterAheadMs), kNow, last), taken);
        QCOMPARE(drift.count(), taken ? 1 : 0);
        QVERIFY2(std::abs(drift.average() - average) < 1e-6,
                 qPrintable(QString::number(drift.average())));
    }

    void averageOverMeasurementsUntilReset()
    {
        Drift drift;
        const QDateTime last = kNow.addDays(-10);
        QVERIFY(drift.Measure(kNow.addSecs(10), kNow, last));                         // 1 s/day
        // The reference is 60 s later and the meter 40 s ahead of it: 40 / (10 + 60/86400) ≈
        // 3.9997 s/day. With the first 1 s/day the mean is ≈ 2.4999, within 0.001 of 2.5.
        QVERIFY(drift.Measure(kNow.addSecs(40).addSecs(60), kNow.addSecs(60), last)); // ~4 s/day
        QCOMPARE(drift.count(), 2);
        QVERIFY(std::abs(drift.average() - 2.5) < 0.001);
        drift.reset();
        QCOMPARE(drift.count(), 0);
        QCOMPARE(drift.average(), 0.0);
    }

    void success_data()
    {
        QTest::addColumn<std::optional<double>>("drift");
        QTest::addColumn<bool>("success");
        // Both bounds are inclusive: drifts from -3.00 to 1.00 per day pass, and 0.01 beyond
        // either end fails.
        QTest::newRow("not measured counts as 0") << std::optional<double>() << true;
        QTest::newRow("1.00") << std::optional<double>(1.0) << true;
        QTest::newRow("1.01") << std::optional<double>(1.01) << false;
        QTest::newRow("-3.00") << std::optional<double>(-3.0) << true;
        QTest::newRow("-3.01") << std::optional<double>(-3.01) << false;
        QTest::newRow("0.50") << std::optional<double>(0.5) << true;
    }
    void success()
    {
        QFETCH(std::optional<double>, drift);
        QFETCH(bool, success);
        QCOMPARE(DriftSuccess(drift), success);
    }

    void statusColumn_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("status");
        QTest::newRow("all zero") << 0 << 0 << 0 << 0 << 0;
        // Phase codes are weighted 1, 4 and 16 and added to the flags: 0x20 + 1·1 + 2·4 + 3·16.
        QTest::newRow("codes") << 0x20 << 1 << 2 << 3 << 0x20 + 1 + 8 + 48;
        QTest::newRow("flags 0x60 and all 3") << 0x60 << 3 << 3 << 3 << (0x60 + 3 + 12 + 48);
        // A zero timestamp's code 128 adds 128 for phase A and nothing for B and C.
        QTest::newRow("128 on A") << 0 << 128 << 0 << 0 << 128;
        QTest::newRow("128 on B and C") << 0 << 0 << 128 << 128 << 0;
        // The sum is kept in a byte: 0x60 + 128 + 12 + 48 = 284, and 284 % 256 = 28.
        QTest::newRow("sum wraps") << 0x60 << 128 << 3 << 3 << (0x60 + 128 + 12 + 48) % 256;
    }
    void statusColumn()
    {
        QFETCH(int, flags);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(int, status);
        QCOMPARE(StatusColumn(flags, a, b, c), status);
    }

    void modemNumbering_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("address");
        // The group and address are the number's last four digits taken as two pairs, with a zero
        // pair mapped to 100. For example, 1200 gives group 12 and address 100, and 7 gives group
        // 100 and address 7.
        QTest::newRow("123456") << 123456 << 34 << 56;
        QTest::newRow("120000") << 120000 << 100 << 100;
        QTest::newRow("1200") << 1200 << 12 << 100;
        QTest::newRow("7") << 7 << 100 << 7;
    }
    void modemNumbering()
    {
        QFETCH(int, number);
        QFETCH(int, group);
        QFETCH(int, address);
        const zr::meter::PlcGroupAddress plc = zr::meter::PlcGroupAddressForNumber(number);
        QCOMPARE(plc.group, group);
        QCOMPARE(plc.address, address);
    }

    void loginThatDoesNotFitIsEmpty()
    {
        // A 31-character login is kept and a 32-character one gives an empty string. A Cyrillic
        // login passes through unchanged.
        QCOMPARE(LoginForLookup(QString(31, 'a')), QString(31, 'a'));
        QCOMPARE(LoginForLookup(QString(32, 'a')), QString());
        QCOMPARE(LoginForLookup(QStringLiteral("оператор")), QStringLiteral("оператор"));
    }
};

// Builds a fresh TestDrift each call, letting a runner outside this file execute these slots.
QObject* NewDriftTest()
{
    return new TestDrift;
}

#include "test_drift.moc"
