#include "link/cp1251.h"
#include "link/frame.h"
#include "link/idle_poll.h"
#include "link/line_speed.h"
#include "link/meter_link.h"
#include "link/password.h"
#include "link/port_name.h"
#include "link/traffic_log.h"
#include "support/fake_port.h"
#include "support/hex.h"
#include "support/response.h"

#include <QSignalSpy>
#include <QTest>

using namespace zr::link;
using zr::frame::AppendCrc;
using zr::test::Ack;
using zr::test::FakePort;
using zr::test::Hex;

namespace
{

const QTime kClock(14, 3, 7, 125);

// The snapshot's values the link reads.
struct Snapshot : MeterValues {
    uint32_t number = 0;
    uint32_t running = 0;
    QString tariff;
    uint32_t factoryNumber() const override { return number; }
    uint32_t runningSeconds() const override { return running; }
    QString currentTariffText() const override { return tariff; }
};

// The link on a fake port, with every signal recorded.
struct Rig {
    FakePort port;
    MeterLink link{port};
    Snapshot snapshot;
    QStringList log;
    QList<bool> meterControls;
    QStringList messages;
    QList<int> addresses;
    QString panel[2];
    int resets = 0;
    int cleared = 0;
    bool setting = false;
    bool fixDb = false;
    bool findAddress = false;
    // What the batches made by batch() reported, in order.
    QStringList events;

    Rig()
    {
        link.setMeterValues(&snapshot);
        link.setClock([] { return kClock; });
        link.setTimeout(10000); // time-outs are triggered by hand
        link.setTrafficLog(true);
        link.setMasterMode(true);
        QObject::connect(&link, &MeterLink::trafficLine, [this](const QString& l) { log << l; });
        QObject::connect(&link, &MeterLink::trafficCleared, [this] { ++cleared; });
        QObject::connect(&link, &MeterLink::meterControlsEnabled,
                         [this](bool on) { meterControls << on; });
        QObject::connect(&link, &MeterLink::failureMessage,
                         [this](const QString& c, const QString& t) { messages << c + "|" + t; });
        QObject::connect(&link, &MeterLink::addressChanged, [this](int a) {
            addresses << a;
            link.setAddress(a); // as SpinAddr would
        });
        QObject::connect(&link, &MeterLink::statusText,
                         [this](int p, const QString& t) { panel[p] = t; });
        QObject::connect(&link, &MeterLink::displayResetRequested, [this] { ++resets; });
        QObject::connect(&link, &MeterLink::actionSettingEnabled,
                         [this](bool on) { setting = on; });
        QObject::connect(&link, &MeterLink::actionFixDbEnabled, [this](bool on) { fixDb = on; });
        QObject::connect(&link, &MeterLink::actionFindAddressEnabled,
                         [this](bool on) { findAddress = on; });
    }

    // A batch of bare requests (answers only checked) whose ends go into `events` under `name`.
    Batch batch(const QString& name, const QList<QByteArray>& frames)
    {
        Batch b;
        for (const QByteArray& frame : frames)
            b.add(frame);
        b.drained = [this, name] { events << name + " drained"; };
        b.failed = [this, name](const QString& reason) { events << name + " failed: " + reason; };
        b.cancelled = [this, name] { events << name + " cancelled"; };
        b.progress = [this, name](int done, int total) {
            events << QStringLiteral("%1 %2/%3").arg(name).arg(done).arg(total);
        };
        return b;
    }

    QTimer* timer(const char* name) { return link.findChild<QTimer*>(QLatin1String(name)); }

    // Connect and run the start tick: 00 02 is at the head.
    void start()
    {
        QVERIFY(link.ActionConnectExecute(QStringLiteral("ttyS0")));
        link.TimerStartTimer();
    }
    // Sends the address byte; returns it as written.
    FakePort::Write tick()
    {
        link.Timer1Timer();
        return port.writes.last();
    }
    // Address byte and echo; returns the request frame written after the echo.
    QByteArray handshake()
    {
        tick();
        port.deliver(QByteArray(1, char(link.address())));
        return port.writes.last().bytes;
    }
    // One whole exchange answered by `response` (a bare acknowledgement by default).
    QByteArray exchange(const QByteArray& response = {})
    {
        const QByteArray sent = handshake();
        port.deliver(response.isEmpty() ? Ack(sent) : response);
        return sent;
    }
};

// The search records what it tries and how it ends.
struct Search {
    QList<int> tried;
    QList<MeterLink::SearchEnd> ends;
    explicit Search(MeterLink& link)
    {
        QObject::connect(&link, &MeterLink::addressSearchTrying,
                         [this](int address) { tried << address; });
        QObject::connect(&link, &MeterLink::addressSearchEnded,
                         [this](MeterLink::SearchEnd end) { ends << end; });
    }
};

} // namespace

class TestLink : public QObject
{
    Q_OBJECT
private slots:
    // --- Pure helpers ---

