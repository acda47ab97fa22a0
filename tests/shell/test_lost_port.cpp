// A line that vanishes under a connected window: the simulated meter serving the pseudo-terminal
// is killed while the idle cycle runs, as a USB adapter is pulled.

#include "link/idle_poll.h"
#include "link/meter_link.h"
#include "meter/device_state.h"
#include "meter/event_journal.h"
#include "platform/serial_port.h"
#include "schedule/packed.h"
#include "schedule/ui/schedule_page.h"
#include "shell/application.h"
#include "shell/main_window.h"
#include "support.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QTimer>

#include <sys/resource.h>

namespace
{

// zr347-sim on a new pseudo-terminal reached through `path`, offered to the window as a port.
struct SimLine {
    QTemporaryDir dir;
    QString path = dir.filePath("line");
    QProcess sim;

    bool start()
    {
        sim.start(QStringLiteral(ZR_SIM_TOOL), {"--pty", "--link", path, "--number", "123456"});
        return dir.isValid() && sim.waitForStarted() && sim.waitForReadyRead(10000);
    }
    zr::shell::PortOptions ports() const
    {
        zr::shell::PortOptions options;
        options.extraPorts = {path};
        return options;
    }
};

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

class TestLostPort : public QObject
{
    Q_OBJECT
private slots:
    void lossEndsConnection();
    void lossDuringAWriteSaysItWasCutOff();

private:
    zr::test::OwnWorkFolder workFolder_;
};

void TestLostPort::lossEndsConnection()
{
    SimLine line;
    QVERIFY(line.start());
    QProcess& sim = line.sim;

    zr::test::MessageCatcher catcher;
    zr::shell::MainWindow window(zr::shell::Modes{}, line.ports());
    window.show();
    QCOMPARE(window.Connection()->ComboPort->currentText(), line.path);
    window.ActionConnect->trigger();
    zr::link::MeterLink& link = *window.Link();
    QTRY_VERIFY_WITH_TIMEOUT(link.exchangeCount() > zr::link::kIdleSteps, 30000);
    QVERIFY(catcher.messages.isEmpty());

    // A batch cut short by the loss neither succeeded nor failed on the meter's word.
    QStringList ends;
    zr::link::Batch batch = zr::meter::EventJournalBatch();
    batch.drained = [&] { ends << "drained"; };
    batch.failed = [&](const QString&) { ends << "failed"; };
    batch.cancelled = [&] { ends << "cancelled"; };
    link.Enqueue(batch);
    sim.kill();
    QVERIFY(sim.waitForFinished(5000));

    QTRY_VERIFY_WITH_TIMEOUT(!link.connected(), 5000);
    QVERIFY(!window.SerialLine()->isOpen());
    QCOMPARE(catcher.messages.size(), 1);
    const zr::ui::Message& message = catcher.messages.first();
    QCOMPARE(message.icon, QMessageBox::Critical);
    QCOMPARE(message.caption, QStringLiteral("Ошибка"));
    QVERIFY2(message.text.contains(line.path), qPrintable(message.text));
    // The cause as the line shows it now, not a text left over from an earlier call.
    QVERIFY2(message.text.contains(QStringLiteral("устройство отключено от компьютера")),
             qPrintable(message.text));
    QVERIFY2(!message.text.contains(QStringLiteral("ioctl")), qPrintable(message.text));
    QCOMPARE(ends, QStringList{"cancelled"});
    QVERIFY(link.queue().isEmpty());
    for (const char* name : {"Timer1", "TimerOut", "TimerStart"})
        QVERIFY2(!link.findChild<QTimer*>(name)->isActive(), name);
    QVERIFY(window.ActionConnect->isEnabled());
    QVERIFY(!window.ActionDisconnect->isEnabled());

    // Nothing keeps running after the loss: no spinning on the dead descriptor, no time-outs.
    QElapsedTimer wall;
    wall.start();
    const double cpu = CpuSeconds();
    QTest::qWait(2000);
    const double share = (CpuSeconds() - cpu) / (wall.elapsed() / 1000.0);
    qInfo("CPU after the loss: %.1f %% of wall time", share * 100);
    QVERIFY2(share < 0.2, qPrintable(QString::number(share)));
    QCOMPARE(catcher.messages.size(), 1);

    // The line is back: connecting works as before.
    QVERIFY(line.start()); // the same path again
    window.ActionConnect->trigger();
    QVERIFY(link.connected());
    // Forgotten on connecting, learnt from the meter again.
    QCOMPARE(window.Device()->factoryNumber(), 0u);
    QTRY_COMPARE_WITH_TIMEOUT(window.Device()->factoryNumber(), 123456u, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(link.exchangeCount() > zr::link::kIdleSteps, 30000);
    QCOMPARE(link.consecutiveTimeouts(), 0);
    QCOMPARE(catcher.messages.size(), 1);
    window.ActionDisconnect->trigger();
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
}

// The line vanishes in the middle of a schedule write: the box says the write was cut off and the
// meter's schedule may be incomplete.
void TestLostPort::lossDuringAWriteSaysItWasCutOff()
{
    SimLine line;
    QVERIFY(line.start());
    QProcess& sim = line.sim;
    zr::test::MessageCatcher catcher;
    zr::shell::MainWindow window(zr::shell::Modes{}, line.ports());
    window.ActionConnect->trigger();
    zr::link::MeterLink& link = *window.Link();
    QTRY_VERIFY_WITH_TIMEOUT(window.ActionWriteSched->isEnabled(), 30000);
    QVector<QByteArray> records;
    for (int i = 0; i < 40; ++i)
        records.append(zr::schedule::PackZone(
            {{QTime(i / 2, 30 * (i % 2)).toString(QStringLiteral("HH:mm")), 1, 0, 1}, 1, 1}));
    QVERIFY(!window.Sched()->Model.LoadRecords(records).refused());
    window.ActionWriteSched->trigger();
    const int sent = link.queue().size();
    QVERIFY(sent > 40);
    // Killed once the meter has taken a dozen of the records.
    QTRY_VERIFY_WITH_TIMEOUT(link.queue().size() < sent - 20, 30000);
    sim.kill();
    QVERIFY(sim.waitForFinished(5000));
    QTRY_VERIFY_WITH_TIMEOUT(!link.connected(), 5000);
    QCOMPARE(catcher.messages.size(), 1);
    const QString text = catcher.messages.first().text;
    QVERIFY2(text.startsWith(QStringLiteral("Связь через порт %1 прервана: устройство "
                                            "отключено от компьютера.")
                                 .arg(line.path)),
             qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("\nЗапись тарифного расписания прервана: расписание "
                                          "счетчика может быть неполным, запишите его снова.")),
             qPrintable(text));
}

int main(int argc, char** argv)
{
    zr::shell::Application app(argc, argv);
    TestLostPort test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_lost_port.moc"
