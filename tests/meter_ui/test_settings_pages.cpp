// The "Установка" and "Параметры PLC" tabs against the in-process demonstration meter, whose clock
// runs with the computer's: the clock a queued write takes, the question before the meter's ДДМ
// numbers are replaced, the values taken from the meter, the check after a write, the power-line
// fields that start from the meter's.

#include "link/function_code.h"
#include "link/meter_link.h"
#include "meter/device_state.h"
#include "meter/encodings.h"
#include "meter/ui/journal_page.h"
#include "meter/ui/plc_page.h"
#include "meter/ui/settings_page.h"
#include "sim/demo.h"
#include "sim/sim_port.h"
#include "support/child.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <cstdlib>

using zr::link::MeterLink;
using zr::meter::SettingsPage;
using zr::meter::SettingsWriteInput;
using zr::test::Child;

namespace
{

const char* const kItems[] = {"CheckAddr",    "CheckTime",     "CheckShedule", "CheckIndi",
                              "CheckIntegra", "CheckPassword", "CheckDDM",     "CheckResetTariff"};

struct Rig {
    zr::sim::SimPort port{zr::sim::MakeDemoMeter()};
    MeterLink link{port};
    zr::meter::DeviceState device;
    SettingsPage settings;
    zr::meter::PlcPage plc;
    zr::meter::JournalPage journal;
    QList<zr::ui::Message> messages;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QStringList operations;
    QList<QPair<QString, bool>> notices;
    QSignalSpy written{&settings, &SettingsPage::written};

    explicit Rig(int sendPauseMs = 1)
    {
        device.attach(link);
        zr::ui::PageContext context{&link, &device};
        context.message = [this](QWidget*, const zr::ui::Message& m) {
            messages << m;
            return answer;
        };
        context.logOperation = [this](const QString& event) { operations << event; };
        settings.applyModes({});
        for (zr::ui::Page* page : std::initializer_list<zr::ui::Page*>{&settings, &plc, &journal})
            page->attach(context);
        QObject::connect(&settings, &SettingsPage::notice, [this](const QString& text, bool shown) {
            notices.append({text, shown});
        });
        link.setSendPause(sendPauseMs);
        link.ActionConnectExecute(zr::sim::kDemoPortName);
    }
    zr::sim::MeterState& meter() { return port.meter().state(); }
    // Ticks exactly the given items of "Установка".
    void tick(const QStringList& items)
    {
        for (const char* name : kItems)
            Child<QCheckBox>(&settings, name)->setChecked(items.contains(QLatin1String(name)));
    }
    // The idle cycle has read every value the settings page can take.
    bool snapshotRead()
    {
        return QTest::qWaitFor(
            [this] {
                const zr::meter::MeterState& v = device.values();
                return v.indication && v.integration && v.billing && v.ddmNumbers && v.clock;
            },
            20000);
    }
    bool writeDrained(int count = 1)
    {
        return QTest::qWaitFor([this, count] { return written.count() >= count; }, 60000);
    }
    // The check read behind the write has drained: the idle cycle runs again.
    bool checked()
    {
        return QTest::qWaitFor([this] { return !link.batchQueued(); }, 20000);
    }
};

// Distance in milliseconds between two of the meter's clock values (date and time only).
qint64 Apart(const QDateTime& a, const QDateTime& b)
{
    return std::abs(
        QDateTime(a.date(), a.time(), Qt::UTC).msecsTo(QDateTime(b.date(), b.time(), Qt::UTC)));
}

} // namespace

class TestSettingsPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian)); }
    void queuedClockIsTheClockAtSending_data();
    void queuedClockIsTheClockAtSending();
    void ddmQuestionOnlyWhenNumbersDiffer_data();
    void ddmQuestionOnlyWhenNumbersDiffer();
    void takeFromMeterFillsEveryField();
    void writeCheckedAgainstTheMeter();
    void powerLineFieldsStartFromTheMeter();
};

void TestSettingsPages::queuedClockIsTheClockAtSending_data()
{
    QTest::addColumn<bool>("typed");
    QTest::newRow("pickers follow the computer's clock") << false;
    QTest::newRow("typed time") << true;
}

