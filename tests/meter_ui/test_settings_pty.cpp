// The clock written by F12 queued behind long reads, over a real serial port driver to zr347-sim:
// the meter ends within a second of the computer's clock.

#include "meter/ui/settings_page.h"
#include "sim_line.h"
#include "support/child.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>

using zr::meter::SettingsPage;
using zr::meter::SettingsWriteInput;
using zr::test::Child;

class TestSettingsPty : public QObject
{
    Q_OBJECT
private slots:
    void queuedClockFollowsTheComputer();
};

void TestSettingsPty::queuedClockFollowsTheComputer()
{
    zr::test::SimLine line;
    QSignalSpy failures(&line.link, &zr::link::MeterLink::failureMessage);
    QVERIFY(line.start());
    SettingsPage settings;
    settings.applyModes({});
    settings.attach({&line.link, &line.device});
    QSignalSpy written(&settings, &SettingsPage::written);
    QSignalSpy notices(&settings, &SettingsPage::notice);

    // The readings and the yearly journal keep the line busy for some seconds.
    Child<QPushButton>(&line.readings, "BtnReadCounter")->click();
    Child<QPushButton>(&line.journal, "BtnReadJournalYear")->click();
    const QDateTime pressed = QDateTime::currentDateTime();
    settings.ActionSettingExecute();
    QCOMPARE(notices.count(), 1);
    QVERIFY(QTest::qWaitFor([&] { return written.count() == 1; }, 60000));
    QCOMPARE(notices.count(), 2);
    QCOMPARE(notices[1][1].toBool(), false);

    const auto w = written[0][0].value<SettingsWriteInput>();
    QVERIFY(w.clockWritten);
    const QDateTime sentAt = w.clockWritten->sentAt;
    QVERIFY2(pressed.msecsTo(sentAt) > 4000, qPrintable(sentAt.toString("hh:mm:ss.zzz")));
    const QDateTime clock = w.clockWritten->clock;
    QVERIFY2(std::abs(QDateTime(sentAt.date(), sentAt.time(), Qt::UTC).msecsTo(clock)) <= 500,
             qPrintable(clock.toString("hh:mm:ss.zzz")));

    // The meter's own word, from its next clock answer: the computer's time, less the fraction
    // of a second its answer drops.
    std::optional<qint64> off;
    QObject::connect(&line.device, &zr::meter::DeviceState::clockRead,
                     [&off](const zr::meter::ClockInfo& info) {
                         const QDateTime now = QDateTime::currentDateTime();
                         if (info.clockShown)
                             off = QDateTime(now.date(), now.time(), Qt::UTC).msecsTo(info.clock);
                     });
    QVERIFY(QTest::qWaitFor([&] { return off.has_value(); }, 20000));
    QVERIFY2(*off >= -1500 && *off <= 1000, qPrintable(QString::number(*off)));
    QCOMPARE(failures.size(), 0);
}

QTEST_MAIN(TestSettingsPty)
#include "test_settings_pty.moc"
