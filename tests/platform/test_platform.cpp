/*
 * Exercises the platform layer in two kinds of tests. On non-Windows builds a SerialPort is opened
 * on the slave end of a pseudo-terminal, and the line settings it really applied are read back
 * from the terminal through Pty while bytes are passed through its master end. The rest are pure
 * functions: turning a port-list entry into the name to open, building the meter and scanner port
 * lists with their menu, and finding the login name. Each pty test makes its own Pty and
 * SerialPort, so nothing carries over between tests. Every data-driven body fetches one row of its
 * _data function at a time.
 */
#include "platform/port_list.h"
#include "platform/serial_port.h"
#include "platform/system_names.h"
#include "support/hex.h"

#include <QSignalSpy>
#include <QTest>

#ifndef Q_OS_WIN
#include "support/pty.h"

#include <pwd.h>
#include <unistd.h>
#endif

using namespace zr::platform;
using zr::link::Parity;
#ifndef Q_OS_WIN
using zr::test::Pty;
#endif
using zr::test::Hex;

namespace
{

} // namespace

class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
#ifndef Q_OS_WIN
    // The same round trip runs once in mark and once in space parity, because setParity switches
    // between exactly these two.
    void everyByteArrivesInBothParities_data()
    {
        QTest::addColumn<bool>("mark");
        QTest::newRow("MARK") << true;
        QTest::newRow("SPACE") << false;
    }
    void everyByteArrivesInBothParities()
    {
        QFETCH(bool, mark);
        Pty pty;
        QVERIFY(!pty.slave.isEmpty());
        ::fcntl(pty.master, F_SETFL, O_NONBLOCK);
        SerialPort port;
        QVERIFY(port.open(pty.slave));
        QVERIFY(port.isOpen());
        // A freshly opened port starts in space parity, checked before any switch is made.
        QCOMPARE(port.parity(), Parity::Space);
        port.setParity(mark ? Parity::Mark : Parity::Space);
        QCOMPARE(port.parity(), mark ? Parity::Mark : Parity::Space);

        // The settings are read from the terminal after the switch, so they show what the port
        // applied rather than what it reports.
        const termios tio = pty.line();
        // The pseudo-terminal drops PARENB itself (it carries no parity bit) and keeps the rest.
        QVERIFY(tio.c_cflag & CMSPAR);
        // With CMSPAR set, PARODD picks mark parity and its absence picks space, so the flag must
        // follow the row.
        QCOMPARE(bool(tio.c_cflag & PARODD), mark);
        // With parity checking, ignoring, marking and stripping all off, the termios layer passes
        // every input byte through as it came.
        QCOMPARE(tio.c_iflag & (INPCK | IGNPAR | PARMRK | ISTRIP), tcflag_t(0));
        // Eight data bits, one stop bit, and neither hardware nor software flow control, so no
        // byte is held back or taken as a control signal.
        QCOMPARE(tio.c_cflag & CSIZE, tcflag_t(CS8));
        QVERIFY(!(tio.c_cflag & CSTOPB));
        QVERIFY(!(tio.c_cflag & CRTSCTS));
        QCOMPARE(tio.c_iflag & (IXON | IXOFF), tcflag_t(0));

        // RTS cannot be set on a pseudo-terminal; the bytes go out all the same.
        port.assertRts();
        QVERIFY(port.write(Hex("00FF0D0A11")));
        QCOMPARE(pty.read(5), Hex("00FF0D0A11"));

        QSignalSpy received(&port, &zr::link::Port::received);
        const QByteArray in = Hex("00FFFF0000FF7F800D11");
        QCOMPARE(::write(pty.master, in.constData(), size_t(in.size())), ssize_t(in.size()));
        QByteArray got;
        // readAvailable can return the ten bytes in several pieces, so they are added up until all
        // have come or two seconds pass.
        QTRY_VERIFY_WITH_TIMEOUT((got += port.readAvailable()).size() >= in.size(), 2000);
        QCOMPARE(got, in);
        // At least one signal rather than exactly one, since the bytes may arrive in more than one
        // chunk.
        QVERIFY(received.size() >= 1);
        // Once all ten bytes are taken, nothing may be left buffered.
        QVERIFY(port.readAvailable().isEmpty());
    }

    // More than the driver takes at once: the rest waits in QSerialPort's buffer, and a write
    // made meanwhile goes behind it.
    void aLongWriteArrivesWholeAndInOrder()
    {
        Pty pty;
        ::fcntl(pty.master, F_SETFL, O_NONBLOCK);
        SerialPort port;
        QVERIFY(port.open(pty.slave));
        // Each byte is i*7 plus i/256, truncated to a char. For example, i=1 gives 7, and i=256
        // gives 1793, which is byte 1. Without the i/256 term, byte 256 would be 0 again and every
        // 256-byte block would be identical. With it, a block out of place fails the comparison.
        QByteArray bytes(96 * 1024, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + i / 256);
        // The split is 98304 - 1000 = 97304, so the second write is issued while most of the first
        // is still waiting to go out.
        const int split = bytes.size() - 1000;
        QVERIFY(port.write(bytes.left(split)));
        QVERIFY(port.write(bytes.mid(split)));
        QCOMPARE(pty.read(bytes.size()), bytes);
    }

    void parityFollowsEachSwitch()
    {
        Pty pty;
        SerialPort port;
        QVERIFY(port.open(pty.slave));
        // Mark, then space, then mark again, so a switch in each direction is checked, not only
        // the first one away from the initial space.
        for (const Parity parity : {Parity::Mark, Parity::Space, Parity::Mark}) {
            port.setParity(parity);
            QCOMPARE(bool(pty.line().c_cflag & PARODD), parity == Parity::Mark);
            QCOMPARE(pty.line().c_iflag & (INPCK | IGNPAR | PARMRK), tcflag_t(0));
        }
        // After a speed change the parity input flags must still be clear, so setBaudRate must not
        // bring back parity checking.
        QVERIFY(port.setBaudRate(9600));
        // The cast binds the termios that line() returns to a const reference, so its address can
        // be passed to cfgetospeed.
        QCOMPARE(::cfgetospeed(&static_cast<const termios&>(pty.line())), speed_t(B9600));
        QCOMPARE(pty.line().c_iflag & (INPCK | IGNPAR | PARMRK), tcflag_t(0));
    }
