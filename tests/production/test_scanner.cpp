// The barcode scanner: the scan buffer by table, and the port on a pseudo-terminal.

#include "production/scan_buffer.h"
#include "production/scanner.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#ifndef Q_OS_WIN
#include "support/pty.h"
#endif

using namespace zr::production;

namespace
{

// The codes as text: a number as its value, anything else as "!" and its text.
QStringList Render(const QList<ScanCode>& codes)
{
    // The "!" prefix keeps a rejected code from ever comparing equal to a number, so "12A4"
    // becomes "!12A4", while a valid "004512" becomes "4512".
    QStringList out;
    for (const ScanCode& c : codes)
        out << (c.valid ? QString::number(c.number) : "!" + QString::fromLatin1(c.text));
    return out;
}

} // namespace

// Qt's test runner calls each private slot as a test, and runs a slot's _data twin first to fill
// one row per case.
class TestScanner : public QObject
{
    Q_OBJECT
private slots:
    void buffer_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QStringList>("codes"); // after the last piece, all pieces together
        QTest::addColumn<QStringList>("early"); // after all pieces but the last
        // The bytes the buffer still holds after the last piece, that is, a line not yet ended by
        // a CR.
        QTest::addColumn<QByteArray>("pending");
        using L = QList<QByteArray>;
        QTest::newRow("one piece")
            << L{"123456\r"} << QStringList{"123456"} << QStringList{} << QByteArray();
        QTest::newRow("several pieces")
            << L{"12", "34", "56\r"} << QStringList{"123456"} << QStringList{} << QByteArray();
        // The CR ends the code, so the LF that follows stays pending. The leading zeros go because
        // the code is kept as a number.
        QTest::newRow("CR LF keeps the LF")
            << L{"004512\r\n"} << QStringList{"4512"} << QStringList{} << QByteArray("\n");
        // The first piece already gives 4512, which is why "early" lists it. The LF left from that
        // piece is dropped before "777" begins.
        QTest::newRow("LF before the next code")
            << L{"004512\r\n", "777\r"} << QStringList{"4512", "777"} << QStringList{"4512"}
            << QByteArray();
        QTest::newRow("two codes in one piece")
            << L{"123\r456\r"} << QStringList{"123", "456"} << QStringList{} << QByteArray();
        // The expected code is 42, so the control byte, the spaces and the tab around the digits
        // do not make it invalid.
        QTest::newRow("blanks around")
            << L{"\x02 42 \t\r"} << QStringList{"42"} << QStringList{} << QByteArray();
        QTest::newRow("not a number")
            << L{"12A4\r"} << QStringList{"!12A4"} << QStringList{} << QByteArray();
        QTest::newRow("sign is not a digit")
            << L{"-5\r"} << QStringList{"!-5"} << QStringList{} << QByteArray();
        QTest::newRow("too large for a number")
            << L{"99999999999\r"} << QStringList{"!99999999999"} << QStringList{} << QByteArray();
        // The first CR ends an empty line, the LF is dropped, and the second CR ends another empty
        // line. Neither gives a code, and nothing stays pending.
        QTest::newRow("empty line is no code")
            << L{"\r\n\r"} << QStringList{} << QStringList{} << QByteArray();
        QTest::newRow("no CR yet")
            << L{"1234"} << QStringList{} << QStringList{} << QByteArray("1234");
        // The first 256 of the 300 x's are kept and the line is rejected at its CR. The other 44
        // x's and the "12" that follows belong to that same line and are dropped, so "34" is the
        // next code.
        QTest::newRow("overlong line is one rejected code")
            << L{QByteArray(300, 'x'), "12\r", "34\r"} << QStringList{"!" + QString(256, 'x'), "34"}
            << QStringList{"!" + QString(256, 'x')} << QByteArray();
        // Without a CR nothing is reported, and pending stops at 256 bytes: 200 sevens and the
        // first 56 eights.
        QTest::newRow("overlong line keeps only its beginning")
            << L{QByteArray(200, '7'), QByteArray(200, '8')} << QStringList{} << QStringList{}
            << QByteArray(200, '7') + QByteArray(56, '8');
    }
    // Feeds the pieces in order and collects the rendered codes. "early" is checked only after the
    // second-to-last piece, so rows with a single piece never check it.
    void buffer()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, early);
        QFETCH(QByteArray, pending);
        ScanBuffer buffer;
        QStringList got;
        for (int i = 0; i < pieces.size(); ++i) {
            got << Render(buffer.append(pieces[i]));
            if (i == pieces.size() - 2)
                QCOMPARE(got, early);
        }
        QCOMPARE(got, codes);
        QCOMPARE(buffer.pending(), pending);
    }

    // A line is judged whole, however the port splits it: in two at every place, byte by byte
    // and at random places, the codes are those of the line in one piece.
    void splitEveryWay_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("codes");
        // The leading LF counts toward the 256-byte limit: 1 + 253 + 2 = 256 bytes are still
        // accepted and give 42.
        const QByteArray longest = "\n" + QByteArray(253, '0') + "42";  // 256 bytes before the CR
        const QByteArray overlong = "\n" + QByteArray(254, '0') + "42"; // 257 bytes
        QTest::newRow("256 bytes are a code") << longest + "\r\n77\r" << QStringList{"42", "77"};
        // At 257 bytes the kept 256 are the LF, 254 zeros and "4". The rejected text leaves out
        // the LF, so it is 255 characters long.
        QTest::newRow("257 bytes are rejected")
            << overlong + "\r\n77\r" << QStringList{"!" + QString(254, '0') + "4", "77"};
        // The 400 x's plus "123" form one line, so only its first 256 x's are shown. The following
        // "\n6\r" then gives 6.
        QTest::newRow("noise longer than the limit")
            << "5\r" + QByteArray(400, 'x') + "123\r\n6\r"
            << QStringList{"5", "!" + QString(256, 'x'), "6"};
        // All the bytes are digits, yet the length alone rejects the line.
        QTest::newRow("overlong line of digits")
            << QByteArray(300, '9') + "\r" << QStringList{"!" + QString(256, '9')};
    }
    void splitEveryWay()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, codes);
        // Each decoding uses a fresh buffer, so no split sees bytes left over from another.
        const auto decode = [](const QList<QByteArray>& pieces) {
            ScanBuffer buffer;
            QStringList got;
            for (const QByteArray& piece : pieces)
                got << Render(buffer.append(piece));
            return got;
        };
        QCOMPARE(decode({input}), codes);
        // "at" runs from 0 through the size, so an empty first piece and an empty last piece are
        // both tried.
        for (int at = 0; at <= input.size(); ++at)
            QCOMPARE(decode({input.left(at), input.mid(at)}), codes);
        QList<QByteArray> bytes;
        for (const char c : input)
            bytes << QByteArray(1, c);
        QCOMPARE(decode(bytes), codes);
        // The fixed seed makes the 200 random splits the same on every run.
        QRandomGenerator random(347);
        for (int round = 0; round < 200; ++round) {
            QList<QByteArray> pieces;
            for (int at = 0; at < input.size();) {
                // bounded(n) gives 0 to n−1, so each piece holds at least one byte, no more than
                // the bytes that remain, and the loop ends exactly at the end of the input.
                const int size = 1 + random.bounded(int(input.size()) - at);
                pieces << input.mid(at, size);
                at += size;
            }
            QCOMPARE(decode(pieces), codes);
        }
    }

