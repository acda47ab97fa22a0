// Why a port would not open, as the user reads it. The system cases run the real link and port
// as an unprivileged account (root opens any port, and the tests run as root).

#include "platform/port_trouble.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#ifndef Q_OS_WIN
#include "support/pty.h"

#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#endif

using namespace zr::platform;

namespace
{

#ifndef Q_OS_WIN
// Used as both the user id and the group id that setpriv switches to.
constexpr uid_t kNobody = 65534;

// The defaults remain when the helper does not finish in time. An exit code of -1 fails both the
// expected 0 and the expected 1.
struct HelperRun {
    int exitCode = -1;
    QString output;
};

// The helper where the account nobody reaches it (the build tree may lie in root's home), with
// the project's own shared libraries it uses, if any.
class ReachableHelper
{
public:
    // Copies the helper, and any build-tree libraries it links, into a temporary directory whose
    // permissions let another account run it.
    ReachableHelper()
    {
        // Read, write and run for the owner, read and run for everyone else.
        const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther;
        // The directory also needs the execute bit for others, or the account could not reach the
        // program inside it.
        QFile::setPermissions(dir_.path(), open);
        program_ = dir_.filePath(QStringLiteral("port_open_helper"));
        QFile::copy(QStringLiteral(ZR_PORT_OPEN_HELPER), program_);
        QFile::setPermissions(program_, open);
        QProcess ldd;
        // ldd lists the shared libraries the copy loads, one per line.
        ldd.start(QStringLiteral("ldd"), {program_});
        ldd.waitForFinished();
        for (const QString& line :
             QString::fromLocal8Bit(ldd.readAllStandardOutput()).split('\n')) {
            // For a line such as "libx.so => /build/libx.so (0x1)", this yields "/build/libx.so".
            // A line without " => " yields an empty string, which never passes the prefix test.
            const QString library = line.section(QStringLiteral(" => "), 1).section(' ', 0, 0);
            // Only libraries under the build directory are copied. They go next to the helper,
            // where LD_LIBRARY_PATH points when it runs.
            if (library.startsWith(QStringLiteral(ZR_BINARY_DIR)))
                QFile::copy(library, dir_.filePath(QFileInfo(library).fileName()));
        }
    }

    // The helper as the account nobody, without root's groups and environment.
    HelperRun open(const QString& port) const
    {
        QProcess process;
        // setpriv sets the real and effective ids to the account, drops the supplementary groups
        // so root's group membership cannot grant access, and clears the environment. env then
        // sets LD_LIBRARY_PATH again, because --reset-env removed it.
        process.start(QStringLiteral("setpriv"),
                      {QStringLiteral("--reuid=%1").arg(kNobody),
                       QStringLiteral("--regid=%1").arg(kNobody), QStringLiteral("--clear-groups"),
                       QStringLiteral("--reset-env"), QStringLiteral("/usr/bin/env"),
                       QStringLiteral("LD_LIBRARY_PATH=") + dir_.path(), program_, port});
        // A run that takes more than ten seconds returns the default HelperRun.
        if (!process.waitForFinished(10000))
            return {};
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
    }

private:
    // QTemporaryDir removes the directory and the copies in it when the helper object is
    // destroyed.
    QTemporaryDir dir_;
    QString program_;
};
#endif

} // namespace

class TestPortTrouble : public QObject
{
    Q_OBJECT
private slots:
    void texts_data()
    {
        QTest::addColumn<int>("trouble");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("expected");
        // A named group gives advice that names both the group and the user. Without a group, the
        // text asks for an administrator. An Unknown trouble shows the system's own text.
        QTest::newRow("group named")
            << int(PortTrouble::NoPermission) << "dialout"
            << "Нет прав на этот порт: учетная запись не входит в группу "
               "«dialout», которой принадлежит устройство. Добавьте ее в "
               "группу (sudo usermod -aG dialout ivan) и войдите в систему "
               "заново.";
        QTest::newRow("group unknown") << int(PortTrouble::NoPermission) << ""
                                       << "Нет прав на этот порт: попросите администратора дать "
                                          "вашей учетной записи доступ к устройству.";
        QTest::newRow("system text") << int(PortTrouble::Unknown) << ""
                                     << "Причина: Input/output error";
    }
    void texts()
    {
        QFETCH(int, trouble);
        QFETCH(QString, group);
        QFETCH(QString, expected);
        PortDiagnosis diagnosis;
        diagnosis.trouble = PortTrouble(trouble);
        diagnosis.group = group;
        diagnosis.user = QStringLiteral("ivan");
        diagnosis.systemText = QStringLiteral("Input/output error");
        QCOMPARE(PortTroubleText(diagnosis), expected);
        // Once the system text is cleared, an Unknown diagnosis has nothing to say and its text
        // must be empty.
        diagnosis.systemText.clear();
        if (diagnosis.trouble == PortTrouble::Unknown)
            QVERIFY(PortTroubleText(diagnosis).isEmpty());
    }