    void passwordBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QString() << Hex("000000000000");
        QTest::newRow("ascii") << "ab1" << Hex("616231000000");
        QTest::newRow("cyrillic") << "Пароль" << Hex("CFE0F0EEEBFC");
        QTest::newRow("ё Ё № ї") << "ёЁ№ї" << Hex("B8A8B9BF0000");
        QTest::newRow("longer than six") << "1234567" << Hex("313233343536");
        QTest::newRow("not in the code page") << "ä€☺" << Hex("3F883F000000");
    }
    void passwordBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(PasswordBytes(text), bytes);
    }
    void cp1251WholeText()
    {
        QCOMPARE(Cp1251Bytes(QString()), QByteArray());
        QCOMPARE(Cp1251Bytes("Журнал №7 ä"), Hex("C6F3F0EDE0EB20B93720") + "?");
    }

    void scramble_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<uint>("number");
        QTest::addColumn<uint>("running");
        QTest::addColumn<QByteArray>("scrambled");
        QTest::newRow("worked example")
            << Hex("000000000000") << 1193046u << 109517u << Hex("9B9FDFFDF9B9");
        QTest::newRow("number above 24 bits and time above 16 ignored")
            << Hex("000000000000") << 0xFF123456u << 0xFFFFABCDu << Hex("9B9FDFFDF9B9");
        QTest::newRow("zero keys keep the text")
            << Hex("CFE0F0EEEBFC") << 0u << 0u << Hex("CFE0F0EEEBFC");
    }
    void scramble()
    {
        QFETCH(QByteArray, plain);
        QFETCH(uint, number);
        QFETCH(uint, running);
        QFETCH(QByteArray, scrambled);
        QCOMPARE(ScramblePassword(plain, number, running), scrambled);
    }

    void passwordHint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        QTest::newRow("empty") << QString() << "00 00 00 00 00 00 ";
        QTest::newRow("two") << "aZ"
                             << "61 5A 00 00 00 00 ";
        QTest::newRow("cyrillic") << "Пароль"
                                  << "CF E0 F0 EE EB FC ";
    }
    void passwordHint()
    {
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QCOMPARE(PasswordHint(text), hint);
        QCOMPARE(kInitialPasswordHint, QStringLiteral("00 00 00 00 00 00"));
    }

    void logLines()
    {
        QCOMPARE(SendAddressLine(kClock, 5), QStringLiteral("14:03:07.125 Send 05"));
        QCOMPARE(SendAddressLine(QTime(0, 0), 0xAB), QStringLiteral("00:00:00.000 Send AB"));
        QCOMPARE(ReceivedLine(QTime(23, 59, 59, 9), Hex("05")),
                 QStringLiteral("23:59:59.009 Received: 05 "));
        QCOMPARE(SendFrameLine(kClock, Hex("010281E1")),
                 QStringLiteral("14:03:07.125 Send 01 02 81 E1 "));
        QCOMPARE(TimeoutLine(QTime(14, 3, 7, 641)), QStringLiteral("14:03:07:641 Timeout."));
    }

    void idleRequest_data()
    {
        QTest::addColumn<uint>("step");
        QTest::addColumn<QString>("tariff");
        QTest::addColumn<QByteArray>("frame");
        const char* frames[] = {"0002", "0102",   "0402",   "2202",   "0802",  "1102",
                                "1E02", "0F0300", "0C02",   "2C02",   "1002",  "0D02",
                                "0A02", "200300", "200301", "200302", "200303"};
        for (uint step = 0; step < 17; ++step)
            QTest::addRow("step %u", step) << step << QString() << Hex(frames[step]);
        QTest::newRow("tariff 3") << 7u << "3" << Hex("0F0302");
        QTest::newRow("tariff 1") << 7u << " 1 " << Hex("0F0300");
        QTest::newRow("tariff 8") << 7u << "8" << Hex("0F0307");
        QTest::newRow("tariff text") << 7u << "abc" << Hex("0F0300");
        QTest::newRow("tariff 0 wraps to one byte") << 7u << "0" << Hex("0F03FF");
        QTest::newRow("step 17 is step 0") << 17u << QString() << Hex("0002");
    }
    void idleRequest()
    {
        QFETCH(uint, step);
        QFETCH(QString, tariff);
        QFETCH(QByteArray, frame);
        QCOMPARE(IdleRequest(step, tariff), frame);
    }

    void portNames()
    {
        QCOMPARE(PortNumber("COM3"), 3);
        QCOMPARE(PortNumber("Com12"), 12);
        QCOMPARE(PortNumber("COM"), 0);
        QCOMPARE(PortNumber(""), 0);
        QCOMPARE(PortNumber("ttyS0"), 0);
        QCOMPARE(BaudForIndex(0), 4800);
        QCOMPARE(BaudForIndex(3), 38400);
        QCOMPARE(BaudForIndex(4), 0);
        QCOMPARE(BaudForIndex(-1), 0);
        QCOMPARE(IndexOfBaud(38400), 3);
        QCOMPARE(IndexOfBaud(2400), -1);
        QCOMPARE(LineSpeedTexts(), QStringList({"4800", "9600", "19200", "38400"}));
    }

    // --- The link ---

    void timersAreNamedChildren()
    {
        Rig r;
        QCOMPARE(r.timer("Timer1")->interval(), 50);
        QCOMPARE(r.timer("TimerStart")->interval(), 100);
        r.link.setTimeout(700);
        QCOMPARE(r.timer("TimerOut")->interval(), 700);
        QVERIFY(!r.timer("Timer1")->isActive());
    }

    // Without the idle poll the link sends only what batches ask for, paced by the send pause;
    // the session's start is announced, and a batch queued after it is sent.
    void withoutIdlePoll()
    {
        Rig r;
        r.link.setIdlePoll(false);
        r.link.setSendPause(7);
        QCOMPARE(r.timer("Timer1")->interval(), 7);
        QCOMPARE(r.link.sendPause(), 7);
        int started = 0;
        QObject::connect(&r.link, &MeterLink::sessionStarted, [&] { ++started; });
        r.start();
        QCOMPARE(started, 1);
        QVERIFY(r.link.queue().isEmpty());
        QVERIFY(!r.timer("Timer1")->isActive());
        r.link.Enqueue(r.batch("read", {Hex("0102")}));
        QVERIFY(r.timer("Timer1")->isActive());
        QCOMPARE(r.exchange(), Hex("010281E1"));
        QCOMPARE(r.events, QStringList({"read 1/1", "read drained"}));
        // Drained: nothing else is queued and the send timer rests.
        QVERIFY(r.link.queue().isEmpty());
        QVERIFY(!r.timer("Timer1")->isActive());
    }

    // A batch's requests wait the batch pause, the idle cycle's the send pause; without a batch
    // pause of its own a batch goes at the send pause.
    void batchPauseOnlyForBatches()
    {
        Rig r;
        QCOMPARE(r.link.batchPause(), 50);
        r.link.setBatchPause(5);
        QCOMPARE(r.link.batchPause(), 5);
        QCOMPARE(r.link.sendPause(), 50);
        r.start();
        QCOMPARE(r.timer("Timer1")->interval(), 50); // the session's version read is idle
        r.link.Enqueue(r.batch("read", {Hex("0102"), Hex("0102")}));
        r.exchange(); // the version read
        QCOMPARE(r.timer("Timer1")->interval(), 5);
        r.exchange();
        QCOMPARE(r.timer("Timer1")->interval(), 5);
        r.exchange();
        QCOMPARE(r.events, QStringList({"read 1/2", "read 2/2", "read drained"}));
        QCOMPARE(r.timer("Timer1")->interval(), 50); // the idle cycle resumes at its pace
        r.link.setBatchPause(-1);
        r.link.setSendPause(20);
        QCOMPARE(r.link.batchPause(), 20);
    }

    void workedExchange()
    {
        Rig r;
        r.link.setAddress(5);
        r.start();
        r.exchange(); // 00 02 of the start
        r.exchange(); // idle step 0
        const FakePort::Write address = r.tick();
        QCOMPARE(address.bytes, Hex("05"));
        QCOMPARE(address.parity, Parity::Mark);
        QVERIFY(r.timer("TimerOut")->isActive());
        QVERIFY(!r.timer("Timer1")->isActive());
        QCOMPARE(r.panel[0], QStringLiteral("2")); // does not count this exchange yet
        r.port.deliver(Hex("05"));
        QCOMPARE(r.port.writes.last().bytes, Hex("010281E1"));
        QCOMPARE(r.port.writes.last().parity, Parity::Space);
        QCOMPARE(r.panel[1], QStringLiteral("чтение номера"));
        QCOMPARE(r.link.exchangeCount(), 3);
        QByteArray seen;
        r.link.RegisterDecoder(zr::link::ReadNumber, [&](const QByteArray& response) {
            seen = response;
            return QString();
        });
        r.port.deliver(Hex("010540E20191B8"));
        QCOMPARE(seen, Hex("010540E20191B8"));
        QVERIFY(!r.timer("TimerOut")->isActive());
        QCOMPARE(r.link.currentRequest(), AppendCrc(Hex("0402"))); // next idle step
        QCOMPARE(r.log.mid(r.log.size() - 4),
                 QStringList({"14:03:07.125 Send 05", "14:03:07.125 Received: 05 ",
                              "14:03:07.125 Send 01 02 81 E1 ",
                              "14:03:07.125 Received: 01 05 40 E2 01 91 B8 "}));
    }

    void idleRingSendsEveryStepInOrder()
    {
        Rig r;
        r.start();
        QCOMPARE(r.exchange(), AppendCrc(Hex("0002"))); // the start's own request
        r.snapshot.tariff = "4";
        for (uint round = 0; round < 2; ++round) {
            for (uint step = 0; step < 17; ++step)
                QCOMPARE(r.exchange(), AppendCrc(IdleRequest(step, "4")));
        }
        QCOMPARE(r.meterControls.last(), true);
    }

    void echoMismatchSendsNothing()
    {
        Rig r;
        r.link.setAddress(7);
        r.start();
        r.tick();
        const int writes = r.port.writes.size();
        r.port.deliver(Hex("08"));
        QCOMPARE(r.port.writes.size(), writes);
        QCOMPARE(r.port.parity(), Parity::Mark);
        r.link.TimerOutTimer();
        QCOMPARE(r.log.last(), QStringLiteral("14:03:07:125 Timeout."));
        QVERIFY(r.findAddress);
        QCOMPARE(r.link.consecutiveTimeouts(), 1);
        // The failure path emptied the queue and the idle ring went on at step 0.
        QCOMPARE(r.link.queue(), QList<QByteArray>{AppendCrc(Hex("0002"))});
        QCOMPARE(r.meterControls, QList<bool>{true});
    }

    void echoWithSurplusInOneChunk()
    {
        Rig r;
        r.start();
        r.tick();
        r.port.deliver(Hex("00") + Hex("0004AABB"));
        QCOMPARE(r.port.writes.last().bytes, AppendCrc(Hex("0002")));
        QByteArray seen;
        r.link.RegisterDecoder(zr::link::ReadVersion, [&](const QByteArray& response) {
            seen = response;
            return QString();
        });
        r.port.deliver(AppendCrc(Hex("000401020304").left(4)));
        QCOMPARE(seen, AppendCrc(Hex("00040102")));
    }

    void responseSplitOverNotifications()
    {
        Rig r;
        r.start();
        int calls = 0;
        r.link.RegisterDecoder(zr::link::ReadVersion, [&](const QByteArray&) {
            ++calls;
            return QString();
        });
        r.handshake();
        const QByteArray response = AppendCrc(Hex("000601020304"));
        r.port.deliver(response.left(1));
        r.port.deliver(response.mid(1, 3));
        QCOMPARE(calls, 0);
        QVERIFY(r.timer("TimerOut")->isActive());
        r.port.deliver(response.mid(4));
        QCOMPARE(calls, 1);
        QCOMPARE(r.link.queue().size(), 1);
        QCOMPARE(r.link.currentRequest(), AppendCrc(Hex("0002"))); // idle step 0 follows
    }

    void surplusInTheLastChunk()
    {
        Rig r;
        r.start();
        int calls = 0;
        r.link.RegisterDecoder(zr::link::ReadVersion, [&](const QByteArray&) {
            ++calls;
            return QString();
        });
        r.handshake();
        r.port.deliver(Ack(Hex("00")) + Hex("00"));
        QCOMPARE(calls, 0);
        QCOMPARE(r.log.last(), QStringLiteral("Отклик длиннее требуемого"));
        QCOMPARE(r.link.currentRequest(), AppendCrc(Hex("0002"))); // idle step 0 after failure
    }

    void surplusAfterTheHandover_data()
    {
        QTest::addColumn<uint>("step");
        QTest::addColumn<QString>("message");
        // Late bytes join the old buffer, which is judged against the next request and costs it.
        QTest::newRow("next request has another code") << 0u << "Неверный отклик";
        QTest::newRow("next request has the same code") << 13u << "Отклик длиннее требуемого";
    }
    void surplusAfterTheHandover()
    {
        QFETCH(uint, step);
        QFETCH(QString, message);
        Rig r;
        r.start();
        r.exchange();
        for (uint i = 0; i <= step; ++i)
            r.exchange();
        QCOMPARE(r.link.currentRequest(), AppendCrc(IdleRequest(step + 1, {})));
        r.port.deliver(Hex("00"));
        QCOMPARE(r.log.last(), message);
        QCOMPARE(r.link.currentRequest(), AppendCrc(IdleRequest(step + 2, {})));
    }

    void sixthTimeout_data()
    {
        QTest::addColumn<bool>("production");
        QTest::newRow("service") << false;
        QTest::newRow("production") << true;
    }
    void sixthTimeout()
    {
        QFETCH(bool, production);
        Rig r;
        r.link.setAddressResetOnSilence(production);
        r.link.setAddress(9);
        r.start();
        const int resets = r.resets;
        for (int i = 1; i <= 5; ++i) {
            r.tick();
            r.link.TimerOutTimer();
            QCOMPARE(r.meterControls.last(), true);
        }
        QCOMPARE(r.resets, resets);
        r.tick();
        r.link.TimerOutTimer();
        // The drained queue switched them on within this time-out; the count switched them off.
        QCOMPARE(r.meterControls.mid(r.meterControls.size() - 2), QList<bool>({true, false}));
        QVERIFY(!r.setting);
        QVERIFY(!r.fixDb);
        QVERIFY(r.findAddress);
        QCOMPARE(r.resets, resets + 1);
        QCOMPARE(r.link.address(), production ? 0 : 9);
        QCOMPARE(r.addresses, production ? QList<int>{0} : QList<int>{});
        // A response brings the controls back when the queue drains.
        r.exchange();
        QCOMPARE(r.link.consecutiveTimeouts(), 0);
        QCOMPARE(r.meterControls.last(), true);
    }

    void timeoutCountStartsAfreshAtConnect()
    {
        Rig r;
        r.link.setAddressResetOnSilence(true);
        r.link.setAddress(9);
        r.start();
        for (int i = 0; i < 6; ++i) {
            r.tick();
            r.link.TimerOutTimer();
        }
        QCOMPARE(r.meterControls.last(), false);
        QVERIFY(r.link.ActionDisconnectExecute("ttyS0"));
        r.link.setAddress(9);
        r.start();
        const int resets = r.resets;
        r.tick();
        r.link.TimerOutTimer();
        QCOMPARE(r.link.consecutiveTimeouts(), 1);
        QCOMPARE(r.meterControls.last(), true);
        QCOMPARE(r.resets, resets);
        QCOMPARE(r.link.address(), 9);
    }

    void addressSearchMakesOnePass()
    {
        Rig r;
        r.link.setAddress(5);
        r.start();
        Search search(r.link);
        QCOMPARE(uint8_t(r.tick().bytes[0]), 5); // the exchange on the line when F3 comes
        r.link.ActionFindAddressExecute();
        QCOMPARE(r.link.address(), 0);
        const int lines = r.log.size();
        // Its time-out steps nothing: the first address tried is 0.
        r.link.TimerOutTimer();
        QCOMPARE(r.link.address(), 0);
        QList<int> sent;
        while (r.link.addressSearch() && sent.size() < 300) {
            sent << uint8_t(r.tick().bytes[0]);
            r.link.TimerOutTimer();
        }
        QCOMPARE(sent.size(), 256);
        QCOMPARE(sent.first(), 0);
        QCOMPARE(sent.last(), 255);
        QCOMPARE(search.tried, sent);
        QCOMPARE(search.ends, QList{MeterLink::SearchEnd::NotFound});
        // Back where it started.
        QCOMPARE(r.link.address(), 5);
        QCOMPARE(r.addresses.last(), 5);
        QCOMPARE(r.link.consecutiveTimeouts(), 0);
        QVERIFY(!r.meterControls.contains(false));
        QVERIFY(!r.findAddress);
        // Only the address lines: no time-out line during a search.
        for (const QString& line : r.log.mid(lines))
            QVERIFY2(line.contains(" Send "), qPrintable(line));
        // Then the idle cycle goes on at the old address, as before.
        QCOMPARE(uint8_t(r.tick().bytes[0]), 5);
        r.link.TimerOutTimer();
        QCOMPARE(r.log.last(), QStringLiteral("14:03:07:125 Timeout."));
    }

    void addressSearchEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("address");
        QTest::addColumn<MeterLink::SearchEnd>("end");
        QTest::newRow("echo") << "echo" << 2 << MeterLink::SearchEnd::Found;
        QTest::newRow("stopped") << "stop" << 5 << MeterLink::SearchEnd::Stopped;
        QTest::newRow("disconnected") << "disconnect" << 5 << MeterLink::SearchEnd::Stopped;
    }

    void addressSearchEnds()
    {
        QFETCH(QString, how);
        QFETCH(int, address);
        QFETCH(MeterLink::SearchEnd, end);
        Rig r;
        r.link.setAddress(5);
        r.start();
        Search search(r.link);
        r.link.ActionFindAddressExecute();
        for (int i = 0; i < 2; ++i) {
            r.tick();
            r.link.TimerOutTimer();
        }
        QCOMPARE(uint8_t(r.tick().bytes[0]), 2);
        if (how == "echo") {
            // Another byte is no echo of the address tried.
            r.port.deliver(Hex("07"));
            QVERIFY(r.link.addressSearch());
            r.port.deliver(Hex("02"));
            QCOMPARE(r.port.writes.last().parity, Parity::Space);
        } else if (how == "stop") {
            r.link.StopAddressSearch();
            // The next exchange goes to the old address at once, without waiting for the time-out.
            QVERIFY(!r.timer("TimerOut")->isActive());
            QVERIFY(r.timer("Timer1")->isActive());
            QCOMPARE(uint8_t(r.tick().bytes[0]), 5);
        } else {
            QVERIFY(r.link.ActionDisconnectExecute("ttyS0"));
        }
        QVERIFY(!r.link.addressSearch());
        QCOMPARE(r.link.address(), address);
        QCOMPARE(search.tried, (QList<int>{0, 1, 2}));
        QCOMPARE(search.ends, QList{end});
        // Ended, the time-out of an exchange is an ordinary one again.
        if (how != "disconnect") {
            r.link.TimerOutTimer();
            QCOMPARE(r.log.last(), QStringLiteral("14:03:07:125 Timeout."));
        }
    }

    void answerBeforeSearchEndsNothing()
    {
        Rig r;
        r.link.setAddress(5);
        r.start();
        r.tick(); // to 5
        r.link.ActionFindAddressExecute();
        // The meter at 5 answers the exchange begun before the search: the search goes on at 0.
        r.port.deliver(Hex("05"));
        r.port.deliver(Ack(Hex("00")));
        QVERIFY(r.link.addressSearch());
        QCOMPARE(uint8_t(r.tick().bytes[0]), 0);
        QCOMPARE(r.link.addressesTried(), 1);
    }

    void silentMeter()
    {
        Rig r;
        r.link.setAddress(5);
        QList<bool> silent;
        QObject::connect(&r.link, &MeterLink::meterSilent, [&](bool on) { silent << on; });
        const auto timeouts = [&r](int count) {
            for (int i = 0; i < count; ++i) {
                r.tick();
                r.link.TimerOutTimer();
            }
        };
        r.start();
        timeouts(2);
        QVERIFY(silent.isEmpty());
        timeouts(1);
        QCOMPARE(silent, QList<bool>{true});
        timeouts(4); // said once
        QCOMPARE(silent, QList<bool>{true});
        // Another address starts the count again.
        r.link.setAddress(6);
        QCOMPARE(silent, (QList<bool>{true, false}));
        timeouts(2);
        QCOMPARE(silent.size(), 2);
        timeouts(1);
        QCOMPARE(silent, (QList<bool>{true, false, true}));
        // A search's silent addresses count for nothing.
        r.link.ActionFindAddressExecute();
        timeouts(5);
        QCOMPARE(silent.size(), 3);
        r.link.StopAddressSearch();
        // An answer ends it, and silence after an answer is the sixth time-out's business.
        r.exchange();
        QCOMPARE(silent.last(), false);
        timeouts(6);
        QCOMPARE(silent.size(), 4);
        // A new connection starts afresh; its end takes the notice down.
        QVERIFY(r.link.ActionDisconnectExecute("ttyS0"));
        r.start();
        timeouts(3);
        QCOMPARE(silent.last(), true);
        QVERIFY(r.link.ActionDisconnectExecute("ttyS0"));
        QCOMPARE(silent.last(), false);
    }

    void batchWaitsBehindIdleRequest()
    {
        Rig r;
        r.start();
        r.exchange();
        r.exchange();                                    // step 0
        r.exchange();                                    // step 1
        QCOMPARE(r.handshake(), AppendCrc(Hex("0402"))); // step 2 in flight
        const QList<QByteArray> batch = {Hex("0F0300"), Hex("0F0301"), Hex("0F0302"), Hex("2B02")};
        r.link.Enqueue(r.batch("readings", batch));
        QCOMPARE(r.link.currentRequest(), AppendCrc(Hex("0402")));
        r.port.deliver(Ack(Hex("04")));
        for (const QByteArray& frame : batch)
            QCOMPARE(r.exchange(), AppendCrc(frame));
        QCOMPARE(r.exchange(), AppendCrc(Hex("2202"))); // step 3
    }

    // A request's own decoder takes its answer; the table takes the idle cycle's and the
    // snapshot reads'; a request without either is only checked.
    void answersGoWhereTheirRequestSays()
    {
        Rig r;
        QStringList seen;
        for (FunctionCode code : {ReadVersion, ReadReading}) {
            QVERIFY(r.link.RegisterDecoder(code, [&seen, code](const QByteArray&) {
                seen << QStringLiteral("table %1").arg(code);
                return QString();
            }));
        }
        r.start();
        Batch batch;
        batch.add(Hex("0F0301"), [&](const QByteArray& f) {
            seen << (f == Ack(Hex("0F")) ? "own" : "own, wrong frame");
            return QString();
        });
        batch.add(Hex("0002"));             // only checked
        batch.addSnapshotRead(Hex("0002")); // refreshes the snapshot through the table
        r.link.Enqueue(batch);
        r.exchange(); // the start's version read
        r.exchange(); // the own reading
        r.exchange(); // only checked
        r.exchange(); // the snapshot read
        QCOMPARE(seen, QStringList({"table 0", "own", "table 0"}));
        seen.clear();
        for (int step = 0; step < 17; ++step)
            r.exchange();
        // The idle cycle's reading (step 7) goes to the table.
        QCOMPARE(seen, QStringList({"table 0", "table 15"}));
        // An own decoder goes with its request: a failed batch drops both.
        seen.clear();
        r.link.Enqueue(Batch().add(Hex("0002"), [&](const QByteArray&) {
            seen << "dropped";
            return QString();
        }));
        r.handshake();
        r.link.TimerOutTimer();
        for (int step = 0; step < 17; ++step)
            r.exchange();
        QCOMPARE(seen.size(), 2);
        QVERIFY(!seen.contains("dropped"));
    }

    // A decoder's word on an answer too short for its layout goes to the traffic log, once, and
    // the batch goes on.
    void shortAnswerLoggedByTheLink()
    {
        Rig r;
        r.start();
        r.exchange();
        QStringList taken;
        Batch batch;
        for (const char* frame : {"120300", "120301"}) {
            batch.add(Hex(frame), [&](const QByteArray& f) {
                if (f.size() < 5)
                    return QStringLiteral("Короткий отклик %1").arg(uint8_t(f[0]));
                taken << f.toHex();
                return QString();
            });
        }
        r.link.Enqueue(batch);
        r.exchange(); // idle step 0
        r.exchange(AppendCrc(Hex("1202")));
        QCOMPARE(r.log.last(), QStringLiteral("Короткий отклик 18"));
        QCOMPARE(r.log.filter("Короткий").size(), 1);
        r.exchange(AppendCrc(Hex("12040102")));
        QCOMPARE(taken.size(), 1);
        QCOMPARE(r.log.filter("Короткий").size(), 1);
    }

    void secondDecoderForACodeRefused()
    {
#ifdef QT_NO_DEBUG
        Rig r;
        int first = 0;
        int second = 0;
        QVERIFY(r.link.RegisterDecoder(zr::link::ReadNumber, [&](const QByteArray&) {
            ++first;
            return QString();
        }));
        QVERIFY(!r.link.RegisterDecoder(zr::link::ReadNumber, [&](const QByteArray&) {
            ++second;
            return QString();
        }));
        r.start();
        r.exchange();
        r.exchange();
        r.exchange(); // idle step 1 reads the number
        QCOMPARE(first, 1);
        QCOMPARE(second, 0);
#else
        QSKIP("the refusal asserts in debug builds");
#endif
    }

    void enqueueWhileDisconnected()
    {
        Rig r;
        r.link.Enqueue(r.batch("read", {Hex("0102")}));
        QCOMPARE(r.events, QStringList{"read cancelled"});
        QVERIFY(r.link.queue().isEmpty());
        QVERIFY(!r.timer("Timer1")->isActive());
        QVERIFY(r.port.writes.isEmpty());
    }

    void passwordRejectedDuringWriteBatch()
    {
        Rig r;
        r.link.RegisterDecoder(zr::link::ReadNumber, [&](const QByteArray& b) {
            r.snapshot.number = uint8_t(b[2]) | uint8_t(b[3]) << 8 | uint8_t(b[4]) << 16;
            return QString();
        });
        r.link.RegisterDecoder(zr::link::ReadCounters, [&](const QByteArray& b) {
            r.snapshot.running = uint8_t(b[2]) | uint8_t(b[3]) << 8 | uint8_t(b[4]) << 16 |
                                 uint32_t(uint8_t(b[5])) << 24;
            return QString();
        });
        r.start();
        r.exchange();
        Batch write = r.batch("write", {});
        write.addSnapshotRead(Hex("0102")).addSnapshotRead(Hex("1102"));
        write.add(Hex("1408000000000000")).add(Hex("0503010203040506"));
        r.link.Enqueue(write);
        r.exchange(); // idle step 0, in flight before the batch
        r.exchange(AppendCrc(Hex("0105563412")));
        r.exchange(AppendCrc(Hex("110ACDAB010000000000")));
        // Scrambled with what the two reads just brought.
        QCOMPARE(r.handshake(), Hex("14089B9FDFFDF9B968C5"));
        QCOMPARE(r.link.queue().first(), AppendCrc(Hex("1408000000000000")));
        r.port.deliver(Hex("940306B0DE"));
        QCOMPARE(r.log.last(), QStringLiteral("Ошибка: Доступ запрещен (ввод пароля)"));
        QCOMPARE(r.events, QStringList({"write 1/4", "write 2/4",
                                        "write failed: Ошибка: Доступ запрещен (ввод пароля)"}));
        QVERIFY(r.messages.isEmpty()); // the batch's owner tells the user
        QVERIFY(r.fixDb);
        QVERIFY(r.setting);
        QVERIFY(!r.findAddress);
        QCOMPARE(r.link.queue().size(), 1); // the rest dropped; the idle ring goes on
    }

    void batchFailsByTimeoutWithEveryBatchQueued()
    {
        Rig r;
        r.start();
        r.link.Enqueue(r.batch("schedule", {Hex("0902"), Hex("0902")}));
        r.link.Enqueue(r.batch("readings", {Hex("0F0300")}));
        r.tick();
        r.link.TimerOutTimer(); // the start's version read
        QCOMPARE(r.events, QStringList({"schedule failed: 14:03:07:125 Timeout.",
                                        "readings failed: 14:03:07:125 Timeout."}));
        QCOMPARE(r.link.queue(), QList<QByteArray>{AppendCrc(Hex("0002"))});
    }

    // Behind a batch that fails mid-way, each queued batch hears that it was dropped unsent; a
    // batch ahead of the failure (the idle request's) drops every batch.
    void batchesBehindAFailureAreDropped()
    {
        Rig r;
        r.start();
        r.exchange(); // the start's version read
        Batch behind = r.batch("settings", {Hex("0902")});
        behind.dropped = [&r](const QString& reason) { r.events << "settings dropped: " + reason; };
        r.link.Enqueue(r.batch("journal", {Hex("13040000"), Hex("13040100"), Hex("13040200")}));
        r.link.Enqueue(behind);
        r.exchange(); // the idle request in flight before the batches
        r.exchange();
        r.tick();
        r.link.TimerOutTimer(); // the journal's second record
        QCOMPARE(r.events, QStringList({"journal 1/3", "journal failed: 14:03:07:125 Timeout.",
                                        "settings dropped: 14:03:07:125 Timeout."}));
        QVERIFY(r.messages.isEmpty());

        // The idle request fails ahead of both: neither began, both are dropped.
        r.events.clear();
        Batch first = r.batch("first", {Hex("0102")});
        first.dropped = [&r](const QString&) { r.events << "first dropped"; };
        r.link.Enqueue(first);
        r.link.Enqueue(behind);
        r.tick();
        r.link.TimerOutTimer();
        QCOMPARE(r.events, QStringList({"first dropped", "settings dropped: 14:03:07:125 "
                                                         "Timeout."}));
    }

    // "Стоп" on a read: its requests not yet sent leave the queue, the one on the line finishes
    // (its answer taken), and the batch behind runs next.
    void stopEndsABatchAndTheQueueGoesOn_data()
    {
        QTest::addColumn<QString>("onLine"); // what becomes of the exchange on the line
        QTest::newRow("none on the line") << "";
        QTest::newRow("answered") << "answer";
        QTest::newRow("timed out") << "timeout";
        QTest::newRow("refused") << "error";
        QTest::newRow("connection ended") << "disconnect";
    }
    void stopEndsABatchAndTheQueueGoesOn()
    {
        QFETCH(QString, onLine);
        Rig r;
        r.start();
        r.exchange(); // the start's version read
        int taken = 0;
        Batch read = r.batch("read", {});
        for (int i = 0; i < 5; ++i)
            read.add(Hex("13040000"), [&taken](const QByteArray&) {
                ++taken;
                return QString();
            });
        read.stopped = [&r] { r.events << "read stopped"; };
        const MeterLink::BatchId id = r.link.Enqueue(read);
        r.link.Enqueue(r.batch("write", {Hex("0902"), Hex("2702")}));
        r.exchange(); // the idle request in flight
        r.exchange(AppendCrc(Hex("13040000")));
        QCOMPARE(taken, 1);
        if (onLine.isEmpty()) {
            QVERIFY(r.link.Stop(id));
            QCOMPARE(r.events, QStringList({"read 1/5", "read stopped"}));
        } else {
            r.handshake(); // the second record's request is on the line
            QVERIFY(r.link.Stop(id));
            QCOMPARE(r.events, QStringList({"read 1/5"})); // its exchange is not over yet
            QCOMPARE(r.link.queue().size(), 3);            // it, then the write
            if (onLine == "answer") {
                r.port.deliver(AppendCrc(Hex("13040100")));
            } else if (onLine == "timeout") {
                r.link.TimerOutTimer();
            } else if (onLine == "error") {
                r.port.deliver(AppendCrc(Hex("930304")));
            } else {
                r.link.ActionDisconnectExecute("ttyS0");
                QCOMPARE(r.events, QStringList({"read 1/5", "read stopped", "write cancelled"}));
                return;
            }
            QCOMPARE(taken, onLine == "answer" ? 2 : 1);
            QCOMPARE(r.events.last(), QStringLiteral("read stopped"));
        }
        QVERIFY(!r.link.Stop(id)); // gone
        QVERIFY(r.events.filter("write").isEmpty());
        // The write runs next and drains.
        QCOMPARE(r.link.queue(),
                 QList<QByteArray>({AppendCrc(Hex("0902")), AppendCrc(Hex("2702"))}));
        r.exchange();
        r.exchange();
        QCOMPARE(r.events.mid(r.events.size() - 3),
                 QStringList({"write 1/2", "write 2/2", "write drained"}));
        QVERIFY(r.messages.isEmpty());
    }

    // The line lost while a batch runs: the loss message adds the batch's own words on its cut, a
    // batch that had not begun adds nothing.
    void lossSaysWhatWasCutOff()
    {
        for (const bool begun : {true, false}) {
            Rig r;
            r.start();
            r.exchange();
            Batch write = r.batch("write", {Hex("0902"), Hex("2702")});
            write.cutOffText = QStringLiteral("Запись прервана.");
            r.link.Enqueue(write);
            r.exchange(); // the idle request in flight
            if (begun)
                r.exchange();
            r.link.PortLost(QStringLiteral("устройство отключено."));
            QCOMPARE(r.messages, QStringList{begun ? QStringLiteral("Ошибка|Связь через порт "
                                                                    "ttyS0 прервана: устройство "
                                                                    "отключено.\nЗапись "
                                                                    "прервана.")
                                                   : QStringLiteral("Ошибка|Связь через порт "
                                                                    "ttyS0 прервана: устройство "
                                                                    "отключено.")});
            QCOMPARE(r.events.last(), QStringLiteral("write cancelled"));
        }
    }

    // The drain is reported after the last answer, before the idle cycle resumes and the
    // meter-dependent controls come back.
    void batchDrainsBeforeTheIdleCycleResumes()
    {
        Rig r;
        r.start();
        r.link.Enqueue(r.batch("write", {Hex("0902"), Hex("2702")}));
        QObject::connect(&r.link, &MeterLink::meterControlsEnabled,
                         [&r](bool on) { r.events << (on ? "controls on" : "controls off"); });
        r.exchange(); // the start's 00 02 carries the batch along
        QCOMPARE(r.events, QStringList());
        r.exchange();
        r.exchange();
        QCOMPARE(r.events, QStringList({"write 1/2", "write 2/2", "write drained", "controls on"}));
        QCOMPARE(r.link.queue(), QList<QByteArray>{AppendCrc(IdleRequest(0, {}))});
        QVERIFY(r.messages.isEmpty());
        QCOMPARE(r.resets, 1); // the connect's only: a drain resets nothing here
    }

    // A request made late reads its values when it reaches the head of the queue.
    void composedRequestIsMadeAtTheHead()
    {
        Rig r;
        r.start();
        int value = 1;
        Batch batch;
        batch.addComposed([&value] { return Hex("0503") + char(value); });
        r.link.Enqueue(batch);
        value = 2;
        QCOMPARE(r.link.queue().last(), AppendCrc(Hex("050302")));
        r.exchange(); // the start's version read: the composed request is the head now
        value = 3;    // too late for the frame at the head
        QCOMPARE(r.handshake(), AppendCrc(Hex("050302")));
    }

    // A composed request is made once: a batch queued while it is on the line neither remakes
    // nor repeats it, and the frame the answer is judged against is the one sent.
    void composedRequestIsMadeOnce()
    {
        Rig r;
        r.start();
        QVERIFY(!r.link.batchQueued());
        int made = 0;
        Batch batch;
        batch.addComposed([&made] { return Hex("0503") + char(++made); });
        r.link.Enqueue(batch);
        QVERIFY(r.link.batchQueued());
        r.exchange(); // the start's version read
        QCOMPARE(made, 1);
        QCOMPARE(r.handshake(), AppendCrc(Hex("050301")));
        r.link.Enqueue(Batch().add(Hex("0102")));
        r.link.queue();
        QCOMPARE(made, 1);
        QCOMPARE(r.link.currentRequest(), AppendCrc(Hex("050301")));
        r.port.deliver(Ack(Hex("05")));
        QCOMPARE(r.link.queue(), QList<QByteArray>{AppendCrc(Hex("0102"))});
        r.exchange();
        QVERIFY(!r.link.batchQueued()); // the idle cycle's request belongs to no batch
    }

    // The password is scrambled with the snapshot's values as they stand when the request goes
    // on the line: after a display reset that is factory number 0.
    void passwordUsesTheSnapshotNow()
    {
        Rig r;
        r.link.setAccessPassword("ab");
        r.link.setNewPassword("Пар");
        r.start();
        r.snapshot.number = 0x123456;
        r.link.Enqueue(Batch().add(Hex("1508000000000000")));
        r.exchange(); // the start's 00 02
        QCOMPARE(r.handshake(),
                 AppendCrc(Hex("1508") + ScramblePassword(PasswordBytes("Пар"), 0x123456, 0)));
        QCOMPARE(r.link.currentRequest(), r.port.writes.last().bytes);
        r.port.deliver(Ack(Hex("15")));
        r.link.ActionDisconnectExecute("x");
        r.snapshot.number = 0; // the connect's display reset forgets the number
        r.start();
        r.link.Enqueue(Batch().add(Hex("1408000000000000")));
        r.exchange();
        QCOMPARE(r.handshake(), AppendCrc(Hex("1408616200000000")));
    }

    void logNeedsMasterModeForHexLines()
    {
        Rig r;
        r.link.setMasterMode(false);
        r.start();
        r.exchange();
        r.handshake();
        r.port.deliver(Hex("0003"));
        r.port.deliver(Hex("01FFFF")); // a bad checksum
        r.tick();
        r.link.TimerOutTimer();
        QCOMPARE(r.log, QStringList({"Ошибка контрольной суммы", "14:03:07:125 Timeout."}));
        r.link.setTrafficLog(false);
        r.tick();
        r.link.TimerOutTimer();
        QCOMPARE(r.log.size(), 2);
    }

    void connectFailureLeavesStateAlone()
    {
        Rig r;
        r.port.failOpen = true;
        QSignalSpy changed(&r.link, &MeterLink::connectionChanged);
        QVERIFY(!r.link.ActionConnectExecute("COM7"));
        QCOMPARE(r.messages, QStringList{"Ошибка|Ошибка открытия порта COM7"});
        QVERIFY(!r.link.connected());
        QVERIFY(changed.isEmpty());
        QVERIFY(!r.timer("TimerStart")->isActive());

        // The port's reason follows on a line of its own.
        r.messages.clear();
        r.port.openFailureText = QStringLiteral("Порт занят другой программой.");
        QVERIFY(!r.link.ActionConnectExecute("COM7"));
        QCOMPARE(r.messages,
                 QStringList{"Ошибка|Ошибка открытия порта COM7\nПорт занят другой программой."});
    }

    void connectAndStart()
    {
        Rig r;
        QSignalSpy changed(&r.link, &MeterLink::connectionChanged);
        r.panel[0] = r.panel[1] = "old";
        QVERIFY(r.link.ActionConnectExecute("ttyUSB0"));
        QCOMPARE(r.port.openedName, QStringLiteral("ttyUSB0"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toBool(), true);
        QCOMPARE(r.panel[0], QString());
        QCOMPARE(r.resets, 1);
        QVERIFY(r.timer("TimerStart")->isActive());
        r.link.TimerStartTimer();
        QVERIFY(!r.timer("TimerStart")->isActive());
        QCOMPARE(r.cleared, 1);
        QCOMPARE(r.link.queue(), QList<QByteArray>{AppendCrc(Hex("0002"))});
        QVERIFY(r.timer("Timer1")->isActive());
    }

    void disconnectAbandonsWriteBatch()
    {
        Rig r;
        QSignalSpy changed(&r.link, &MeterLink::connectionChanged);
        r.start();
        r.exchange();
        r.link.Enqueue(r.batch("write", {Hex("0102"), Hex("0503010203040506")}));
        r.exchange(); // idle step 0
        r.exchange(); // the batch's first request
        r.handshake();
        const int resets = r.resets;
        QVERIFY(r.link.ActionDisconnectExecute("ttyS0"));
        // Neither succeeded nor failed on the meter's word.
        QCOMPARE(r.events, QStringList({"write 1/2", "write cancelled"}));
        QVERIFY(r.messages.isEmpty());
        QCOMPARE(r.resets, resets);
        QVERIFY(r.link.queue().isEmpty());
        QVERIFY(!r.port.isOpen());
        QVERIFY(!r.link.connected());
        QCOMPARE(changed.last().first().toBool(), false);
        QCOMPARE(r.meterControls.last(), false);
        QVERIFY(!r.setting);
        QVERIFY(!r.fixDb);
        QVERIFY(!r.findAddress);
        for (const char* name : {"Timer1", "TimerOut", "TimerStart"})
            QVERIFY2(!r.timer(name)->isActive(), name);
        // A late answer changes nothing.
        r.port.deliver(Ack(Hex("05")));
        QCOMPARE(r.events.size(), 2);
    }

    void disconnectFailureKeepsConnection()
    {
        Rig r;
        r.start();
        r.port.failClose = true;
        QVERIFY(!r.link.ActionDisconnectExecute("COM2"));
        QCOMPARE(r.messages, QStringList{"Ошибка|Ошибка закрытия порта COM2"});
        QVERIFY(r.link.connected());
        QCOMPARE(r.link.queue().size(), 1);
    }

    void portSwitchOnlyWhileDisconnected()
    {
        Rig r;
        FakePort other;
        QVERIFY(r.link.setPort(other));
        r.start();
        QCOMPARE(other.openedName, QStringLiteral("ttyS0"));
        QVERIFY(!r.port.isOpen());
        // The line in use cannot be swapped under a running exchange.
        QVERIFY(!r.link.setPort(r.port));
        QCOMPARE(&r.link.port(), static_cast<Port*>(&other));
        r.link.Timer1Timer();
        QCOMPARE(other.writes.size(), 1);
        QVERIFY(r.port.writes.isEmpty());
        // Only the line in use is listened to.
        r.port.deliver(Hex("00"));
        QVERIFY(other.writes.size() == 1);
        other.deliver(Hex("00"));
        QCOMPARE(other.writes.last().bytes, AppendCrc(Hex("0002")));

        QVERIFY(r.link.ActionDisconnectExecute("ttyS0"));
        QVERIFY(r.link.setPort(r.port));
        other.deliver(Hex("00"));
        QCOMPARE(other.writes.size(), 2);
    }

    void realTimersDriveTheExchange()
    {
        Rig r;
        r.link.setTimeout(200);
        QVERIFY(r.link.ActionConnectExecute("ttyS0"));
        QTRY_COMPARE_WITH_TIMEOUT(r.port.writes.size(), 1, 2000); // TimerStart, then Timer1
        QCOMPARE(r.port.writes.first().bytes, Hex("00"));
        QTRY_VERIFY_WITH_TIMEOUT(r.log.contains("14:03:07:125 Timeout."), 2000);
    }
};

QTEST_GUILESS_MAIN(TestLink)
#include "test_link.moc"
