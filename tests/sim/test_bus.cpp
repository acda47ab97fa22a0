/*
 * Qt Test suite for the simulated bus that sits between a serial line and one or more Meter
 * objects. Each test feeds bytes with a parity and a baud rate to Bus::receive and checks the
 * returned Chunks: their bytes, their delays and whether they vanish. A mark-parity address byte
 * selects a meter and is echoed back; the space-parity frame that follows gets that meter's
 * answer. Faults set through faults() change the echo or the answer, and MarkDecoder is tested on
 * its own for splitting raw reads into mark and space runs.
 */
#include "suites.h"

#include "meter/encodings.h"
#include "sim/bus.h"

#include <QTest>
#include <memory>
#include <numeric>

using namespace zr;
using namespace zr::sim;
using link::Parity;
using zr::sim::test::Frame;
using zr::sim::test::Hex;

namespace
{

// Concatenates the chunks' bytes in order and ignores their delays, so a test can compare a whole
// answer however it was split; no chunks gives an empty array.
QByteArray Joined(const std::vector<Chunk>& chunks)
{
    QByteArray all;
    for (const Chunk& c : chunks)
        all += c.bytes;
    return all;
}

} // namespace

class TestBus : public QObject
{
    Q_OBJECT

    std::unique_ptr<Meter> meter_;
    // Declared after meter_, so it is destroyed before the meter it was built from.
    std::unique_ptr<Bus> bus_;

    // Parses hex text and passes it on. The default 4800 is the speed that the address bytes and
    // frames use throughout these tests.
    std::vector<Chunk> send(const char* hex, Parity parity, int baud = 4800)
    {
        return bus_->receive(Hex(hex), parity, baud);
    }

private slots:
    void init()
    {
        // QTest calls init before every test function, so each test starts with a fresh meter and
        // bus and with no faults set.
        meter_ = std::make_unique<Meter>(0, 0, [] { return qint64(0); });
        meter_->state().address = 5;
        // 123456 is 0x01E240, which appears little-endian as "40 E2 01" in the expected answers.
        meter_->state().factoryNumber = 123456;
        bus_ = std::make_unique<Bus>(*meter_);
    }

    void exchange()
    {
        // Address 05 with mark parity selects the meter and comes back as a single chunk.
        const std::vector<Chunk> echo = send("05", Parity::Mark);
        QCOMPARE(echo.size(), size_t(1));
        QCOMPARE(echo[0].bytes, Hex("05"));
        QCOMPARE(Joined(send("01 02 81 E1", Parity::Space)), Hex("01 05 40 E2 01 91 B8"));
        // One frame per address byte.
        QVERIFY(send("01 02 81 E1", Parity::Space).empty());
    }

    void frameInPieces()
    {
        send("05", Parity::Mark);
        QVERIFY(send("01", Parity::Space).empty());
        QVERIFY(send("02 81", Parity::Space).empty());
        // The trailing "00 02" after the completed frame brings no second answer. The full frame
        // after it is also ignored, because the address selection has been used up.
        QCOMPARE(Joined(send("E1 00 02", Parity::Space)), Hex("01 05 40 E2 01 91 B8"));
        QVERIFY(send("02 81 E1", Parity::Space).empty());
    }

