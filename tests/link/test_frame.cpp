/*
 * Checks the meter frame helpers with Qt's data-driven tests: appending and checking the two-byte
 * checksum, naming function codes, telling when a buffered response holds the length its second
 * byte announces, and judging a response against the request it answers. Each _data slot fills a
 * table of rows that the slot of the same name fetches and checks, and it needs no application
 * object.
 */
#include "link/frame.h"
#include "support/hex.h"

#include <QTest>

using zr::test::Hex;
using namespace zr::frame;

class TestFrame : public QObject
{
    Q_OBJECT
private slots:
    void crc_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("withCrc");
        QTest::newRow("read number") << Hex("0102") << Hex("010281E1");
        QTest::newRow("error 6 to password") << Hex("940306") << Hex("940306B0DE");
        // An empty frame still gets two checksum bytes, FFFF, so the checksum starts from a
        // non-zero value.
        QTest::newRow("empty") << QByteArray() << Hex("FFFF");
    }
    void crc()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, withCrc);
        // Each row checks both ways: the appended frame is the expected one, and CrcValid accepts
        // it.
        QCOMPARE(AppendCrc(frame), withCrc);
        QVERIFY(CrcValid(withCrc));
    }
    // The same two checksum bytes as in "read number", swapped, must fail, so the order of the
    // checksum bytes matters.
    void crcByteOrder() { QVERIFY(!CrcValid(Hex("0102E181"))); }

    void functionNames_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "чтение версии ПО";
        QTest::newRow("20") << 20 << "ввод пароля";
        // A code with 128 added, as an error response carries it, gets the same name as the plain
        // code.
        QTest::newRow("148 = 20 + 128") << 148 << "ввод пароля";
        QTest::newRow("45") << 45 << "запись номера ДДМ";
        // Codes with no name, inside and beyond the named range, share one fallback text.
        QTest::newRow("22") << 22 << "неизвестная функция";
        QTest::newRow("37") << 37 << "неизвестная функция";
        QTest::newRow("46") << 46 << "неизвестная функция";
        QTest::newRow("127") << 127 << "неизвестная функция";
    }
    void functionNames()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QCOMPARE(FunctionName(uint8_t(code)), name);
    }

    void complete_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<bool>("complete");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("one byte") << Hex("01") << false;
        // The second byte is the length L, and a response is complete at L + 2 bytes: here 5 + 2 =
        // 7, so 6 bytes wait and 8 count as complete, the surplus being judged later.
        QTest::newRow("L=5, 6 bytes") << Hex("010540E20191") << false;
        QTest::newRow("L=5, 7 bytes") << Hex("010540E20191B8") << true;
        QTest::newRow("L=5, 8 bytes") << Hex("010540E20191B800") << true;
    }
    void complete()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(bool, complete);
        QCOMPARE(ResponseComplete(buffer), complete);
    }

    void classify_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // An error response answers this request: its code is 0x14 + 0x80 = 0x94, its length byte
        // is 3, and the third byte is the error number, of which only 6 has its own text.
        const QByteArray pass = AppendCrc(Hex("140800000000000000"));
        const QByteArray number = Hex("010281E1");
        QTest::newRow("valid") << number << AppendCrc(Hex("010540E201")) << int(Judgement::Valid)
                               << QString();
        QTest::newRow("error 6") << pass << Hex("940306B0DE") << int(Judgement::Error)
                                 << "Ошибка: Доступ запрещен (ввод пароля)";
        QTest::newRow("error 0") << pass << AppendCrc(Hex("940300")) << int(Judgement::Error)
                                 << "Неизвестная ошибка (ввод пароля)";
        QTest::newRow("error 7") << pass << AppendCrc(Hex("940307")) << int(Judgement::Error)
                                 << "Неизвестная ошибка (ввод пароля)";
        QTest::newRow("error 255") << pass << AppendCrc(Hex("9403FF")) << int(Judgement::Error)
                                   << "Неизвестная ошибка (ввод пароля)";
        QTest::newRow("error, bad crc")
            << pass << Hex("940306B0DF") << int(Judgement::Invalid) << "Неверный отклик";
        // A length byte other than 3 in an error response is invalid even with a correct checksum.
        QTest::newRow("error, length not 3") << pass << AppendCrc(Hex("9404060000")).left(5)
                                             << int(Judgement::Invalid) << "Неверный отклик";
        QTest::newRow("error plus surplus byte")
            << pass << Hex("940306B0DE00") << int(Judgement::Invalid) << "Неверный отклик";
        QTest::newRow("other code") << number << AppendCrc(Hex("040540E201"))
                                    << int(Judgement::Invalid) << "Неверный отклик";
        // A valid answer with one byte too many gets a message of its own, unlike surplus after an
        // error.
        QTest::newRow("surplus byte, crc right")
            << number << AppendCrc(Hex("010540E201")) + '\0' << int(Judgement::Invalid)
            << "Отклик длиннее требуемого";
        // A single byte is judged a checksum error without reading beyond the buffer.
        QTest::newRow("one byte, never read past")
            << number << Hex("01") << int(Judgement::Invalid) << "Ошибка контрольной суммы";
        QTest::newRow("bad crc") << number << Hex("010540E20191B9") << int(Judgement::Invalid)
                                 << "Ошибка контрольной суммы";
    }
    void classify()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, buffer);
        QFETCH(int, kind);
        QFETCH(QString, message);
        const Judgement j = ClassifyResponse(request, buffer);
        QCOMPARE(int(j.kind), kind);
        QCOMPARE(j.message, message);
    }
};

QTEST_APPLESS_MAIN(TestFrame)
#include "test_frame.moc"
