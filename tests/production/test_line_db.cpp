// The production line's core (no window) against a PostgreSQL server of its own, with the
// simulated meter on the meter link: the identity kept through a failed lookup, records that
// wait through a stopped, killed or paused server and land once, records the server refuses set
// aside until dismissed, a factory number given once, and the link polling on while the server
// is paused.
#include "db_server.h"
#include "line_rig.h"
#include "platform/system_clock.h"
#include "platform/system_names.h"
#include "production/identification.h"
#include "production/record.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace zr;
using namespace zr::production;
using production::test::DbServer;
using production::test::LineRig;
using Programmed = LineRig::Programmed;

namespace
{

const QString kNotRegistered = QStringLiteral("Номер прибора не описан в БД. Установите его.");

// A line on its own simulated meter, with the notices and questions it gave.
struct Station {
    QTemporaryDir dir;
    LineRig rig;
    QList<Notice> notices;
    QList<Notice> questions;
    bool answer = false;             // to every question
    int waiting = -1, setAside = -1; // the last waitingChanged
    explicit Station(const QString& directory = {})
        : rig(directory.isEmpty() ? dir.path() : directory)
    {
        Init();
    }
    // Another workstation (another installation) on this machine.
    static std::unique_ptr<Station> Named(const QString& computer)
    {
        qputenv("ZR347_COMPUTER", computer.toUtf8());
        auto station = std::make_unique<Station>();
        qunsetenv("ZR347_COMPUTER");
        return station;
    }
    void Init()
    {
        QObject::connect(&rig.line(), &ProductionLine::notice,
                         [this](const Notice& n) { notices << n; });
        QObject::connect(&rig.line(), &ProductionLine::waitingChanged, [this](int w, int a) {
            waiting = w;
            setAside = a;
        });
        rig.line().setConfirm([this](const Notice& q) {
            questions << q;
            return answer;
        });
    }
    ProductionLine& line() { return rig.line(); }
    QString texts() const
    {
        QStringList all;
        for (const Notice& n : notices)
            all << n.text;
        return all.join(" | ");
    }
};

} // namespace

class TestLineDb : public QObject
{
    Q_OBJECT

    DbServer server;
    platform::ClockSetter systemClock;
    bool clockTakes = true;

