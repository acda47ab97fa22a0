// The production records against a real server through its real ODBC driver: PostgreSQL with
// psqlODBC, or with "--server mariadb" MariaDB with its Connector/ODBC.

#include "db_server.h"

#include "platform/system_clock.h"
#include "production/identification.h"
#include "production/production_db.h"
#include "production/record.h"

#include <QCoreApplication>
#include <QTest>
#include <memory>

using namespace zr::production;
using zr::production::test::DbServer;

namespace
{

// The identity behind every record unless a test passes another; its ids match the rows with id 1
// inserted in initTestCase.
const Identity kLine{1, 1, 1};
// One character short of the 32-character limit that the identification cases probe; kLongLogin +
// "o" crosses it.
const QString kLongLogin = QString(31, 'o');

// The column order is load-bearing: FullRow, the manual row and writingStatements' expected list
// all index by it. FullRow's index i is column i + 1, because operation_id is left out there.
const QStringList kSetZurColumns{
    "operation_id", "version",    "el_type",    "address",   "baud",       "turn_on",
    "status",       "date_time",  "summer",     "check_sum", "pass",       "t",
    "count_day",    "count_hour", "ncorrect",   "indicator", "time_integ", "ddm_a",
    "ddm_b",        "ddm_c",      "mode_tarif", "secperday"};

// A settings batch that wrote everything, as the settings page would pass it.
RecordInput FullInput(int numberRead, int numberField)
{
    // numberRead 0 marks a new meter with no number of its own. The address is the field number
    // modulo 100, e.g. 123456 gives 56 and 120000 gives 0.
    RecordInput in;
    in.numberRead = numberRead;
    in.numberField = numberField;
    in.version = QStringLiteral("ЗР-347 в.1.2");
    in.elType = QStringLiteral("ZR-347.1");
    in.turnOn = QStringLiteral("12 д. 3 ч.");
    // The status 0x61 reads back from the server as "97".
    in.status = 0x61;
    in.ncorrect = 3;
    in.checkSum = 4660;
    in.t = 1234.5;
    in.address = numberField % 100;
    in.baud = QStringLiteral("9600");
    in.indicator = 31;
    in.dateTime = QDateTime(QDate(2026, 3, 10), QTime(12, 0, 5));
    in.summer = true;
    in.pass = QStringLiteral("123456");
    in.countDay = 1;
    in.countHour = 0;
    in.timeInteg = 30;
    in.ddmA = 11;
    in.ddmB = 12;
    in.ddmC = 13;
    in.modeTarif = 2;
    return in;
}

// The set_zur columns of FullInput after operation_id, as the server renders them.
QStringList FullRow(int address, const QString& secPerDay)
{
    // Everything here is fixed by FullInput except the address and the drift, which vary between
    // the cases and so are passed in.
    return {"ЗР-347 в.1.2",
            "ZR-347.1",
            QString::number(address),
            "9600",
            "12 д. 3 ч.",
            "97",
            "2026-03-10 12:00:05",
            "true",
            "4660",
            "123456",
            "1234.5",
            "1",
            "0",
            "3",
            "31",
            "30",
            "11",
            "12",
            "13",
            "2",
            secPerDay};
}

} // namespace

// Lets RecordInput serve as a QTest data column in records_data.
Q_DECLARE_METATYPE(zr::production::RecordInput)

class TestDatabase : public QObject
{
    Q_OBJECT

public:
    // The server kind comes from main's --server option.
    explicit TestDatabase(DbServer::Kind kind) : server(kind) {}

private:
    DbServer server;
    // Created in initTestCase after the server is up and the clock setter is replaced; reset in
    // cleanupTestCase before the server stops.
    std::unique_ptr<ProductionDb> db;
    // Every time the code under test asked to set the system clock, in order; init clears it.
    QList<QDateTime> clockSet;
    // The setter replaced in initTestCase, restored in cleanupTestCase.
    zr::platform::ClockSetter systemClock;