// F12 behind a half-hour journal read on a slow line (100 ms between requests: about 5 s): the
// clock goes out when the write reaches the line, the status bar says it waits meanwhile, and the
// log and what the page reports hold the clock that was sent.
void TestSettingsPages::queuedClockIsTheClockAtSending()
{
    QFETCH(bool, typed);
    Rig r(100);
    QVERIFY(QTest::qWaitFor([&r] { return r.link.exchangeCount() > 3; }, 10000));
    r.tick({"CheckTime"});
    const QDateTime typedTime(QDate(2026, 3, 1), QTime(12, 0));
    if (typed) {
        Child<QDateEdit>(&r.settings, "DatePicker")->setDate(typedTime.date());
        Child<QTimeEdit>(&r.settings, "TimePicker")->setTime(typedTime.time());
    }
    Child<QPushButton>(&r.journal, "BtnReadHalf")->click();
    const QDateTime pressed = QDateTime::currentDateTime();
    r.settings.ActionSettingExecute();
    QCOMPARE(r.notices, (QList<QPair<QString, bool>>{{"запись ожидает окончания чтения", true}}));
    QVERIFY(r.writeDrained());
    QCOMPARE(r.notices, (QList<QPair<QString, bool>>{{"запись ожидает окончания чтения", true},
                                                     {"запись ожидает окончания чтения", false}}));

    const auto w = r.written[0][0].value<SettingsWriteInput>();
    QVERIFY(w.clockWritten);
    const QDateTime sentAt = w.clockWritten->sentAt;
    const qint64 waited = pressed.msecsTo(sentAt);
    QVERIFY2(waited > 4000, qPrintable(QString::number(waited)));
    // The meter's time at sending: the computer's, or the typed one advanced by the wait.
    const QDateTime due = typed ? typedTime.addMSecs(waited) : sentAt;
    QVERIFY2(Apart(w.clockWritten->clock, due) <= 500,
             qPrintable(w.clockWritten->clock.toString() + " " + due.toString()));
    // The meter's clock runs from there: within 1 s (its answer counts whole seconds).
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime meterNow = zr::meter::DecodeMeterTimestamp(r.port.meter().clock());
    QVERIFY2(Apart(meterNow, due.addMSecs(sentAt.msecsTo(now))) <= 1000,
             qPrintable(meterNow.toString()));
    QCOMPARE(r.operations.value(0), "Время=" + zr::meter::FormatDateTime(w.clockWritten->clock) +
                                        " Нет автоперехода на летнее время");
    QVERIFY(r.checked());
    QVERIFY(r.messages.isEmpty());
}

void TestSettingsPages::ddmQuestionOnlyWhenNumbersDiffer_data()
{
    QTest::addColumn<QList<int>>("meter");
    QTest::addColumn<QList<int>>("page");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QList<int>>("after"); // the meter's numbers after the write, or none
    const QList<int> demo{100234, 100235, 100236};
    const QList<int> zeros{0, 0, 0};
    QTest::newRow("differ, Да") << demo << zeros << int(QMessageBox::Yes) << true << zeros;
    QTest::newRow("differ, Нет: the rest is written")
        << demo << zeros << int(QMessageBox::No) << true << demo;
    QTest::newRow("differ, Отмена: nothing")
        << demo << zeros << int(QMessageBox::Cancel) << true << QList<int>{};
    QTest::newRow("same numbers") << demo << demo << int(QMessageBox::Cancel) << false << demo;
    QTest::newRow("meter has none") << zeros << demo << int(QMessageBox::Cancel) << false << demo;
}

void TestSettingsPages::ddmQuestionOnlyWhenNumbersDiffer()
{
    QFETCH(QList<int>, meter);
    QFETCH(QList<int>, page);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QList<int>, after);
    Rig r;
    for (int i = 0; i < 3; ++i)
        r.meter().ddmNumbers[i] = uint32_t(meter[i]);
    QVERIFY(r.snapshotRead());
    r.tick({"CheckDDM", "CheckShedule"});
    Child<QSpinBox>(&r.settings, "SpinDDM_A")->setValue(page[0]);
    Child<QSpinBox>(&r.settings, "SpinDDM_B")->setValue(page[1]);
    Child<QSpinBox>(&r.settings, "SpinDDM_C")->setValue(page[2]);
    Child<QSpinBox>(&r.settings, "SpinDay")->setValue(17);
    r.answer = QMessageBox::StandardButton(answer);
    r.settings.ActionSettingExecute();
    QCOMPARE(r.messages.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(r.messages[0].icon, QMessageBox::Question);
        QCOMPARE(r.messages[0].text.section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("Счетчик: %1 / %2 / %3, будет записано: %4 / %5 / %6.")
                     .arg(meter[0])
                     .arg(meter[1])
                     .arg(meter[2])
                     .arg(page[0])
                     .arg(page[1])
                     .arg(page[2]));
    }
    if (after.isEmpty()) {
        QVERIFY(!r.link.batchQueued());
        QCOMPARE(int(r.meter().billingDay), 1);
        return;
    }
    QVERIFY(r.writeDrained());
    QVERIFY(r.checked());
    QCOMPARE(int(r.meter().billingDay), 17);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(int(r.meter().ddmNumbers[i]), after[i]);
    QCOMPARE(r.messages.size(), asked ? 1 : 0); // and the check found nothing to say
}