    // Each kind of loss has its own text, and an Unknown loss quotes the system text or says the
    // cause is unknown.
    void lossTexts()
    {
        PortDiagnosis diagnosis;
        diagnosis.trouble = PortTrouble::NoDevice;
        QCOMPARE(PortLossText(diagnosis),
                 QStringLiteral("устройство отключено от компьютера. Подключите преобразователь "
                                "и установите связь снова."));
        diagnosis.trouble = PortTrouble::HungUp;
        QVERIFY(
            PortLossText(diagnosis).startsWith(QStringLiteral("линия закрыта на другом конце")));
        diagnosis.trouble = PortTrouble::Unknown;
        diagnosis.systemText = QStringLiteral("Input/output error");
        QCOMPARE(PortLossText(diagnosis),
                 QStringLiteral("ошибка линии (Input/output error). Установите связь снова."));
        diagnosis.systemText.clear();
        QCOMPARE(PortLossText(diagnosis),
                 QStringLiteral("ошибка линии (причина неизвестна). Установите связь снова."));
    }

#ifndef Q_OS_WIN
    // The line's own state decides, whatever text Qt kept from an earlier call: a pseudo-terminal
    // whose other end closed reads as an end of file and leaves the last error (a refused ioctl)
    // in place.
    void lossCause()
    {
        // Stands for the text Qt kept from an earlier call. The diagnosis must not be swayed by it
        // while the line shows another state.
        const QString leftover = QStringLiteral("Inappropriate ioctl for device");
        zr::test::Pty pty;
        QVERIFY(!pty.slave.isEmpty());
        // O_NOCTTY keeps the test process from taking the slave as its controlling terminal.
        const int line = ::open(QFile::encodeName(pty.slave).constData(), O_RDWR | O_NOCTTY);
        QVERIFY(line >= 0);
        // Alive: nothing but Qt's text to go by.
        PortDiagnosis alive = DiagnosePortLoss(pty.slave, line, leftover);
        // While the master is open, the line shows no trouble and the leftover text alone gives
        // Unknown.
        QCOMPARE(alive.trouble, PortTrouble::Unknown);
        ::close(pty.master);
        pty.master = -1;
        // Its device node is gone with the other end.
        QCOMPARE(DiagnosePortLoss(pty.slave, line, leftover).trouble, PortTrouble::NoDevice);
        // Under a name that still exists, the hang-up shows on the descriptor.
        QCOMPARE(DiagnosePortLoss(QStringLiteral("/dev/null"), line, leftover).trouble,
                 PortTrouble::HungUp);
        ::close(line);
    }

    void messageAsUnprivilegedUser_data()
    {
        // Each setup prepares the device a different way before the helper, running as the
        // unprivileged account, tries to open it.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no permission")
            << "denied"
            << "Нет прав на этот порт: учетная запись не входит в группу «dialout», которой "
               "принадлежит устройство. Добавьте ее в группу (sudo usermod -aG dialout nobody) и "
               "войдите в систему заново.";
        QTest::newRow("held by another process")
            << "exclusive"
            << "Порт занят другой программой: закройте ее и подключитесь снова.";
        QTest::newRow("missing") << "missing"
                                 << "Такого устройства нет: проверьте, что преобразователь "
                                    "подключен к компьютеру, и выберите порт из списка.";
        QTest::newRow("not a terminal")
            << "null"
            << "Это устройство не последовательный порт: выберите другой порт.";
        QTest::newRow("usable") << "open"
                                << "";
    }
    void messageAsUnprivilegedUser()
    {
        QFETCH(QString, setup);
        QFETCH(QString, reason);
        // Root is needed to change the device's owner and mode and to start a process as another
        // account.
        if (::geteuid() != 0)
            QSKIP("needs root to hand devices to another account");
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("setpriv (util-linux) is not installed");
        // The "denied" setup hands the device to this group, so the group must exist.
        const group* dialout = ::getgrnam("dialout");
        QVERIFY(dialout);

        zr::test::Pty pty;
        QVERIFY(!pty.slave.isEmpty());
        const QByteArray slave = QFile::encodeName(pty.slave);
        // The "missing" and "null" rows replace the slave with another path further down.
        QString port = pty.slave;
        int holder = -1;
        // "denied" gives the device to root and dialout with mode 0660, so the account has no
        // access once its groups are cleared, and the message can name the group. Every other
        // setup uses 0666 so that permission is not what stops the open.
        if (setup == "denied") {
            QCOMPARE(::chown(slave.constData(), 0, dialout->gr_gid), 0);
            QCOMPARE(::chmod(slave.constData(), 0660), 0);
        } else {
            QCOMPARE(::chmod(slave.constData(), 0666), 0);
        }
        if (setup == "exclusive") {
            // As a serial program does: the line is ours alone until closed.
            holder = ::open(slave.constData(), O_RDWR | O_NOCTTY);
            QVERIFY(holder >= 0);
            // TIOCEXCL makes later opens of the terminal fail for an account other than root,
            // which is the case of a port held by another program.
            QCOMPARE(::ioctl(holder, TIOCEXCL), 0);
        }
        if (setup == "missing")
            port = QStringLiteral("/dev/ttyZR347-missing");
        if (setup == "null")
            port = QStringLiteral("/dev/null");

        // The holder stays open while the helper runs and is closed only afterwards.
        const HelperRun run = ReachableHelper().open(port);
        if (holder >= 0)
            ::close(holder);
        // An empty reason means the port opened: the helper printed nothing and exited with 0.
        if (reason.isEmpty()) {
            QCOMPARE(run.output, QString());
            QCOMPARE(run.exitCode, 0);
            return;
        }
        QCOMPARE(run.exitCode, 1);
        // The helper prints the caption, a bar, and then the text: a first line naming the port,
        // followed by the reason.
        QCOMPARE(run.output, "Ошибка|Ошибка открытия порта " + port + "\n" + reason);
    }
#endif
};

QTEST_GUILESS_MAIN(TestPortTrouble)
#include "test_port_trouble.moc"