    // The columns as text, in the same form on every server.
    QString Text(const QStringList& columns) const
    {
        QStringList fields;
        // success and summer are the boolean columns, so they are rendered as true/false on both
        // servers.
        for (const QString& c : columns)
            fields << server.text(c, c == "success" || c == "summer");
        return fields.join(", ");
    }
    int ElectroId(int number)
    {
        // type_id 37 limits the lookup to the meter kind the records use; -1 comes back when no
        // such meter exists.
        return server.value(
            QStringLiteral("SELECT electro_id FROM electrometer WHERE number = %1 AND type_id = 37")
                .arg(number));
    }
    int Count(const QString& table)
    {
        return server.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    }
    QList<QStringList> Operations()
    {
        return server.rows(
            QStringLiteral("SELECT %1 FROM operation ORDER BY operation_id")
                .arg(Text({"type_id", "electro_id", "plant_id", "person_id", "success"})));
    }
    QList<QStringList> SetZur()
    {
        return server.rows(QStringLiteral("SELECT %1 FROM set_zur ORDER BY operation_id")
                               .arg(Text(kSetZurColumns)));
    }
    QList<QStringList> SetPk()
    {
        return server.rows(
            QStringLiteral("SELECT %1 FROM set_pk ORDER BY operation_id")
                .arg(Text({"operation_id", "version", "plm_group", "plm_address", "plm_number"})));
    }
    QString LastOperation()
    {
        // Meant for use after a write: on an empty table value gives -1, which would read "-1".
        return QString::number(server.value("SELECT MAX(operation_id) FROM operation"));
    }
    // One record written at once, as the line writes each that waits.
    RecordOutcome Write(const RecordInput& input, bool full = true, bool repair = false,
                        const Identity& who = kLine)
    {
        // Writes one WaitingRecord at once without a waiting file. full false is a manual record;
        // repair true is the operator's confirmation that a repaired meter takes its number back,
        // as modemNumberGivenOnce shows.
        WaitingRecord record;
        record.who = who;
        record.input = input;
        record.full = full;
        record.repair = repair;
        return WriteRecord(*db, record);
    }
    // An empty notice text means the record went through.
    Notice Auto(const RecordInput& input) { return Write(input).notice; }
    Notice Manual(const RecordInput& input) { return Write(input, false).notice; }
    void VerifyNothingWritten()
    {
        QCOMPARE(Count("operation"), 0);
        QCOMPARE(Count("set_zur"), 0);
        QCOMPARE(Count("set_pk"), 0);
    }

private slots:
    // Seeds rows that later tests rely on. Computer 1 has a plant of type 3, while computer 2 only
    // has one of type 1. Operators 1 and 3 are operating, 2 is not, and 4 has the empty login and
    // is not operating. 100000 is registered for type 38, the other numbers for type 37.
    void initTestCase()
    {
        qInfo("Server: %s", qPrintable(server.name()));
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY(server.exec({
            "INSERT INTO computer (computer_id, name) VALUES (1, 'ws-line-1'), (2, 'ws-office')",
            "INSERT INTO operator (person_id, login, operating) VALUES (1, 'ivanov', 1), "
            "(2, 'retired', 0), (3, '" +
                kLongLogin + "', 1), (4, '', 0)",
            "INSERT INTO plant (plant_id, type_id, computer_id) VALUES (1, 3, 1), (2, 1, 2)",
            "INSERT INTO electrometer (number, type_id) VALUES (100000, 38), (100001, 37), "
            "(100002, 37), (120000, 37), (123456, 37)",
        }));
        // Every clock change is refused, so the tests show that the refusal is reported and that
        // nothing else depends on the clock being set.
        systemClock = zr::platform::SetClockSetter([this](const QDateTime& t) {
            clockSet << t;
            return false; // the system refuses: nothing may depend on it
        });
        db = std::make_unique<ProductionDb>();
    }
    void cleanupTestCase()
    {
        db.reset();
        zr::platform::SetClockSetter(systemClock);
        QVERIFY2(server.stop(), qPrintable(server.error()));
    }
    void init()
    {
        // Clears the modem and settings rows before the operations they belong to; the seeded
        // computers, operators, plants and meters stay across tests.
        QVERIFY(
            server.exec({"DELETE FROM set_pk", "DELETE FROM set_zur", "DELETE FROM operation"}));
        clockSet.clear();
    }