#endif

    // Every failure path returns false: a path that does not exist fails to open and leaves the
    // port closed, closing a port that was never opened fails, and ProbePort fails on the same
    // path.
    void openAndCloseFailures()
    {
        SerialPort port;
        QVERIFY(!port.open(QStringLiteral("/nonexistent/zr347-port")));
        QVERIFY(!port.isOpen());
        QVERIFY(!port.close());
        QVERIFY(!ProbePort(QStringLiteral("/nonexistent/zr347-port")));
    }

    void portOpenName_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("device");
        // On Windows the number is taken from the entry and written with an upper-case COM prefix.
        // An empty entry, or one with no digits, falls back to COM1. Other systems use the entry
        // as it is.
        QTest::newRow("listed COM") << "COM3" << true << "COM3";
        QTest::newRow("probed Com") << "Com5" << true << "COM5";
        QTest::newRow("empty entry is port 1") << "" << true << "COM1";
        QTest::newRow("no number is port 1") << "DEMO" << true << "COM1";
        QTest::newRow("device path") << "/dev/pts/4" << false << "/dev/pts/4";
        QTest::newRow("system name") << "ttyS0" << false << "ttyS0";
    }
    void portOpenName()
    {
        QFETCH(QString, entry);
        QFETCH(bool, windows);
        QFETCH(QString, device);
        QCOMPARE(PortOpenName(entry, windows), device);
    }

    void portLists_data()
    {
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("savedMeter");
        QTest::addColumn<QString>("savedScanner");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QStringList>("meterPorts");
        QTest::addColumn<int>("meterIndex");
        // A tag is the port number on Windows and the position in the list elsewhere, as the
        // expected menus show.
        QTest::addColumn<QString>("menu"); // caption:tag, * when checked
        QTest::addColumn<QStringList>("scannerPorts");
        QTest::addColumn<int>("scannerIndex");

        // Saved meter "3" selects COM3 at index 1 and checks it, and saved scanner "1" selects
        // COM1 at index 0. The entry without a number stays in the meter list but is left out of
        // the menu and the scanner list.
        QTest::newRow("windows, listed ports")
            << QStringList{"COM1", "COM3", "XYZ"} << QStringList{} << "3"
            << "1" << true << QStringList{"COM1", "COM3", "XYZ"} << 1 << "COM1:1 COM3:3*"
            << QStringList{"COM1", "COM3"} << 0;
        // An empty Windows list makes BuildPortLists probe, and the probe below accepts only COM2
        // and COM5. Those ports are listed with the captions Com2 and Com5.
        QTest::newRow("windows, probe finds 2 and 5")
            << QStringList{} << QStringList{} << "5"
            << "2" << true << QStringList{"Com2", "Com5"} << 1 << "Com2:2 Com5:5*"
            << QStringList{"Com2", "Com5"} << 0;
        // When the saved number is not among the ports, both indexes are -1 and no menu item is
        // checked.
        QTest::newRow("windows, saved port missing")
            << QStringList{"COM4"} << QStringList{} << "1"
            << "2" << true << QStringList{"COM4"} << -1 << "COM4:4" << QStringList{"COM4"} << -1;
        // Without Windows, the saved value is matched by name, and each tag is the port's
        // position.
        QTest::newRow("names") << QStringList{"ttyS0", "ttyUSB0"} << QStringList{} << "ttyUSB0"
                               << "ttyS0" << false << QStringList{"ttyS0", "ttyUSB0"} << 1
                               << "ttyS0:0 ttyUSB0:1*" << QStringList{"ttyS0", "ttyUSB0"} << 0;
        // The saved values "1" and "2" match no name here, so nothing is selected.
        QTest::newRow("names, nothing saved") << QStringList{"ttyS0"} << QStringList{} << "1"
                                              << "2" << false << QStringList{"ttyS0"} << -1
                                              << "ttyS0:0" << QStringList{"ttyS0"} << -1;
        // Extra paths come after the system names, and the duplicate ttyS0 is dropped. The meter
        // preselects the first extra path at index 1 even though ttyS0 was saved, while the
        // scanner still selects ttyS0.
        QTest::newRow("extra paths preselect the first")
            << QStringList{"ttyS0"} << QStringList{"/dev/pts/4", "/dev/pts/5", "ttyS0"} << "ttyS0"
            << "ttyS0" << false << QStringList{"ttyS0", "/dev/pts/4", "/dev/pts/5"} << 1
            << "ttyS0:0 /dev/pts/4:1* /dev/pts/5:2"
            << QStringList{"ttyS0", "/dev/pts/4", "/dev/pts/5"} << 0;
        // The single extra path is preselected for the meter at index 0. The scanner's saved "2"
        // matches nothing, so its index is -1.
        QTest::newRow("extra path with an empty system list")
            << QStringList{} << QStringList{"/dev/pts/9"} << "1"
            << "2" << false << QStringList{"/dev/pts/9"} << 0 << "/dev/pts/9:0*"
            << QStringList{"/dev/pts/9"} << -1;
    }
    void portLists()
    {
        QFETCH(QStringList, system);
        QFETCH(QStringList, extra);
        QFETCH(QString, savedMeter);
        QFETCH(QString, savedScanner);
        QFETCH(bool, windows);
        QFETCH(QStringList, meterPorts);
        QFETCH(int, meterIndex);
        QFETCH(QString, menu);
        QFETCH(QStringList, scannerPorts);
        QFETCH(int, scannerIndex);

        QStringList probed;
        PortListInput input{
            system, extra, savedMeter, savedScanner, windows, [&](const QString& name) {
                probed << name;
                return name == "COM2" || name == "COM5";
            }};
        const PortLists lists = BuildPortLists(input);
        QCOMPARE(lists.meterPorts, meterPorts);
        QCOMPARE(lists.meterIndex, meterIndex);
        QStringList items;
        for (const PortMenuItem& item : lists.menu)
            items << QStringLiteral("%1:%2%3")
                         .arg(item.caption)
                         .arg(item.tag)
                         .arg(item.checked ? "*" : "");
        QCOMPARE(items.join(' '), menu);
        QCOMPARE(lists.scannerPorts, scannerPorts);
        QCOMPARE(lists.scannerIndex, scannerIndex);
        // Probing happens only on Windows with an empty system list, and then exactly eight names
        // are tried.
        const bool probes = windows && system.isEmpty();
        QCOMPARE(probed.size(), probes ? 8 : 0);
    }

#ifndef Q_OS_WIN
    // The production database knows the operator by login, also where USER is not set.
    void loginNameWithoutUser()
    {
        // USER is restored afterwards so later tests see the same environment. isNull tells an
        // unset variable apart from an empty one.
        const QByteArray saved = qgetenv("USER");
        qunsetenv("USER");
        // With USER unset, LoginName must still find the login of the effective user, as compared
        // below.
        const QString login = LoginName();
        qputenv("USER", "line-operator");
        // When USER is set, LoginName returns its value.
        const QString fromEnvironment = LoginName();
        if (saved.isNull())
            qunsetenv("USER");
        else
            qputenv("USER", saved);
        QCOMPARE(login, QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
        QCOMPARE(fromEnvironment, QStringLiteral("line-operator"));
    }
#endif
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "test_platform.moc"
