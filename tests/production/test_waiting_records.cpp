// The file of records waiting for the database: what a later run reads back after each kind of
// event, a line cut short by a crash, and the file gone once nothing is kept.
#include "production/waiting_records.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zr::production;

namespace
{

// Only numberField and repair depend on the number; repair is true for record 2 alone, which lets
// the read-back tell record 2 apart.
WaitingRecord Sample(int number)
{
    WaitingRecord r;
    r.who = {1, 2, 3};
    r.input.numberRead = 0;
    r.input.numberField = number;
    // Cyrillic text checks that non-ASCII characters survive the file.
    r.input.version = QStringLiteral("ЗР-347 в.1.2");
    r.input.turnOn = QStringLiteral("12 д. 3 ч.");
    r.input.t = 1234.5;
    r.input.secPerDay = -0.25;
    r.input.dateTime = QDateTime(QDate(2026, 3, 10), QTime(12, 0, 5));
    r.input.summer = false;
    r.input.pass = QStringLiteral("");
    r.input.ddmA = 11;
    r.repair = number == 2;
    return r;
}

} // namespace

class TestWaitingRecords : public QObject
{
    Q_OBJECT

private slots:
    void readBackByALaterRun()
    {
        QTemporaryDir dir;
        const QString path = WaitingRecordsPath(dir.path(), QStringLiteral("ws/line 1"));
        // The slash and the space of the name become underscores in the file name.
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("ws_line_1.records"));
        {
            WaitingRecords records(path);
            QCOMPARE(records.all().size(), 0);
            // add gives the ids 1 to 4 in the order the records are added.
            for (int n : {1, 2, 3, 4}) {
                WaitingRecord r = Sample(n);
                QVERIFY(records.add(r));
                QCOMPARE(r.id, qint64(n));
            }
            // 1 is written and 4 is dismissed, which removes both; 3 is set aside with a refusal
            // text. That leaves 2 waiting and 3 set aside, so waiting() is 1 and setAsideCount()
            // is 1.
            QVERIFY(records.written(1));
            QVERIFY(records.setAside(3, QStringLiteral("Номер прибора не описан в БД.")));
            QVERIFY(records.dismiss(4));
            QCOMPARE(records.waiting(), 1);
            QCOMPARE(records.setAsideCount(), 1);
        }
        WaitingRecords later(path);
        QVERIFY2(later.error().isEmpty(), qPrintable(later.error()));
        // The later run reads 2 and 3 back in their order, the set-aside record included.
        QCOMPARE(later.all().size(), 2);
        const WaitingRecord& first = later.all().at(0);
        const WaitingRecord expected = Sample(2);
        QCOMPARE(first.id, qint64(2));
        QCOMPARE(first.who.plantId, 3);
        QCOMPARE(first.input.numberField, 2);
        QCOMPARE(first.input.version, expected.input.version);
        QCOMPARE(first.input.turnOn, expected.input.turnOn);
        QCOMPARE(first.input.t, 1234.5);
        QCOMPARE(first.input.secPerDay, std::optional<double>(-0.25));
        QCOMPARE(first.input.dateTime, expected.input.dateTime);
        QCOMPARE(first.input.summer, std::optional<bool>(false));
        QCOMPARE(first.input.pass, std::optional<QString>(QString()));
        QCOMPARE(first.input.ddmA, std::optional<int>(11));
        // Fields that Sample never set come back as nullopt.
        QCOMPARE(first.input.ddmB, std::nullopt);
        QCOMPARE(first.input.address, std::nullopt);
        QVERIFY(first.repair);
        QVERIFY(first.full);
        QCOMPARE(later.all().at(1).refusal, QStringLiteral("Номер прибора не описан в БД."));
        // A new record after a restart gets an id of its own.
        WaitingRecord r = Sample(5);
        QVERIFY(later.add(r));
        // Records 1 and 4 are gone, yet the new id follows the highest one given before, 4, and
        // does not reuse a freed id.
        QCOMPARE(r.id, qint64(5));
        QVERIFY(later.written(2));
        QVERIFY(later.dismiss(3));
        QVERIFY(later.written(5));
        // Once 2 and 5 are written and 3 is dismissed, no record is kept, and the file is removed.
        QVERIFY(!QFile::exists(path)); // nothing kept: the file starts over
    }

    // A crash while a line was written leaves it cut short: the lines before it still count.
    void lineCutShortByACrash()
    {
        QTemporaryDir dir;
        const QString path = WaitingRecordsPath(dir.path(), QStringLiteral("ws"));
        {
            WaitingRecords records(path);
            WaitingRecord r = Sample(7);
            QVERIFY(records.add(r));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        // A line with no end and no newline, like one left by a write that stopped part way.
        file.write("{\"add\":2,\"computer\":1,\"numb");
        file.close();
        WaitingRecords later(path);
        // The whole record 7 before the cut line is still read, and the broken line is reported
        // through error().
        QCOMPARE(later.all().size(), 1);
        QCOMPARE(later.all().first().input.numberField, 7);
        QVERIFY(!later.error().isEmpty());
    }
};

QObject* NewWaitingRecordsTest()
{
    return new TestWaitingRecords;
}

#include "test_waiting_records.moc"