    void selectingStatements()
    {
        int id = -1;
        // Each lookup returns true when its statement ran, and writes 0 as the id when nothing
        // matched.
        QVERIFY(db->QueryComputer("ws-line-1", &id));
        QCOMPARE(id, 1);
        QVERIFY(db->QueryComputer("nobody", &id));
        QCOMPARE(id, 0);
        QVERIFY(db->QueryPerson("ivanov", &id));
        QCOMPARE(id, 1);
        QVERIFY(db->QueryPerson("retired", &id)); // not operating
        QCOMPARE(id, 0);
        QVERIFY(db->QueryPlant(1, &id));
        QCOMPARE(id, 1);
        QVERIFY(db->QueryPlant(2, &id)); // an installation of another type
        QCOMPARE(id, 0);
        QVERIFY(db->QueryCheckNumber(123456, 37, &id));
        QCOMPARE(id, ElectroId(123456));
        QVERIFY(db->QueryCheckNumber(100000, 37, &id)); // registered for another kind
        QCOMPARE(id, 0);
        // With no operations this reads 100001, the lowest registered type-37 number;
        // writingStatements shows it moving to 100002 once 100001 has an operation.
        QVERIFY(db->QueryMaxSql(37, &id));
        QCOMPARE(id, 100001);
        QVERIFY(db->QueryMaxSql(99, &id)); // NULL reads as 0
        QCOMPARE(id, 0);
        // Counts modem rows holding this plm number: 0 here, 1 after QueryInsPlm in
        // writingStatements.
        QVERIFY(db->QueryDoubleNumber(123456, &id));
        QCOMPARE(id, 0);
        QVERIFY(db->QueryMaxOper(1, &id)); // NULL of an empty table
        QCOMPARE(id, 0);

        QDateTime time;
        QVERIFY(db->QueryTime(&time));
        // The server's time must lie within a minute of the local clock.
        QVERIFY(qAbs(time.secsTo(QDateTime::currentDateTime())) < 60);
        QVERIFY(db->QueryDelta(123456, 37, &time));
        // A meter with no record yields an invalid time rather than an error.
        QVERIFY(!time.isValid());
    }

