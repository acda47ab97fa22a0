/*
 * Tests the simulator tool as a separate process serving a pseudo-terminal, talking to it through
 * a real tty descriptor. initTestCase starts one tool, reads the slave path it prints first and
 * opens the link it made. The handshake rows share that process and descriptor, so initTestCase
 * must run first. cleanupTestCase ends the tool and checks that the link is gone. pacedAndTraced
 * starts a second tool of its own to check timing and the trace file.
 */
#include "suites.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using zr::sim::test::Frame;
using zr::sim::test::Hex;

namespace
{

// What the program's serial port does on this platform: raw 8 data bits, MARK or SPACE parity.
// A pseudo-terminal drops PARENB, so the C library may report a repeated setting as failed
// although it holds: the settings read back decide.
bool SetLine(int fd, speed_t speed, bool mark)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    cfsetspeed(&tio, speed);
    // With CMSPAR, PARENB gives sticky parity: PARODD set sends MARK, cleared sends SPACE.
    tio.c_cflag |= CLOCAL | CREAD | PARENB | CMSPAR;
    if (mark)
        tio.c_cflag |= PARODD;
    else
        tio.c_cflag &= ~PARODD;
    tcsetattr(fd, TCSANOW, &tio);
    termios now{};
    return tcgetattr(fd, &now) == 0 && (now.c_cflag & CMSPAR) &&
           bool(now.c_cflag & PARODD) == mark && cfgetospeed(&now) == speed;
}

// Reads until `count` bytes came or `ms` passed without any.
QByteArray ReadBytes(int fd, int count, int ms)
{
    QByteArray got;
    char buffer[64];
    while (got.size() < count) {
        pollfd pfd{fd, POLLIN, 0};
        // The timeout restarts for each chunk, so trickling bytes can stretch the total wait past
        // `ms`; a timeout (0) or an error (negative) both end the read.
        if (poll(&pfd, 1, ms) <= 0)
            break;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, int(n));
    }
    return got;
}

} // namespace

class TestTool : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QProcess tool_;
    QString link_;
    int fd_ = -1;

private slots:
    void initTestCase()
    {
        link_ = dir_.filePath(QStringLiteral("zr347"));
        tool_.start(QStringLiteral(ZR_SIM_TOOL),
                    {QStringLiteral("--pty"), QStringLiteral("--link"), link_,
                     QStringLiteral("--address"), QStringLiteral("5"), QStringLiteral("--number"),
                     QStringLiteral("123456")});
        QVERIFY(tool_.waitForReadyRead(10000));
        // The tool's first line of standard output is the slave path, and the link must point at
        // it.
        const QString slave = QString::fromLocal8Bit(tool_.readLine()).trimmed();
        QVERIFY(slave.startsWith(QLatin1String("/dev/")));
        QCOMPARE(QFileInfo(link_).symLinkTarget(), slave);
        // O_NOCTTY keeps the pty from becoming the test process's controlling terminal.
        fd_ = open(QFile::encodeName(link_).constData(), O_RDWR | O_NOCTTY);
        QVERIFY(fd_ >= 0);
    }

    void cleanupTestCase()
    {
        if (fd_ >= 0)
            close(fd_);
        tool_.terminate();
        QVERIFY(tool_.waitForFinished(5000));
        // exists() follows the link, so a dangling link would pass it alone; isSymLink() catches
        // that case.
        QVERIFY(!QFileInfo::exists(link_) && !QFileInfo(link_).isSymLink());
    }

    void handshake_data()
    {
        QTest::addColumn<bool>("mark");
        QTest::addColumn<int>("speed");
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<bool>("answered");
        // Only the first row gets an echo: address 05 matches --address 5, and it is sent at MARK
        // parity and 4800 bit/s.
        QTest::newRow("ours, MARK") << true << int(B4800) << Hex("05") << true;
        QTest::newRow("ours, SPACE") << false << int(B4800) << Hex("05") << false;
        QTest::newRow("ours, other speed") << true << int(B9600) << Hex("05") << false;
        QTest::newRow("another meter") << true << int(B4800) << Hex("06") << false;
    }

    void handshake()
    {
        QFETCH(bool, mark);
        QFETCH(int, speed);
        QFETCH(QByteArray, address);
        QFETCH(bool, answered);
        QVERIFY(SetLine(fd_, speed_t(speed), mark));
        QCOMPARE(write(fd_, address.constData(), 1), ssize_t(1));
        // When silence is expected, 300 ms without a byte counts as no answer, which keeps the
        // negative rows short.
        const QByteArray echo = ReadBytes(fd_, 1, answered ? 3000 : 300);
        QCOMPARE(echo, answered ? address : QByteArray());
        if (!answered)
            return;
        // Once the meter has echoed its address, requests follow at SPACE parity.
        QVERIFY(SetLine(fd_, speed_t(speed), false));
        const QByteArray request = Frame("01 02");
        // Frame turns the two request bytes into the 4 bytes written.
        QCOMPARE(write(fd_, request.constData(), size_t(request.size())), ssize_t(4));
        // Bytes 40 E2 01 read little-endian are 0x01E240 = 123456, the --number given at start.
        QCOMPARE(ReadBytes(fd_, 7, 3000).toHex(' '), Hex("01 05 40 E2 01 91 B8").toHex(' '));
    }

    // Paced, an exchange takes at least its 13 bytes' time at 4800 bit/s (1 + 1 + 4 + 7 bytes of
    // 11 bits: 29.8 ms); traced, each request the meter received is a line of the file.
    void pacedAndTraced()
    {
        const QString trace = dir_.filePath(QStringLiteral("trace"));
        QProcess paced;
        paced.start(QStringLiteral(ZR_SIM_TOOL), {QStringLiteral("--pty"), QStringLiteral("--pace"),
                                                  QStringLiteral("--trace"), trace});
        QVERIFY(paced.waitForReadyRead(10000));
        const QString slave = QString::fromLocal8Bit(paced.readLine()).trimmed();
        const int fd = open(QFile::encodeName(slave).constData(), O_RDWR | O_NOCTTY);
        QVERIFY(fd >= 0);
        const QByteArray request = Frame("01 02");
        const int exchanges = 5;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < exchanges; ++i) {
            QVERIFY(SetLine(fd, B4800, true));
            // This tool was started without --address, and it echoes address byte 00.
            QCOMPARE(write(fd, "\0", 1), ssize_t(1));
            QCOMPARE(ReadBytes(fd, 1, 3000), Hex("00"));
            QVERIFY(SetLine(fd, B4800, false));
            QCOMPARE(write(fd, request.constData(), size_t(request.size())), ssize_t(4));
            QCOMPARE(ReadBytes(fd, 7, 3000).size(), 7);
        }
        // 5 × 13 × 11 × 1000 / 4800 = 148 ms in integer division, the least time five paced
        // exchanges can take.
        QVERIFY2(clock.elapsed() >= exchanges * 13 * 11 * 1000 / 4800,
                 qPrintable(QString::number(clock.elapsed())));
        close(fd);
        paced.terminate();
        QVERIFY(paced.waitForFinished(5000));
        QFile file(trace);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The same 4-byte request, hex-encoded, makes each line, so five exchanges give five
        // identical lines.
        QCOMPARE(file.readAll(), QByteArray("010281e1\n").repeated(exchanges));
    }
};

int zr::sim::test::RunToolTests(int argc, char** argv)
{
    // qExec runs initTestCase, each handshake row, pacedAndTraced and cleanupTestCase on this one
    // object; argc and argv carry QTest's options.
    TestTool t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_tool.moc"