// "Взять из счетчика": the meter's values in every field it reports, the link's address and
// speed as the new ones; the check boxes stay as they were.
void TestSettingsPages::takeFromMeterFillsEveryField()
{
    Rig r;
    r.meter().ddmMode = 5;
    r.meter().billingDay = 25;
    r.meter().billingHour = 9;
    QVERIFY(r.snapshotRead());
    auto* button = Child<QPushButton>(&r.settings, "BtnFromMeter");
    QVERIFY(button->isVisibleTo(&r.settings));
    QSignalSpy asked(&r.settings, &SettingsPage::takeFromMeterRequested);
    r.settings.setMeterControlsEnabled(true);
    button->click();
    QCOMPARE(asked.count(), 1);
    r.settings.TakeFromMeter(r.link.address(), 2);

    QCOMPARE(Child<QSpinBox>(&r.settings, "SpinDay")->value(), 25);
    QCOMPARE(Child<QSpinBox>(&r.settings, "SpinHour")->value(), 9);
    QCOMPARE(Child<QSpinBox>(&r.settings, "SpinIntegra")->value(), 30);
    auto* items = Child<QListWidget>(&r.settings, "CheckSetIndi");
    for (int i = 0; i < items->count(); ++i)
        QCOMPARE(items->item(i)->checkState() == Qt::Checked, bool((0x19 >> i) & 1));
    QCOMPARE(Child<QSpinBox>(&r.settings, "SpinDDM_A")->value(), 100234);
    QCOMPARE(Child<QSpinBox>(&r.settings, "SpinDDM_B")->value(), 100235);
    QCOMPARE(Child<QSpinBox>(&r.settings, "SpinDDM_C")->value(), 100236);
    QCOMPARE(Child<QComboBox>(&r.settings, "ComboTarifDDM")->currentText(), QStringLiteral("  5"));
    QCOMPARE(Child<QSpinBox>(&r.settings, "SpinNewAddr")->value(), r.link.address());
    QCOMPARE(Child<QComboBox>(&r.settings, "ComboNewBaud")->currentIndex(), 2);
    QVERIFY(!Child<QCheckBox>(&r.settings, "CheckIndi")->isChecked());

    // Written back as taken, the meter keeps what it had and no question is asked.
    r.tick({"CheckShedule", "CheckIndi", "CheckIntegra", "CheckDDM"});
    r.settings.ActionSettingExecute();
    QVERIFY(r.writeDrained());
    QVERIFY(r.checked());
    QVERIFY(r.messages.isEmpty());
    QCOMPARE(int(r.meter().indication), 0x19);
    QCOMPARE(int(r.meter().integration), 29);
    QCOMPARE(int(r.meter().ddmMode), 5);

    // The production line writes its own fixed settings: no button there.
    r.settings.applyModes({true, false, true});
    QVERIFY(!button->isVisibleTo(&r.settings));
}

// After the write drains, what the meter then reports is compared with what was written: a
// meter that keeps another value is named, one that took everything says nothing.
void TestSettingsPages::writeCheckedAgainstTheMeter()
{
    Rig r;
    QVERIFY(QTest::qWaitFor([&r] { return r.link.exchangeCount() > 3; }, 10000));
    r.tick({"CheckTime", "CheckShedule", "CheckIntegra"});
    Child<QSpinBox>(&r.settings, "SpinDay")->setValue(25);
    Child<QSpinBox>(&r.settings, "SpinIntegra")->setValue(15);
    r.settings.ActionSettingExecute();
    QVERIFY(r.writeDrained());
    QVERIFY(r.checked());
    QVERIFY(r.messages.isEmpty());

    // A meter that takes the billing day but keeps its own, and whose clock then jumps.
    QObject::connect(&r.settings, &SettingsPage::written, [&r] {
        r.meter().billingDay = 3;
        r.port.meter().setClock(r.port.meter().clock() - 76);
    });
    r.settings.ActionSettingExecute();
    QVERIFY(r.writeDrained(2));
    QVERIFY(r.checked());
    QCOMPARE(r.messages.size(), 1);
    const zr::ui::Message& m = r.messages[0];
    QCOMPARE(m.icon, QMessageBox::Warning);
    QVERIFY2(m.text.startsWith(QStringLiteral("Счетчик сообщает иное значение: расчетный день 3 "
                                              "(записано 25); время ")),
             qPrintable(m.text));
    QVERIFY2(!m.text.contains(QStringLiteral("интегрирования")), qPrintable(m.text));
}

// The new group and address start as the meter's, stay as the user types them, and follow the
// meter again once written.
void TestSettingsPages::powerLineFieldsStartFromTheMeter()
{
    Rig r;
    auto* group = Child<QSpinBox>(&r.plc, "SpinGroup");
    auto* address = Child<QSpinBox>(&r.plc, "SpinAddress");
    QVERIFY(QTest::qWaitFor([&] { return group->value() == 70 && address->value() == 15; }, 20000));
    group->setValue(12);
    r.meter().plcAddress = 16;
    const int turn = r.link.exchangeCount() + 20; // a whole idle cycle later
    QVERIFY(QTest::qWaitFor([&] { return r.link.exchangeCount() > turn; }, 20000));
    QCOMPARE(group->value(), 12);
    QCOMPARE(address->value(), 15);
    r.plc.BtnWriteAddressClick();
    QVERIFY(QTest::qWaitFor([&] { return r.meter().plcGroup == 12; }, 20000));
    r.meter().plcGroup = 13;
    QVERIFY(QTest::qWaitFor([&] { return group->value() == 13; }, 20000));
    QCOMPARE(address->value(), 15);
}

QTEST_MAIN(TestSettingsPages)
#include "test_settings_pages.moc"