    void writingStatements()
    {
        // The arguments land in the row as type, meter, plant, person and success, as the
        // comparison below reads them.
        QVERIFY(db->QueryOperation(3, ElectroId(100001), 1, 1, false));
        int operationId = 0;
        QVERIFY(db->QueryMaxOper(1, &operationId));
        QCOMPARE(QString::number(operationId), LastOperation());
        QCOMPARE(Operations(), (QList<QStringList>{
                                   {"3", QString::number(ElectroId(100001)), "1", "1", "false"}}));

        SetZurRow row;
        row.operationId = operationId;
        row.version = QStringLiteral("в.1");
        row.dateTime = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        row.summer = false;
        row.t = 0.25;
        row.secPerDay = -1.5;
        row.status = 200;
        QVERIFY(db->QueryIns(row));
        // Fields left unset in SetZurRow come back NULL. By kSetZurColumns, index 6 is status, 7
        // date_time, 8 summer, 11 t and 21 secperday.
        QStringList expected(kSetZurColumns.size(), "NULL");
        expected[0] = QString::number(operationId);
        expected[1] = "в.1";
        expected[6] = "200";
        expected[7] = "2026-01-02 03:04:05";
        expected[8] = "false";
        expected[11] = "0.25";
        expected[21] = "-1.5";
        QCOMPARE(SetZur(), QList<QStringList>{expected});

        QVERIFY(db->QueryInsPlm(operationId, "в.1", 34, 56, 123456));
        QCOMPARE(SetPk(),
                 (QList<QStringList>{{QString::number(operationId), "в.1", "34", "56", "123456"}}));

        // What the other statements see of it.
        int value = 0;
        QVERIFY(db->QueryDoubleNumber(123456, &value));
        QCOMPARE(value, 1);
        QVERIFY(db->QueryMaxSql(37, &value)); // 100001 is programmed now
        QCOMPARE(value, 100002);
        QDateTime last;
        // Gives the date_time of the meter's settings row written just above.
        QVERIFY(db->QueryDelta(100001, 37, &last));
        QCOMPARE(last, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    }

    // Every text reaches the server as given: no terminator, no trimming, any script.
    void textsArriveExactly()
    {
        QVERIFY(db->QueryOperation(3, ElectroId(100001), 1, 1, true));
        int operationId = 0;
        QVERIFY(db->QueryMaxOper(1, &operationId));
        // Cases: a short text, the empty text, Cyrillic, leading, trailing and doubled spaces, a
        // character outside the Basic Multilingual Plane, and a long run of one letter.
        const QStringList texts{"vm", "", "ЗР-347 в.1.2", " a  b ", "😀x", QString(64, 'z')};
        for (const QString& text : texts) {
            SetZurRow row;
            row.operationId = operationId;
            row.version = row.elType = row.turnOn = text;
            // Only the first 8 and 16 characters are given for baud and pass, so the comparison
            // below expects those prefixes.
            row.baud = text.left(8);
            row.pass = text.left(16);
            QVERIFY(server.exec({"DELETE FROM set_zur"}));
            QVERIFY(db->QueryIns(row));
            // char_length is compared with the UCS-4 count, so the emoji counts as one character
            // rather than two UTF-16 units: "😀x" must give 2.
            QCOMPARE(server.rows("SELECT version, el_type, turn_on, baud, pass, "
                                 "char_length(version) FROM set_zur"),
                     (QList<QStringList>{{text, text, text, text.left(8), text.left(16),
                                          QString::number(text.toUcs4().size())}}));
            QVERIFY(server.exec({"DELETE FROM set_pk"}));
            QVERIFY(db->QueryInsPlm(operationId, text, 1, 2, 3));
            QCOMPARE(server.rows("SELECT version FROM set_pk"), QList<QStringList>{{text}});
        }
        // Looked up by text: the stored name is found only by exactly that name.
        int id = -1;
        QVERIFY(db->QueryComputer("ws-line-1", &id));
        QCOMPARE(id, 1);
        // A prefix of a stored name finds nothing, so lookups match the whole text.
        QVERIFY(db->QueryComputer("ws-line-", &id));
        QCOMPARE(id, 0);
        // Operator 4 has the empty login but is not operating, so even the empty text finds no
        // one.
        QVERIFY(db->QueryPerson("", &id)); // the empty login's operator is not operating
        QCOMPARE(id, 0);
    }

    void identification_data()
    {
        QTest::addColumn<QString>("computer");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("person");
        // person is checked in every row. In "no installation" it is 1, because the operator was
        // found before the plant lookup failed.
        QTest::newRow("identified") << "ws-line-1"
                                    << "ivanov"
                                    << "" << 1;
        QTest::newRow("31-character login") << "ws-line-1" << kLongLogin << "" << 3;
        QTest::newRow("unknown workstation") << "ws-x"
                                             << "ivanov"
                                             << "Компьютер \"ws-x\" не описан в БД." << 0;
        QTest::newRow("operator not operating") << "ws-line-1"
                                                << "retired"
                                                << "Пользователь \"retired\" не описан в БД." << 0;
        // Does not fit the 32-character buffer: looked up as the empty text, which finds nobody.
        QTest::newRow("32-character login") << "ws-line-1" << kLongLogin + "o"
                                            << "Пользователь \"\" не описан в БД." << 0;
        // ws-office's only plant is of type 1, so no installation is found for it.
        QTest::newRow("no installation") << "ws-office"
                                         << "ivanov"
                                         << "Установка не описана в БД." << 1;
    }
    void identification()
    {
        QFETCH(QString, computer);
        QFETCH(QString, login);
        QFETCH(QString, message);
        QFETCH(int, person);
        // Runs the whole identification against the real server with the given computer name and
        // login.
        const Identification result = Identify(*db, computer, login);
        QCOMPARE(result.notice.text, message);
        QCOMPARE(result.identity.personId, person);
        if (message.isEmpty()) {
            QCOMPARE(result.identity.computerId, 1);
            QCOMPARE(result.identity.plantId, 1);
            // The clock is set from the server once, and a refusal changes nothing.
            QCOMPARE(clockSet.size(), 1);
            QVERIFY(result.clock.read);
            QVERIFY(!result.clock.set); // the refusal is known
            // The clock offset that was read must be within a minute.
            QVERIFY(qAbs(result.clock.offsetMs) < 60000);
            QVERIFY(qAbs(clockSet.first().secsTo(QDateTime::currentDateTime())) < 60);
        } else {
            // Every failing case stops the application and never reaches the clock, which is set
            // only after a full identification.
            QCOMPARE(result.notice.caption, "Приложение остановлено");
            QVERIFY(result.notice.stop);
            QVERIFY(clockSet.isEmpty());
        }
    }

    void proposal()
    {
        Proposal first = ProposeNumber(*db);
        QVERIFY(first.notice.isEmpty());
        QCOMPARE(first.number, std::optional<int>(100001)); // the free number itself, registered
        // Recording 100001 as a new meter takes it, so the next proposal is 100002.
        QCOMPARE(Auto(FullInput(0, *first.number)).text, QString());
        QCOMPARE(ProposeNumber(*db).number, std::optional<int>(100002));
        // Gives every registered meter of every type an operation, which leaves no free number;
        // that is reported as nullopt with no notice.
        QVERIFY(server.exec({"INSERT INTO operation (type_id, electro_id, plant_id, person_id, "
                             "success) SELECT 3, electro_id, 1, 1, true FROM electrometer"}));
        const Proposal none = ProposeNumber(*db);
        QVERIFY(none.notice.isEmpty());
        QCOMPARE(none.number, std::nullopt);
    }

    void lastProgrammed()
    {
        // Before any record there is no date to find.
        QVERIFY(!LookupLastProgrammed(*db, 123456).date.isValid());
        RecordInput in = FullInput(0, 123456);
        QVERIFY(Auto(in).isEmpty());
        in.numberRead = 123456;
        in.dateTime = QDateTime(QDate(2026, 4, 1), QTime(8, 0));
        QVERIFY(Auto(in).isEmpty());
        in.dateTime.reset(); // the time was not written: no date
        QVERIFY(Auto(in).isEmpty());
        // Three records exist and the newest has no time, so the date found is the second
        // record's, not NULL and not the first's.
        QCOMPARE(LookupLastProgrammed(*db, 123456).date, QDateTime(QDate(2026, 4, 1), QTime(8, 0)));
    }

    void records_data()
    {
        QTest::addColumn<RecordInput>("input");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("success");
        QTest::addColumn<QStringList>("setZur"); // without operation_id
        QTest::addColumn<QStringList>("setPk");  // without operation_id; empty: no row

        // The expected modem group and address are the values the code under test stores. For
        // 120000 the modem address is 100 while set_zur's address is 0, so the two addresses are
        // not the same value.
        RecordInput in = FullInput(0, 123456);
        QTest::newRow("new meter 123456, never programmed")
            << in << true << "true" << FullRow(56, "NULL")
            << QStringList{"ЗР-347 в.1.2", "34", "56", "123456"};

        in = FullInput(0, 120000);
        in.secPerDay = 1.0;
        QTest::newRow("new meter 120000, drift 1.00")
            << in << true << "true" << FullRow(0, "1")
            << QStringList{"ЗР-347 в.1.2", "100", "100", "120000"};

        in = FullInput(100001, 100001);
        // A full record with drift −3.01 is written with success false, while −3.00 in the next
        // case still counts as success.
        in.secPerDay = -3.01;
        // A meter that already reported its number gets no modem row.
        QTest::newRow("meter with a number, drift -3.01")
            << in << true << "false" << FullRow(1, "-3.01") << QStringList{};

        in = FullInput(100001, 100001);
        in.secPerDay = -3.0;
        // Cleared boxes leave date_time, summer and pass NULL: FullRow's indices 6, 7 and 9.
        in.dateTime.reset();
        in.summer.reset();
        in.pass.reset();
        QStringList row = FullRow(1, "-3");
        row[6] = row[7] = row[9] = "NULL";
        QTest::newRow("boxes clear, drift -3.00") << in << true << "true" << row << QStringList{};

        in = FullInput(100002, 100002);
        in.secPerDay = 1.01;
        // A manual record keeps only version, type, turn-on, status, checksum, t, ncorrect and the
        // drift; every other column stays NULL.
        QStringList manual(kSetZurColumns.size() - 1, "NULL");
        manual[0] = "ЗР-347 в.1.2";
        manual[1] = "ZR-347.1";
        manual[4] = "12 д. 3 ч.";
        manual[5] = "97";
        manual[8] = "4660";
        manual[10] = "1234.5";
        manual[13] = "3";
        manual[20] = "1.01";
        QTest::newRow("manual record, drift 1.01")
            << in << false << "false" << manual << QStringList{};
    }
    void records()
    {
        QFETCH(RecordInput, input);
        QFETCH(bool, full);
        QFETCH(QString, success);
        QFETCH(QStringList, setZur);
        QFETCH(QStringList, setPk);
        const Notice notice = full ? Auto(input) : Manual(input);
        QCOMPARE(notice.text, QString());
        // The operation belongs to the number the meter reported, or to the field's number for a
        // new meter.
        const int number = input.numberRead ? input.numberRead : input.numberField;
        QCOMPARE(Operations(), (QList<QStringList>{
                                   {"3", QString::number(ElectroId(number)), "1", "1", success}}));
        // Each row must reference the newest operation, i.e. the one just written.
        QCOMPARE(SetZur(), QList<QStringList>{QStringList{LastOperation()} + setZur});
        QCOMPARE(SetPk(), setPk.isEmpty()
                              ? QList<QStringList>{}
                              : QList<QStringList>{QStringList{LastOperation()} + setPk});
    }

    // Both modes are refused for an unregistered number and write nothing. The meter registered
    // below is deleted at the end, because init clears only the three record tables.
    void unregisteredNumberWritesNothing()
    {
        for (bool full : {true, false}) {
            const RecordInput in = FullInput(0, 777777);
            const Notice notice = full ? Auto(in) : Manual(in);
            QCOMPARE(notice.caption, "Ошибка записи в БД");
            QCOMPARE(notice.text, "Номер прибора не описан в БД. Установите его.");
            VerifyNothingWritten();
        }
        // Registered meanwhile: the next batch of the same meter is recorded.
        QVERIFY(server.exec({"INSERT INTO electrometer (number, type_id) VALUES (777777, 37)"}));
        QCOMPARE(Auto(FullInput(0, 777777)).text, QString());
        QCOMPARE(Count("set_pk"), 1);
        QVERIFY(server.exec({"DELETE FROM set_pk", "DELETE FROM set_zur", "DELETE FROM operation",
                             "DELETE FROM electrometer WHERE number = 777777"}));
    }

    void modemNumberGivenOnce()
    {
        QVERIFY(Auto(FullInput(0, 123456)).isEmpty());
        // Another new meter given the same number is refused...
        RecordInput again = FullInput(0, 123456);
        // Shifted by a minute, so the write is not taken for the same record already there (see
        // recordAlreadyThere).
        again.dateTime = again.dateTime->addSecs(60);
        const RecordOutcome refused = Write(again);
        QCOMPARE(refused.kind, RecordOutcome::Refused);
        QCOMPARE(refused.notice.caption, "Ошибка записи в БД");
        QCOMPARE(refused.notice.text, "Счетчик с таким Plm-номером уже существует. Обратитесь к "
                                      "главному конструктору прибора.");
        // The refusal leaves the first record untouched and adds no rows of its own.
        QCOMPARE(Count("operation"), 1);
        QCOMPARE(Count("set_zur"), 1);
        // ...while the meter that has the number is recorded again, without a set_pk row.
        RecordInput has = FullInput(123456, 123456);
        has.dateTime = has.dateTime->addSecs(120);
        QVERIFY(Auto(has).isEmpty());
        QCOMPARE(Count("operation"), 2);
        QCOMPARE(Count("set_zur"), 2);
        QCOMPARE(Count("set_pk"), 1);
        // A repaired meter getting its number back, confirmed by the operator: no set_pk row.
        RecordInput repaired = FullInput(0, 123456);
        repaired.dateTime = repaired.dateTime->addSecs(180);
        // With repair set, the same new-meter input is written, but no second modem row is added.
        QCOMPARE(Write(repaired, true, true).kind, RecordOutcome::Written);
        QCOMPARE(Count("operation"), 3);
        QCOMPARE(Count("set_pk"), 1);
    }

    // A number programmed at another workstation but without a modem row (a record made before
    // the modem rows existed): the check inside the transaction refuses it all the same.
    void programmedNumberRefusedInsideTheTransaction()
    {
        // Plants a record of 120000 at plant 2 (ws-office), with a settings time and no modem row.
        QVERIFY(server.exec({"INSERT INTO operation (type_id, electro_id, plant_id, person_id, "
                             "success) SELECT 3, electro_id, 2, 1, true FROM electrometer "
                             "WHERE number = 120000 AND type_id = 37",
                             "INSERT INTO set_zur (operation_id, date_time) SELECT "
                             "MAX(operation_id), '2026-02-01 09:30:00' FROM operation"}));
        // The refusal names the workstation and the time taken from that planted record.
        const RecordOutcome refused = Write(FullInput(0, 120000));
        QCOMPARE(refused.kind, RecordOutcome::Refused);
        QCOMPARE(refused.notice.text, QStringLiteral("Номер 120000 уже запрограммирован "
                                                     "01.02.2026 09:30 на рабочем месте "
                                                     "\"ws-office\"."));
        QCOMPARE(Count("operation"), 1);
    }

    // The same record again (its commit not seen, or given up on and committed after all) is
    // found and not written twice; with a date and time of its own it is another record.
    void recordAlreadyThere()
    {
        // Per mode: written, then found as already there, then written again under another
        // identity; a full record is also written again with its time moved one second. That gives
        // 3 full and 2 manual operations, hence 5.
        for (bool full : {true, false}) {
            RecordInput in = FullInput(100001, 100001);
            QCOMPARE(Write(in, full).kind, RecordOutcome::Written);
            QCOMPARE(Write(in, full).kind, RecordOutcome::AlreadyThere);
            // At another installation it is not the same record.
            QCOMPARE(Write(in, full, false, Identity{2, 1, 2}).kind, RecordOutcome::Written);
            if (full) {
                in.dateTime = in.dateTime->addSecs(1);
                QCOMPARE(Write(in, full).kind, RecordOutcome::Written);
            }
        }
        QCOMPARE(Count("operation"), 5);
    }

    // Before a batch that gives a number: registered, free, or where and when it was taken.
    void newNumberCheck()
    {
        NumberCheck check = CheckNewNumber(*db, 777777);
        QVERIFY(check.reachable);
        QVERIFY(!check.registered);
        QCOMPARE(check.notice.text, "Номер прибора не описан в БД. Установите его.");
        check = CheckNewNumber(*db, 123456);
        QVERIFY(check.reachable && check.registered && !check.programmed.found);
        QVERIFY(Auto(FullInput(0, 123456)).isEmpty());
        check = CheckNewNumber(*db, 123456);
        QVERIFY(check.programmed.found);
        QCOMPARE(check.programmed.computer, "ws-line-1");
        QCOMPARE(check.programmed.when, QDateTime(QDate(2026, 3, 10), QTime(12, 0, 5)));
        QVERIFY2(RepairQuestion(123456, check.programmed)
                     .startsWith("Номер 123456 уже запрограммирован 10.03.2026 12:00 на рабочем "
                                 "месте \"ws-line-1\"."),
                 qPrintable(RepairQuestion(123456, check.programmed)));
        // A modem row holding the number of another meter's record.
        QVERIFY(
            server.exec({"DELETE FROM set_pk", "DELETE FROM set_zur", "DELETE FROM operation"}));
        // The operation belongs to 100001 and has no modem row, because that meter reported a
        // number. The row inserted next puts 120000 on it, and the check finds 120000 taken
        // through that row alone.
        QVERIFY(Auto(FullInput(100001, 120000)).isEmpty()); // 100001 recorded, no modem row
        QVERIFY(server.exec({"INSERT INTO set_pk (operation_id, plm_group, plm_address, "
                             "plm_number) SELECT MAX(operation_id), 1, 1, 120000 FROM operation"}));
        check = CheckNewNumber(*db, 120000);
        QVERIFY(check.programmed.found);
        QCOMPARE(check.programmed.computer, "ws-line-1");
    }

    // A free number stays reserved by its check until its record: another workstation's check
    // finds it busy at once; released, it is free again; recorded, it is taken.
    void numberReservedUntilItsRecord()
    {
        // A second ProductionDb acts as a second workstation on a connection of its own.
        ProductionDb other;
        NumberCheck first = CheckNewNumber(*db, 123456);
        QVERIFY(first.reachable && first.registered && !first.busy && !first.programmed.found);
        QElapsedTimer took;
        took.start();
        NumberCheck second = CheckNewNumber(other, 123456);
        // Under 3 s: busy is reported at once instead of after waiting on the first check's lock.
        QVERIFY(took.elapsed() < 3000); // refused at once, not after a lock wait
        QVERIFY2(second.busy, qPrintable(second.notice.text));
        QVERIFY(second.notice.text.startsWith("Номер 123456 сейчас программируется"));
        // Frees the first check's reservation, so the other workstation may take the number.
        ReleaseNumber(*db);
        second = CheckNewNumber(other, 123456);
        QVERIFY(!second.busy && !second.programmed.found);
        ReleaseNumber(other);

        first = CheckNewNumber(*db, 123456);
        QVERIFY(!first.busy);
        QVERIFY(Auto(FullInput(0, 123456)).isEmpty()); // the record goes on in the reservation
        second = CheckNewNumber(other, 123456);
        // After the record the number is no longer reserved, but it is now found as programmed.
        QVERIFY(!second.busy);
        QVERIFY(second.programmed.found);
        QCOMPARE(Count("operation"), 1);
    }

    // A restarted server closed the connection: the next statement is tried once more on a
    // fresh one and succeeds, as do the ones after it.
    void firstStatementAfterARestartRetried()
    {
        // Opens the connection first, so the restart has one to break.
        QVERIFY(ProposeNumber(*db).notice.isEmpty());
        QVERIFY2(server.stop(), qPrintable(server.error()));
        QVERIFY2(server.start(), qPrintable(server.error()));
        const Proposal proposal = ProposeNumber(*db);
        QVERIFY2(proposal.notice.isEmpty(), qPrintable(proposal.notice.text));
        // Still 100001, since nothing has been recorded since init.
        QCOMPARE(proposal.number, std::optional<int>(100001));
        QVERIFY(Auto(FullInput(0, 123456)).isEmpty());
    }

    void failedModemRowRollsBackTheRecord()
    {
        // FullInput(0, 120000) produces modem group 100, so this constraint makes the modem insert
        // fail after the operation and settings rows. VerifyNothingWritten then shows that the
        // whole record was rolled back.
        QVERIFY(server.exec({"ALTER TABLE set_pk ADD CONSTRAINT no_group_100 "
                             "CHECK (plm_group <> 100)"}));
        const RecordOutcome outcome = Write(FullInput(0, 120000));
        const Notice notice = outcome.notice;
        // Dropped before any assertion, so a failing QCOMPARE, which returns early, cannot leave
        // the constraint in place for later tests.
        QVERIFY(server.exec({"ALTER TABLE set_pk DROP CONSTRAINT no_group_100"}));
        QCOMPARE(outcome.kind, RecordOutcome::Refused);
        QCOMPARE(notice.caption, "Ошибка БД");
        QVERIFY2(notice.text.startsWith("Ошибка записи в БД: ") &&
                     notice.text.contains("no_group_100"),
                 qPrintable(notice.text));
        VerifyNothingWritten();
        QVERIFY(Auto(FullInput(0, 120000)).isEmpty());
        QCOMPARE(Count("set_pk"), 1);
    }

    void connectionLostInsideTheRecord()
    {
        const bool postgres = server.kind() == DbServer::Kind::PostgreSql;
        // The trigger kills the writer's own connection on its first settings insert, which comes
        // after the operation insert inside the same record.
        QVERIFY(server.exec(
            postgres
                ? QStringList{"CREATE FUNCTION drop_connection() RETURNS trigger LANGUAGE plpgsql "
                              "AS $$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); "
                              "RETURN NEW; END $$",
                              "CREATE TRIGGER lose_connection BEFORE INSERT ON set_zur "
                              "FOR EACH ROW EXECUTE FUNCTION drop_connection()"}
                : QStringList{"CREATE TRIGGER lose_connection BEFORE INSERT ON set_zur "
                              "FOR EACH ROW KILL CONNECTION_ID()"}));
        const RecordOutcome outcome = Write(FullInput(0, 123456));
        const Notice notice = outcome.notice;
        QCOMPARE(outcome.kind, RecordOutcome::Lost);
        // Removed before the assertions for the same reason as the constraint above.
        QVERIFY(server.exec(postgres ? QStringList{"DROP TRIGGER lose_connection ON set_zur",
                                                   "DROP FUNCTION drop_connection()"}
                                     : QStringList{"DROP TRIGGER lose_connection"}));
        QCOMPARE(notice.caption, "Ошибка БД");
        // The text must carry more than the prefix alone, i.e. the driver's own message.
        QVERIFY2(notice.text.size() > QString("Ошибка записи в БД: ").size(),
                 qPrintable(notice.text));
        VerifyNothingWritten();
        // The next record reconnects.
        QCOMPARE(Auto(FullInput(0, 123456)).text, QString());
        QCOMPARE(Count("set_pk"), 1);
    }

    void serverStoppedAndBack()
    {
        QVERIFY(Auto(FullInput(0, 123456)).isEmpty());
        QVERIFY2(server.stop(), qPrintable(server.error()));
        // With the server down, a record, a proposal and an identification are each tried, and
        // each must report the failure.
        const Notice down = Auto(FullInput(0, 120000));
        const Proposal proposal = ProposeNumber(*db);
        const Identification identification = Identify(*db, "ws-line-1", "ivanov");
        // Restarted before the assertions, so a failing check still leaves a running server for
        // cleanupTestCase to stop.
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY2(!down.text.isEmpty(), "a lost server must be reported");
        QVERIFY(!proposal.notice.isEmpty());
        QVERIFY(!identification.notice.isEmpty());
        QVERIFY(!identification.notice.stop); // a database error is no reason to stop
        QCOMPARE(Count("operation"), 1);
        QCOMPARE(Count("set_zur"), 1);
        // Back: the next record works on a new connection.
        QCOMPARE(Auto(FullInput(0, 120000)).text, QString());
        QCOMPARE(Count("operation"), 2);
        QCOMPARE(Count("set_zur"), 2);
        QCOMPARE(Count("set_pk"), 2);
    }
};

// "--server mariadb" runs the tests against MariaDB; PostgreSQL otherwise.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    DbServer::Kind kind = DbServer::Kind::PostgreSql;
    const qsizetype at = args.indexOf("--server");
    // at > 0 because index 0 is the program's own path. The pair is removed so QTest does not see
    // an option it does not know.
    if (at > 0 && at + 1 < args.size()) {
        kind = args[at + 1] == "mariadb" ? DbServer::Kind::MariaDb : DbServer::Kind::PostgreSql;
        args.remove(at, 2);
    }
    TestDatabase test(kind);
    return QTest::qExec(&test, args);
}

#include "test_database.moc"