    bool restartServer() { return server.stop() && server.start(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.error()));
        const QString login = LoginForLookup(platform::LoginName());
        QVERIFY(server.exec({
            "INSERT INTO computer (computer_id, name) VALUES (1, '" + platform::ComputerName() +
                "'), (2, 'ws-other')",
            "INSERT INTO operator (person_id, login, operating) VALUES (1, '" + login + "', 1)",
            "INSERT INTO plant (plant_id, type_id, computer_id) VALUES (1, 3, 1), (2, 3, 2)",
            "INSERT INTO electrometer (number, type_id) VALUES (120000, 37), (123456, 37), "
            "(200001, 37), (347015, 37)",
        }));
        systemClock = platform::SetClockSetter([this](const QDateTime&) { return clockTakes; });
    }
    void cleanupTestCase()
    {
        platform::SetClockSetter(systemClock);
        QVERIFY2(server.stop(), qPrintable(server.error()));
    }
    void init()
    {
        server.resume();
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY(
            server.exec({"DELETE FROM set_pk", "DELETE FROM set_zur", "DELETE FROM operation"}));
        clockTakes = true;
    }

    // A lookup that fails keeps the identity found before (no record for installation 0), and
    // a line that never identified does so before its first record.
    void identityKeptThroughAFailedLookup()
    {
        Station s;
        s.line().Identify();
        QCOMPARE(s.line().identity().plantId, 1);
        QVERIFY2(server.stop(), qPrintable(server.error()));
        s.line().Identify();
        QCOMPARE(s.line().identity().plantId, 1);
        QCOMPARE(s.line().identity().computerId, 1);
        QCOMPARE(s.line().identity().personId, 1);
        QCOMPARE(s.notices.size(), 1); // the lookup's failure, said once
        QVERIFY2(s.notices.first().text.startsWith(
                     "Нет связи с базой данных (источник данных Electrometer): "),
                 qPrintable(s.notices.first().text));
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY(s.rig.connect());
        QCOMPARE(s.rig.program(), Programmed::Recorded); // the demo meter, 347015
        QCOMPARE(server.value("SELECT plant_id FROM operation"), 1);
    }
    void identifiesBeforeARecordWhenNoneIsKnown()
    {
        QVERIFY2(server.stop(), qPrintable(server.error()));
        Station s;
        s.line().Identify();
        QCOMPARE(s.line().identity().plantId, 0);
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY(s.rig.connect());
        QCOMPARE(s.rig.program(), Programmed::Recorded);
        QCOMPARE(s.line().identity().plantId, 1);
        QCOMPARE(server.rows("SELECT plant_id, person_id FROM operation"),
                 (QList<QStringList>{{"1", "1"}}));
    }

    // The server lost between the check and the record: the meter is programmed, its record
    // (with the set_pk row of the number it was given) waits in the file, survives a restart of
    // the program, and lands once when the server answers again.
    void recordWaitsThroughAStoppedServerAndARestart()
    {
        QTemporaryDir dir;
        {
            Station s(dir.path());
            s.line().Identify();
            QVERIFY(s.rig.connect());
            QVERIFY(s.rig.nextNewMeter());
            s.line().BitBtn1Click();
            QCOMPARE(s.rig.number().value, 120000);
            s.rig.beforeRecord = [this] { QVERIFY(server.stop()); };
            QCOMPARE(s.rig.program(), Programmed::Waiting);
            QCOMPARE(s.rig.port().meter().state().factoryNumber, 120000u);
            QCOMPARE(s.waiting, 1);
            QCOMPARE(s.notices.size(), 1);
            QVERIFY2(s.notices.last().text.startsWith("Счетчик 120000 запрограммирован, но "
                                                      "записать его в БД не удалось: "),
                     qPrintable(s.notices.last().text));
            QVERIFY(s.notices.last().text.contains("Записей ждут: 1."));
            QVERIFY(QFile::exists(s.line().waiting().path()));
            QCOMPARE(server.count("operation"), -1); // still down
        }
        QVERIFY2(server.start(), qPrintable(server.error()));
        Station again(dir.path());
        QCOMPARE(again.line().waiting().waiting(), 1);
        again.line().Identify();
        QCOMPARE(again.waiting, 0);
        QVERIFY2(again.notices.isEmpty(), qPrintable(again.texts()));
        QCOMPARE(server.operationsOf(120000), 1);
        QCOMPARE(server.rows("SELECT plm_group, plm_address, plm_number FROM set_pk"),
                 (QList<QStringList>{{"100", "100", "120000"}}));
        QVERIFY(!QFile::exists(again.line().waiting().path()));
        again.line().Identify();
        QCOMPARE(server.operationsOf(120000), 1);
    }

    // Killed inside the record's transaction (the backend terminated by a trigger): nothing is
    // half written, the record waits and is written whole by ActionFixDb's turn of the queue.
    void connectionKilledInsideTheTransaction()
    {
        Station s;
        s.line().Identify();
        QVERIFY(s.rig.connect());
        QVERIFY(server.exec({"CREATE FUNCTION drop_connection() RETURNS trigger LANGUAGE plpgsql "
                             "AS $$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); "
                             "RETURN NEW; END $$",
                             "CREATE TRIGGER lose_connection BEFORE INSERT ON set_zur "
                             "FOR EACH ROW EXECUTE FUNCTION drop_connection()"}));
        QCOMPARE(s.rig.program(), Programmed::Waiting);
        QVERIFY(server.exec(
            {"DROP TRIGGER lose_connection ON set_zur", "DROP FUNCTION drop_connection()"}));
        QCOMPARE(server.count("operation"), 0);
        QCOMPARE(s.waiting, 1);
        s.line().ActionFixDbExecute(); // the waiting record first, then the manual one
        QCOMPARE(s.waiting, 0);
        QCOMPARE(server.operationsOf(347015), 2);
        QCOMPARE(server.value("SELECT COUNT(*) FROM set_zur WHERE date_time IS NOT NULL"), 1);
    }

    // A record whose commit the program did not see (it died before the file said so, or it
    // gave up on the transaction which then committed after all) is found and not written again.
    void recordAlreadyThereIsNotWrittenAgain()
    {
        QTemporaryDir dir;
        WaitingRecord record;
        {
            Station s(dir.path());
            s.line().Identify();
            QVERIFY(s.rig.connect());
            QCOMPARE(s.rig.program(), Programmed::Recorded);
            QCOMPARE(server.operationsOf(347015), 1);
        }
        // The file as a crash after the commit leaves it: the record's line, no "written".
        const QList<QStringList> row =
            server.rows("SELECT to_char(date_time, 'YYYY-MM-DD\"T\"HH24:MI:SS') FROM set_zur");
        record.who = {1, 1, 1};
        record.input.numberRead = 347015;
        record.input.numberField = 347015;
        record.input.dateTime = QDateTime::fromString(row.value(0).value(0), Qt::ISODate);
        WaitingRecords file(WaitingRecordsPath(dir.path(), platform::ComputerName()));
        QVERIFY(file.add(record));
        Station again(dir.path());
        QCOMPARE(again.line().waiting().waiting(), 1);
        again.line().Identify();
        QCOMPARE(again.waiting, 0);
        QCOMPARE(server.operationsOf(347015), 1);
    }
    void transactionGivenUpOnCommitsLater()
    {
        Station s;
        s.line().Identify();
        QVERIFY(s.rig.connect());
        s.line().setTimeout(1500);
        // Another session holds the meter's register row: the record's transaction blocks.
        QSqlDatabase holder = QSqlDatabase::addDatabase("QODBC", "holder");
        holder.setDatabaseName("Electrometer");
        QVERIFY(holder.open());
        QVERIFY(holder.transaction());
        QSqlQuery lock(holder);
        QVERIFY(lock.exec("SELECT * FROM electrometer WHERE number = 347015 FOR UPDATE"));
        QCOMPARE(s.rig.program(), Programmed::Waiting);
        QVERIFY2(s.notices.last().text.contains("Сервер базы данных не отвечает"),
                 qPrintable(s.texts()));
        QVERIFY(holder.commit()); // the transaction given up on goes on and commits
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase("holder");
        QTRY_COMPARE_WITH_TIMEOUT(server.operationsOf(347015), 1, 5000);
        s.line().Identify();
        QCOMPARE(s.waiting, 0);
        QCOMPARE(server.operationsOf(347015), 1);
    }

    // Paused server: each call gives up after its time-out while the event loop and the meter
    // link go on; the next call after the server is back works on a fresh connection.
    void pausedServerKeepsTheLinkPolling()
    {
        Station s;
        s.line().Identify();
        QVERIFY(s.rig.connect());
        s.line().setTimeout(3000);
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(50);
        QVERIFY(server.pause());
        const int before = s.rig.exchanges();
        QElapsedTimer took;
        took.start();
        QCOMPARE(s.rig.program(), Programmed::NotSent);
        const qint64 waited = took.elapsed();
        const int polled = s.rig.exchanges() - before;
        QVERIFY(server.resume());
        QVERIFY2(waited >= 2900 && waited < 6000, qPrintable(QString::number(waited)));
        QVERIFY2(ticks >= 40, qPrintable(QString::number(ticks)));
        QVERIFY2(polled >= 10, qPrintable(QString::number(polled)));
        QCOMPARE(s.notices.last().text,
                 QStringLiteral("Сервер базы данных не отвечает: счетчик не запрограммирован"));
        QCOMPARE(s.rig.program(), Programmed::Recorded);
        QCOMPARE(server.operationsOf(347015), 1);
    }

    // The server's refusal: the record is set aside with the reason, asked about, kept through
    // a restart of the program, and gone once the operator dismisses it.
    void refusedRecordIsSetAsideUntilDismissed()
    {
        QTemporaryDir dir;
        {
            Station s(dir.path());
            s.line().Identify();
            s.rig.port().meter().state().factoryNumber = 555555; // not registered
            QVERIFY(s.rig.connect());
            QCOMPARE(s.rig.program(), Programmed::Refused);
            QCOMPARE(s.questions.size(), 1);
            QCOMPARE(s.questions.first().caption, QStringLiteral("Ошибка записи в БД"));
            QVERIFY2(s.questions.first().text.startsWith(kNotRegistered),
                     qPrintable(s.questions.first().text));
            QCOMPARE(s.setAside, 1);
            QCOMPARE(s.waiting, 0);
            // A constraint the record breaks: the reason in Russian with the server's words.
            QVERIFY(server.exec({"ALTER TABLE set_zur ADD CONSTRAINT no_new_records "
                                 "CHECK (operation_id < 0)"}));
            s.rig.port().meter().state().factoryNumber = 347015;
            s.rig.device().reset();
            s.line().clearData();
            QVERIFY(s.rig.connect());
            QCOMPARE(s.rig.program(), Programmed::Refused);
            QVERIFY(server.exec({"ALTER TABLE set_zur DROP CONSTRAINT no_new_records"}));
            QVERIFY2(s.questions.last().text.startsWith(
                         "Ошибка записи в БД: нарушено ограничение целостности данных. Ответ "
                         "сервера: ") &&
                         s.questions.last().text.contains("no_new_records"),
                     qPrintable(s.questions.last().text));
            QCOMPARE(s.setAside, 2);
            QCOMPARE(server.count("operation"), 0);
        }
        Station again(dir.path());
        QCOMPARE(again.line().waiting().setAsideCount(), 2);
        again.answer = true;
        again.line().Identify();
        QCOMPARE(again.questions.size(), 2);
        QCOMPARE(again.setAside, 0);
        QVERIFY(!QFile::exists(again.line().waiting().path()));
        QCOMPARE(server.count("operation"), 0);
    }

    // Two workstations with the same proposal: the first check reserves the number until its
    // record, so the second is refused before anything is sent to its meter. Then the number is
    // refused before the batch, saying when and where, unless the operator confirms a repair
    // (no second set_pk row). (Two records racing past the check: see the database test.)
    void factoryNumberGivenOnce()
    {
        Station a;
        const std::unique_ptr<Station> other = Station::Named("ws-other");
        Station& b = *other;
        for (Station* s : {&a, &b}) {
            s->line().Identify();
            QVERIFY(s->rig.connect());
            QVERIFY(s->rig.nextNewMeter());
            s->line().BitBtn1Click();
            QCOMPARE(s->rig.number().value, 120000);
        }
        Programmed second = Programmed::Recorded;
        a.rig.beforeRecord = [&] { second = b.rig.program(); };
        QCOMPARE(a.rig.program(), Programmed::Recorded);
        QCOMPARE(second, Programmed::NotSent);
        QCOMPARE(b.notices.size(), 1);
        QCOMPARE(b.notices.first().text,
                 QStringLiteral("Номер 120000 сейчас программируется на другом рабочем месте. "
                                "Возьмите другой номер или повторите позже."));
        QCOMPARE(b.rig.port().meter().state().factoryNumber, 0u);
        QCOMPARE(server.operationsOf(120000), 1);
        QCOMPARE(server.count("set_pk"), 1);
        // Once a's record is in, "+" moves on.
        b.line().BitBtn1Click();
        QCOMPARE(b.rig.number().value, 123456);

        // Now the check before the batch knows: nothing is sent without a repair confirmed.
        QVERIFY(a.rig.nextNewMeter());
        a.rig.number().value = 120000;
        QCOMPARE(a.rig.program(), Programmed::NotSent);
        QCOMPARE(a.questions.size(), 1);
        QVERIFY2(a.questions.last().text.startsWith("Номер 120000 уже запрограммирован ") &&
                     a.questions.last().text.contains(
                         QStringLiteral("на рабочем месте \"%1\"").arg(platform::ComputerName())),
                 qPrintable(a.questions.last().text));
        QCOMPARE(a.rig.port().meter().state().factoryNumber, 0u);
        a.answer = true;
        QCOMPARE(a.rig.program(), Programmed::Recorded);
        QCOMPARE(server.operationsOf(120000), 2);
        QCOMPARE(server.count("set_pk"), 1);
    }

    void unreachableServerProgramsNothing()
    {
        Station s;
        s.line().Identify();
        QVERIFY(s.rig.connect());
        QVERIFY(s.rig.nextNewMeter());
        s.line().BitBtn1Click();
        QVERIFY2(server.stop(), qPrintable(server.error()));
        QCOMPARE(s.rig.program(), Programmed::NotSent);
        QVERIFY2(s.notices.last().text.startsWith(
                     "Сервер базы данных недоступен: счетчик не запрограммирован"),
                 qPrintable(s.texts()));
        QCOMPARE(s.rig.port().meter().state().factoryNumber, 0u);
    }

    // A restarted server closed the connection: the first statement is tried once more on a
    // fresh one and nothing is said.
    void firstStatementAfterARestartRetried()
    {
        Station s;
        s.line().Identify();
        QVERIFY(restartServer());
        s.line().BitBtn1Click();
        QVERIFY2(s.notices.isEmpty(), qPrintable(s.texts()));
        QCOMPARE(s.rig.number().value, 120000);
    }

    // The computer's clock refused: said once, and the clock write takes the server's time.
    void clockRefusalSaidOnce()
    {
        clockTakes = false;
        Station s;
        s.line().Identify();
        s.line().Identify();
        QCOMPARE(s.notices.size(), 1);
        QVERIFY(s.notices.first().text.startsWith(
            "Часы компьютера не удалось установить по серверу базы данных"));
        QVERIFY(qAbs(s.line().serverNow().msecsTo(QDateTime::currentDateTime())) < 2000);
    }
};

QTEST_GUILESS_MAIN(TestLineDb)
#include "test_line_db.moc"
