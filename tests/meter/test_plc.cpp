/*
 * Checks the PLC request builders, the answer decoders and the log texts. Each builder returns a
 * link Batch: either its frames begin with the same three opening frames and end with the one
 * request built, or it carries a Russian refusal and no requests at all. The decoders take whole
 * answer frames ending in a CRC and fill group/address or route fields, and ok() goes false on
 * short input. The tests are data-driven through QTest columns, and the log helpers are compared
 * word for word.
 */
#include "meter/plc.h"

#include "link/frame.h"

#include "support/hex.h"

#include <QTest>

using namespace zr::meter;
using zr::test::FramesText;
// Registers Batch with Qt's metatype system so it can be a QTest data column and come back out
// through QFETCH.
Q_DECLARE_METATYPE(zr::link::Batch)

namespace
{

// The three frames every PLC write batch starts with, in FramesText's "hex | hex" form; the
// trailing separator lets a row's request text be appended directly.
const QString kOpening = QStringLiteral("01 02 | 11 02 | 14 08 00 00 00 00 00 00 | ");

QByteArray Response(const char* hex)
{
    // The decoders are fed whole frames with a CRC at the end, so each fixture appends one to the
    // bytes given.
    return zr::frame::AppendCrc(QByteArray::fromHex(hex));
}

} // namespace

class TestPlc : public QObject
{
    Q_OBJECT

private slots:
    void builders_data()
    {
        QTest::addColumn<zr::link::Batch>("batch");
        QTest::addColumn<QString>("request"); // behind the opening requests
        // 100 and 34 go out as the single bytes 0x64 and 0x22. In every request frame of these
        // rows, the second byte is the frame's own length before the CRC: 4 here.
        QTest::newRow("group and address") << BuildPlcAddressWrite(100, 34) << "0B 04 64 22";
        // The number is packed as three little-endian bytes after route 2 and repeater address 7.
        // 123456 is 0x01E240, so it goes out as "40 E2 01".
        QTest::newRow("route") << BuildRouteWrite(2, 7, QStringLiteral("123456"))
                               << "21 07 02 07 40 E2 01";
        // Blanks around the text are dropped. 16777215, the largest 24-bit value, becomes FF FF
        // FF, and repeater address 255 becomes FF.
        QTest::newRow("route, largest number")
            << BuildRouteWrite(0, 255, QStringLiteral(" 16777215 ")) << "21 07 00 FF FF FF FF";
        QTest::newRow("route deletion") << BuildRouteDeletion(3) << "21 03 03";
    }

    void builders()
    {
        QFETCH(zr::link::Batch, batch);
        QFETCH(QString, request);
        // The refusal text is printed on failure, so a refused row shows why.
        QVERIFY2(batch.ok(), qPrintable(batch.refusal));
        QCOMPARE(FramesText(batch.frames()), kOpening + request);
    }

    void refusals_data()
    {
        QTest::addColumn<zr::link::Batch>("batch");
        QTest::addColumn<QString>("message");
        const QString number = QStringLiteral("Номер для записи должен быть целым числом от 0 до "
                                              "16777215.");
        // Every malformed number gets the same message, whatever the cause: letters, empty text,
        // 16777216 (one past 24 bits), a sign or a fraction.
        QTest::newRow("number not a number") << BuildRouteWrite(1, 7, "12a") << number;
        QTest::newRow("number empty") << BuildRouteWrite(1, 7, "") << number;
        QTest::newRow("number above 24 bits") << BuildRouteWrite(1, 7, "16777216") << number;
        QTest::newRow("number negative") << BuildRouteWrite(1, 7, "-1") << number;
        QTest::newRow("number with a fraction") << BuildRouteWrite(1, 7, "1.5") << number;
        // Routes 0 to 3 are the only ones accepted, for writing and for deletion alike.
        QTest::newRow("route 4") << BuildRouteWrite(4, 7, "1")
                                 << QStringLiteral("Номер маршрута должен быть от 0 до 3.");
        QTest::newRow("deleting route -1")
            << BuildRouteDeletion(-1) << QStringLiteral("Номер маршрута должен быть от 0 до 3.");
        QTest::newRow("repeater address 256")
            << BuildRouteWrite(0, 256, "1")
            << QStringLiteral("Адрес ретранслятора должен быть от 0 до 255.");
        QTest::newRow("group 256")
            << BuildPlcAddressWrite(256, 0)
            << QStringLiteral("Plc-группа и Plc-адрес должны быть от 0 до 255.");
    }

    void refusals()
    {
        QFETCH(zr::link::Batch, batch);
        QFETCH(QString, message);
        // A refused batch holds no requests, not even the opening ones.
        QVERIFY(batch.requests.isEmpty());
        QCOMPARE(batch.refusal, message);
    }

    void groupAndAddress()
    {
        // The two payload bytes read as plain decimals: 0x46 is 70 and 0x0F is 15.
        const PlcAddressInfo info = DecodePlcAddress(Response("0A 04 46 0F"));
        QVERIFY(info.ok());
        QCOMPARE(info.groupText, QStringLiteral("70"));
        QCOMPARE(info.addressText, QStringLiteral("15"));
        // A three-byte answer holds a group but no address, so the decode fails and leaves the
        // texts empty rather than half filled.
        const PlcAddressInfo shortInfo = DecodePlcAddress(Response("0A 03 46"));
        QVERIFY(!shortInfo.ok());
        QVERIFY(shortInfo.groupText.isEmpty());
    }

    void routes_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("route");
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("number");
        QTest::newRow("set") << Response("20 07 02 07 40 E2 01") << true << 2 << true << "7"
                             << "123456";
        // An answer carrying only the route index still names its row: hasRow stays true while
        // present goes false and both texts come back empty.
        QTest::newRow("empty clears the row") << Response("20 03 01") << true << 1 << true << ""
                                              << "";
        // Index 4 decodes fully but has no row, since rows exist only for routes 0 to 3.
        QTest::newRow("index without a row")
            << Response("20 07 04 07 40 E2 01") << true << 4 << false << "7"
            << "123456";
        // The length byte claims 7 bytes but only 5 arrive, so ok() is false and route keeps its
        // default of 0.
        QTest::newRow("short") << Response("20 07 02 07 40") << false << 0 << false << ""
                               << "";
    }

    void routes()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, ok);
        QFETCH(int, route);
        QFETCH(bool, hasRow);
        QFETCH(QString, address);
        QFETCH(QString, number);
        const PlcRouteInfo info = DecodePlcRoute(frame);
        QCOMPARE(info.ok(), ok);
        QCOMPARE(info.route, route);
        QCOMPARE(info.hasRow, hasRow);
        // present is expected exactly when an address text came back.
        QCOMPARE(info.present, !address.isEmpty());
        QCOMPARE(info.addressText, address);
        QCOMPARE(info.numberText, number);
    }

    void logLines()
    {
        // Each log helper formats its arguments into a fixed Russian sentence, checked character
        // by character.
        QCOMPARE(PlcAddressLogText(100, 34), QStringLiteral("Plc-группа=100, Plc-адрес=34"));
        QCOMPARE(RouteWriteLogText(2, 7, QStringLiteral("123456")),
                 QStringLiteral("Plc-Маршрут=2, адрес=7, номер=123456"));
        QCOMPARE(RouteDeletionLogText(3), QStringLiteral("Plc-Маршрут=3 удален"));
    }
};

QTEST_GUILESS_MAIN(TestPlc)
#include "test_plc.moc"