    // Each row should leave the meter unselected: a different address, the right address with
    // space parity, the right address at the wrong speed, or our address followed by another one.
    void notAddressed_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("baud");
        QTest::newRow("other address") << Hex("06") << int(Parity::Mark) << 4800;
        QTest::newRow("address with SPACE") << Hex("05") << int(Parity::Space) << 4800;
        QTest::newRow("other speed") << Hex("05") << int(Parity::Mark) << 9600;
        QTest::newRow("ours, then another") << Hex("05 06") << int(Parity::Mark) << 4800;
    }

    void notAddressed()
    {
        QFETCH(QByteArray, address);
        QFETCH(int, parity);
        QFETCH(int, baud);
        bus_->receive(address, Parity(parity), baud);
        // Proof that the meter is not selected: a valid frame gets no answer.
        QVERIFY(send("01 02 81 E1", Parity::Space).empty());
    }

    // After a new speed is acknowledged, only bytes at that speed are understood.
    void speedChange()
    {
        // With the meter's baud at 9600, traffic at 4800 is ignored for both the address and the
        // frame.
        meter_->state().baud = 9600;
        QVERIFY(send("05", Parity::Mark, 4800).empty());
        QCOMPARE(Joined(send("05", Parity::Mark, 9600)), Hex("05"));
        QVERIFY(send("01 02 81 E1", Parity::Space, 4800).empty());
        QCOMPARE(Joined(send("01 02 81 E1", Parity::Space, 9600)).left(2), Hex("01 05"));
    }

    // kind chooses which Faults field is set and value is its argument. response, pieces and delay
    // are the expected joined bytes, the chunk count and the first chunk's delay.
    void faults_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<int>("delay");
        const QByteArray normal = Hex("01 05 40 E2 01 91 B8");
        QTest::newRow("none") << 0 << 0 << normal << 1 << 0;
        // Kinds 1 and 3 with key 1 hit this request; the same kinds with key 0 leave the normal
        // answer. The 05 in the error frame is the injected value.
        QTest::newRow("error for the function") << 1 << 5 << Frame("81 03 05") << 1 << 0;
        QTest::newRow("error for another function") << 2 << 5 << normal << 1 << 0;
        QTest::newRow("silent") << 3 << 1 << QByteArray() << 0 << 0;
        QTest::newRow("silent for another function") << 3 << 0 << normal << 1 << 0;
        // Differs from the normal answer only in the sixth byte, where 91 becomes 6E, its bitwise
        // complement.
        QTest::newRow("bad checksum") << 4 << 1 << Hex("01 05 40 E2 01 6E B8") << 1 << 0;
        QTest::newRow("surplus byte") << 5 << 1 << normal + Hex("00") << 1 << 0;
        QTest::newRow("three pieces") << 6 << 3 << normal << 3 << 0;
        // Asking for 100 pieces of a 7-byte answer yields 7 chunks, since no chunk may be empty.
        QTest::newRow("more pieces than bytes") << 6 << 100 << normal << 7 << 0;
        QTest::newRow("delay") << 7 << 250 << normal << 1 << 250;
    }

    void faults()
    {
        QFETCH(int, kind);
        QFETCH(int, value);
        QFETCH(QByteArray, response);
        QFETCH(int, pieces);
        QFETCH(int, delay);
        Faults& f = bus_->faults();
        switch (kind) {
        case 1:
            f.errorFor.insert(1, uint8_t(value));
            break;
        case 2:
            f.errorFor.insert(0, uint8_t(value));
            break;
        case 3:
            f.silentFor.insert(uint8_t(value));
            break;
        case 4:
            f.badChecksumFor.insert(uint8_t(value));
            break;
        case 5:
            f.surplusFor.insert(uint8_t(value));
            break;
        case 6:
            f.pieces = value;
            break;
        case 7:
            f.delayMs = value;
            break;
        }
        QCOMPARE(Joined(send("05", Parity::Mark)), Hex("05"));
        const std::vector<Chunk> chunks = send("01 02 81 E1", Parity::Space);
        QCOMPARE(Joined(chunks).toHex(' '), response.toHex(' '));
        QCOMPARE(int(chunks.size()), pieces);
        for (size_t i = 0; i < chunks.size(); ++i) {
            QVERIFY(!chunks[i].bytes.isEmpty());
            // Only the first chunk carries the configured delay (0 unless kind 7). Every later
            // chunk waits kPieceGapMs.
            QCOMPARE(chunks[i].delayMs, i == 0 ? delay : kPieceGapMs);
        }
    }

    // Every exchange meets a random fault at rate 1: each kind turns up, does what it says, and
    // is counted; the requests kept are those the meter received whole and carried out.
    void randomFaults()
    {
        Faults& f = bus_->faults();
        // A fixed seed makes the sequence of faults repeatable from run to run.
        f.randomRate = 1.0;
        f.seed = 7;
        // Makes the bus record the requests the meter carried out; takeRequests reads them back.
        bus_->keepRequests(true);
        const QByteArray request = Hex("01 02 81 E1");
        const QByteArray normal = Hex("01 05 40 E2 01 91 B8");
        int carriedOut = 0;
        for (int i = 0; i < 200; ++i) {
            const std::vector<Chunk> echo = send("05", Parity::Mark);
            // A missing or vanishing echo means the meter was not selected, so the request must go
            // unanswered.
            if (echo.empty() || echo[0].vanish) {
                QVERIFY(bus_->receive(request, Parity::Space, 4800).empty());
                continue;
            }
            const std::vector<Chunk> answer = bus_->receive(request, Parity::Space, 4800);
            const QByteArray all = Joined(answer);
            if (all.isEmpty() || all == Frame("81 03 06"))
                continue; // silence or error code: not carried out
            ++carriedOut;
            QVERIFY(all == normal || all == normal + Hex("00") ||
                    all == Hex("01 05 40 E2 01 6E B8"));
            // A split answer arrives as three chunks of the normal bytes; every other fault gives
            // a single chunk.
            QVERIFY(answer.size() == 1 || (answer.size() == 3 && all == normal));
        }
        const std::array<int, kRandomFaults>& injected = bus_->injected();
        // The counts add up to 200, one fault per iteration.
        QCOMPARE(std::accumulate(injected.begin(), injected.end(), 0), 200);
        for (int i = 0; i < kRandomFaults; ++i)
            QVERIFY2(injected[i] > 10, qPrintable(RandomFaultName(RandomFault(i))));
        const int answeredWithFault = injected[int(RandomFault::BadChecksum)] +
                                      injected[int(RandomFault::Surplus)] +
                                      injected[int(RandomFault::Split)];
        // Only bad-checksum, surplus and split faults still let the meter carry out the request.
        QCOMPARE(carriedOut, answeredWithFault);
        // takeRequests empties the record, so the second call returns nothing.
        QCOMPARE(bus_->takeRequests(), QList<QByteArray>(carriedOut, request));
        QVERIFY(bus_->takeRequests().isEmpty());
    }

    void lineTime()
    {
        // 30 bytes at 11 bits each is 330 bits; 330 / 4800 s = 68750 µs, and 330 / 38400 s =
        // 8593.75, cut down to 8593. At baud 0 the result is 0, with no division.
        QCOMPARE(LineTimeUs(30, 4800), qint64(68750));
        QCOMPARE(LineTimeUs(30, 38400), qint64(8593));
        QCOMPARE(LineTimeUs(1, 0), qint64(0));
    }

    // An injected error stands in for the meter: the request is not carried out.
    void injectedErrorLeavesTheState()
    {
        // Key 20 is 0x14, the first byte of the frame below. The expected error answer starts with
        // 94, that byte with 0x80 set, and ends with the injected 06.
        bus_->faults().errorFor.insert(20, 6);
        send("05", Parity::Mark);
        QCOMPARE(Joined(bus_->receive(Frame("14 08 00 00 00 00 00 00"), Parity::Space, 4800)),
                 Frame("94 03 06"));
        // The meter's state is unchanged, so access stays ungranted.
        QVERIFY(!meter_->accessGranted());
    }

    void noEcho()
    {
        // With noEcho the address brings back nothing, and the meter does not answer the frame
        // that follows.
        bus_->faults().noEcho = true;
        QVERIFY(send("05", Parity::Mark).empty());
        QVERIFY(send("01 02 81 E1", Parity::Space).empty());
    }

    // Meters at 0, 3 and 7 on one line: only the addressed one echoes and answers.
    void severalMetersOnOneLine()
    {
        // meters owns the meters; line holds raw pointers to them for the Bus.
        std::vector<std::unique_ptr<Meter>> meters;
        std::vector<Meter*> line;
        for (uint8_t address : {0, 3, 7}) {
            meters.push_back(std::make_unique<Meter>(0, 0, [] { return qint64(0); }));
            meters.back()->state().address = address;
            meters.back()->state().factoryNumber = 100000u + address;
            line.push_back(meters.back().get());
        }
        Bus bus(line);
        const auto number = [&bus](const char* address) {
            const QByteArray echo = Joined(bus.receive(Hex(address), Parity::Mark, 4800));
            const QByteArray answer = Joined(bus.receive(Frame("01 02"), Parity::Space, 4800));
            // Selects an address, sends frame "01 02" and reads the 24-bit factory number at
            // offset 2 of the answer. A missing echo gives -1.
            return echo.isEmpty() ? -1 : int(meter::FieldReader(answer).u24(2));
        };
        QCOMPARE(number("03"), 100003);
        QCOMPARE(number("07"), 100007);
        QCOMPARE(number("00"), 100000);
        QCOMPARE(number("05"), -1);
        // A frame after a silent address is nobody's, also not the last selected meter's.
        QVERIFY(bus.receive(Frame("01 02"), Parity::Space, 4800).empty());
        // meter() reports the first meter of the line.
        QCOMPARE(&bus.meter(), line.front());
    }

    // In these rows, FF 00 puts the next byte into a mark run and FF FF stands for one FF data
    // byte. An FF followed by another byte is kept as data, and an escape may be cut across reads.
    void marks_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QByteArray>("space");
        QTest::addColumn<int>("runs");
        QTest::newRow("plain") << QList<QByteArray>{Hex("01 02 81 E1")} << QByteArray()
                               << Hex("01 02 81 E1") << 1;
        QTest::newRow("address then frame")
            << QList<QByteArray>{Hex("FF 00 05 01 02")} << Hex("05") << Hex("01 02") << 2;
        QTest::newRow("data byte FF")
            << QList<QByteArray>{Hex("01 FF FF 02")} << QByteArray() << Hex("01 FF 02") << 1;
        QTest::newRow("mark cut after FF")
            << QList<QByteArray>{Hex("FF"), Hex("00 07")} << Hex("07") << QByteArray() << 1;
        QTest::newRow("mark cut after 00")
            << QList<QByteArray>{Hex("FF 00"), Hex("00")} << Hex("00") << QByteArray() << 1;
        QTest::newRow("lone FF") << QList<QByteArray>{Hex("FF 41")} << QByteArray() << Hex("FF 41")
                                 << 1;
    }

    void marks()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QByteArray, mark);
        QFETCH(QByteArray, space);
        QFETCH(int, runs);
        MarkDecoder decoder;
        QByteArray marked, spaced;
        int count = 0;
        for (const QByteArray& read : reads) {
            // The decoder keeps a partial escape between decode calls, which the "mark cut" rows
            // rely on.
            for (const Run& run : decoder.decode(read)) {
                (run.parity == Parity::Mark ? marked : spaced) += run.bytes;
                ++count;
            }
        }
        QCOMPARE(marked.toHex(' '), mark.toHex(' '));
        QCOMPARE(spaced.toHex(' '), space.toHex(' '));
        QCOMPARE(count, runs);
    }
};

int zr::sim::test::RunBusTests(int argc, char** argv)
{
    // Runs every private slot of the suite with the given command-line arguments and returns
    // QTest's result.
    TestBus t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_bus.moc"