#ifndef Q_OS_WIN
    void portOnPseudoTerminal_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QStringList>("rejected");
        using L = QList<QByteArray>;
        QTest::newRow("one piece") << L{"123456\r"} << QList<int>{123456} << QStringList{};
        QTest::newRow("several pieces")
            << L{"12", "34", "56\r"} << QList<int>{123456} << QStringList{};
        QTest::newRow("two codes in one piece")
            << L{"123\r456\r"} << QList<int>{123, 456} << QStringList{};
        QTest::newRow("CR LF") << L{"004512\r\n", "000777\r\n"} << QList<int>{4512, 777}
                               << QStringList{};
        QTest::newRow("not a number") << L{"AB-12\r"} << QList<int>{} << QStringList{"AB-12"};
        // The 300 ones are rejected as their first 256, and the following 42 is still read.
        QTest::newRow("overlong line") << L{QByteArray(300, '1') + "\r", "42\r"} << QList<int>{42}
                                       << QStringList{QString(256, '1')};
    }
    void portOnPseudoTerminal()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QList<int>, numbers);
        QFETCH(QStringList, rejected);
        zr::test::Pty pty;
        // An empty slave path would mean the pseudo-terminal could not be set up.
        QVERIFY(!pty.slave.isEmpty());
        Scanner scanner;
        QSignalSpy scanned(&scanner, &Scanner::numberScanned);
        QSignalSpy refused(&scanner, &Scanner::codeRejected);
        // SelectPort gives an empty string on success and an error text otherwise, as the
        // nonexistent port below shows.
        QCOMPARE(scanner.SelectPort(pty.slave), QString());
        QVERIFY(scanner.isOpen());
        for (int i = 0; i < pieces.size(); ++i) {
            QVERIFY(pty.write(pieces[i]));
            // Only a piece that is not the last and has no CR is checked. It gets 50 ms to arrive
            // and must not end a code on its own.
            if (i + 1 < pieces.size() && !pieces[i].contains('\r')) {
                QTest::qWait(50); // each piece arrives on its own, and ends no code
                QCOMPARE(scanned.size() + refused.size(), 0);
            }
        }
        // QTRY_COMPARE keeps the event loop running until the signals arrive or its timeout
        // passes.
        QTRY_COMPARE(scanned.size() + refused.size(), numbers.size() + rejected.size());
        QList<int> gotNumbers;
        for (const auto& args : scanned)
            gotNumbers << args.at(0).toInt();
        QStringList gotRejected;
        for (const auto& args : refused)
            gotRejected << QString::fromLatin1(args.at(0).toByteArray());
        QCOMPARE(gotNumbers, numbers);
        QCOMPARE(gotRejected, rejected);
    }

    // Opening the port must leave the line at 9600 baud output, 8 data bits, no parity, one stop
    // bit (CSTOPB clear), and neither RTS/CTS nor XON/XOFF flow control.
    void lineIs9600WithoutParityOrFlowControl()
    {
        zr::test::Pty pty;
        Scanner scanner;
        QCOMPARE(scanner.SelectPort(pty.slave), QString());
        const termios tio = pty.line();
        QCOMPARE(::cfgetospeed(&tio), speed_t(B9600));
        QCOMPARE(tio.c_cflag & CSIZE, tcflag_t(CS8));
        QCOMPARE(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
        QCOMPARE(tio.c_iflag & (IXON | IXOFF), tcflag_t(0));
    }

    void openAndCloseRules()
    {
        zr::test::Pty first;
        zr::test::Pty second;
        ::fcntl(first.master, F_SETFL, O_NONBLOCK);
        Scanner scanner;
        scanner.setPortEntry(first.slave);
        scanner.Enable(true);
        QVERIFY(scanner.isOpen());
        scanner.Enable(false);
        QVERIFY(!scanner.isOpen());
        scanner.Enable(false); // closing a closed port is nothing
        QVERIFY(!scanner.isOpen());

        // Start-up wakes the scanner with one zero byte.
        scanner.StartUp();
        QVERIFY(scanner.isOpen());
        // The byte that StartUp sent to the slave side arrives on the master.
        QCOMPARE(first.read(1), QByteArray(1, '\0'));

        // Choosing another port moves to it; a partial code waits there for its end.
        QSignalSpy scanned(&scanner, &Scanner::numberScanned);
        // Only "12" is written, so no code ends on the first port before the switch.
        QVERIFY(first.write("12"));
        QTest::qWait(50);
        // The "12" already buffered survives the move, so "34\r" on the second port completes
        // 1234.
        QCOMPARE(scanner.SelectPort(second.slave), QString());
        QVERIFY(second.write("34\r"));
        QTRY_COMPARE(scanned.size(), 1);
        QCOMPARE(scanned.at(0).at(0).toInt(), 1234);

        // A port that cannot be opened is reported and stays closed; the switch fails quietly.
        const QString error = scanner.SelectPort("/nonexistent/tty");
        QVERIFY(!error.isEmpty());
        QVERIFY(!scanner.isOpen());
        scanner.Enable(true);
        QVERIFY(!scanner.isOpen());
    }
#endif
};

// The test object is made with new and has no parent, so the caller owns it and must delete it.
QObject* NewScannerTest()
{
    return new TestScanner;
}

#include "test_scanner.moc"
