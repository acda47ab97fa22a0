// The settings against what the meter reports: the values taken from it, the question before its
// ДДМ numbers are replaced, and the check of a drained write.

#include "meter/settings_check.h"

#include "link/frame.h"
#include "support/hex.h"
#include "support/response.h"

#include <QTest>
#include <functional>

using namespace zr::meter;
using zr::test::FramesText;
using zr::test::Hex;
using Edit = std::function<void(SettingsWriteInput&, SettingsReport&)>;
// Lets a std::function that edits both the input and the report serve as a QTest data column.
Q_DECLARE_METATYPE(Edit)

namespace
{

// When the clock went out, by the computer's local clock; Agreeing puts the clock read 10 s after
// it.
const QDateTime kSent(QDate(2026, 3, 5), QTime(14, 7, 9));

// Builds the meter's DDM answer. The default mode 0 is the one TakeFromMeter shows as "авто".
DdmNumbersInfo Ddm(uint32_t a, uint32_t b, uint32_t c, uint8_t mode = 0)
{
    DdmNumbersInfo info;
    info.numbers = {a, b, c};
    info.mode = mode;
    return info;
}

// Every checked item written, and the meter reporting exactly that, its clock read 10 s after
// the clock went out and showing the time written plus those 10 s.
void Agreeing(SettingsWriteInput& in, SettingsReport& report)
{
    in.writeClock = in.writeBilling = in.writeIndication = in.writeIntegration = true;
    in.writeDdm = true;
    in.billingDay = 25;
    in.billingHour = 9;
    in.indication = {true, false, false, true, true};
    in.integrationMinutes = 30;
    in.ddmNumbers = {100234, 100235, 100236};
    in.ddmModeIndex = 3;
    // The written clock is a UTC moment unrelated to kSent; the check only uses the gap between
    // sentAt and clockReadAt to move it forward.
    in.clockWritten = ClockWrite{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC), kSent};

    BillingInfo billing;
    billing.day = 25;
    billing.hour = 9;
    report.values.billing = billing;
    IndicationInfo indication;
    indication.checked = in.indication;
    report.values.indication = indication;
    IntegrationInfo integration;
    integration.minutes = 30;
    report.values.integration = integration;
    report.values.ddmNumbers = Ddm(100234, 100235, 100236, 3);
    ClockInfo clock;
    clock.clockShown = true;
    clock.clock = in.clockWritten->clock.addSecs(10);
    report.values.clock = clock;
    report.clockReadAt = kSent.addSecs(10);
}

} // namespace

class TestSettingsCheck : public QObject
{
    Q_OBJECT

private slots:
    void ddmQuestion_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QList<int>>("reported");
        QTest::addColumn<QList<int>>("written");
        QTest::addColumn<QString>("question");
        const QString asked =
            QStringLiteral("Счетчик: 100234 / 100235 / 100236, будет записано: 0 / 0 / 0");
        const QList<int> meter{100234, 100235, 100236};
        const QList<int> zeros{0, 0, 0};
        // A question needs the box ticked, the numbers read and non-zero, and at least one
        // differing phase; one phase is enough.
        QTest::newRow("numbers differ") << true << true << meter << zeros << asked;
        QTest::newRow("one phase differs")
            << true << true << meter << QList<int>{100234, 100235, 7}
            << QStringLiteral("Счетчик: 100234 / 100235 / 100236, будет записано: "
                              "100234 / 100235 / 7");
        QTest::newRow("same numbers") << true << true << meter << meter << QString();
        // A meter reporting zeros is never asked about, whatever is to be written.
        QTest::newRow("meter reports zeros") << true << true << zeros << meter << QString();
        QTest::newRow("not ticked") << false << true << meter << zeros << QString();
        QTest::newRow("not read yet") << true << false << meter << zeros << QString();
    }

    void ddmQuestion()
    {
        QFETCH(bool, ticked);
        QFETCH(bool, read);
        QFETCH(QList<int>, reported);
        QFETCH(QList<int>, written);
        QFETCH(QString, question);
        SettingsWriteInput in;
        in.writeDdm = ticked;
        in.ddmNumbers = {written[0], written[1], written[2]};
        MeterState meter;
        // Without this assignment ddmNumbers stays empty, which is the "not read yet" case.
        if (read)
            meter.ddmNumbers =
                Ddm(uint32_t(reported[0]), uint32_t(reported[1]), uint32_t(reported[2]));
        QCOMPARE(DdmOverwriteQuestion(in, meter), question);
    }

    // Every value the meter reported replaces the field's; what was not read stays.
    void takeFromMeter()
    {
        SettingsWriteInput in;
        MeterState meter;
        // An empty MeterState changes nothing, so SettingsWriteInput's defaults stay: 1 minute of
        // integration and mode "авто".
        TakeFromMeter(in, meter);
        QCOMPARE(in.integrationMinutes, 1);
        QCOMPARE(in.ddmModeText, QStringLiteral("авто"));

        SettingsWriteInput unused;
        SettingsReport report;
        Agreeing(unused, report);
        // Agreeing fills a report with every item read, and TakeFromMeter copies each value into
        // the input.
        TakeFromMeter(in, report.values);
        QCOMPARE(in.billingDay, 25);
        QCOMPARE(in.billingHour, 9);
        QCOMPARE(in.indication, (std::array<bool, 5>{true, false, false, true, true}));
        QCOMPARE(in.integrationMinutes, 30);
        QCOMPARE(in.ddmNumbers, (std::array<qint64, 3>{100234, 100235, 100236}));
        QCOMPARE(in.ddmModeIndex, 3);
        // Mode 3 is shown with two leading blanks, the same form ddmModeText takes in the write
        // tests.
        QCOMPARE(in.ddmModeText, QStringLiteral("  3"));

        meter.ddmNumbers = Ddm(1, 2, 3, 0);
        TakeFromMeter(in, meter);
        QCOMPARE(in.ddmModeIndex, 0);
        QCOMPARE(in.ddmModeText, QStringLiteral("авто"));
        // A mode the list does not hold stays what the meter said, and is written back as FF.
        meter.ddmNumbers = Ddm(1, 2, 3, 200);
        TakeFromMeter(in, meter);
        // Index -1 marks a mode that is not a list item; the meter's number is kept as text.
        QCOMPARE(in.ddmModeIndex, -1);
        QCOMPARE(in.ddmModeText, QStringLiteral("200"));
        QCOMPARE(in.billingDay, 25); // not read here: kept
    }

    void differences_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("differences");
        const auto row = [](const char* name, Edit edit, const QStringList& differences) {
            QTest::newRow(name) << edit << differences;
        };
        row("all as written", [](SettingsWriteInput&, SettingsReport&) {}, {});
        // Each row changes one thing in Agreeing's matching pair and expects a Russian line giving
        // the meter's value and the one written.
        row("billing day",
            [](SettingsWriteInput&, SettingsReport& r) { r.values.billing->day = 5; },
            {"расчетный день 5 (записано 25)"});
        row("billing hour",
            [](SettingsWriteInput&, SettingsReport& r) { r.values.billing->hour = 0; },
            {"расчетный час 0 (записано 9)"});
        // Items not ticked for writing are never compared, even when they differ.
        row("billing not written: not judged",
            [](SettingsWriteInput& in, SettingsReport& r) {
                in.writeBilling = false;
                r.values.billing->day = 5;
            },
            {});
        row("integration time",
            [](SettingsWriteInput&, SettingsReport& r) { r.values.integration->minutes = 1; },
            {"время интегрирования 1 мин (записано 30 мин)"});
        row("indication",
            [](SettingsWriteInput&, SettingsReport& r) { r.values.indication->checked = {}; },
            {"индикация: ничего (записано Суммарное потребление, Мощность, "
             "Автопереключение индикации)"});
        // Emptied numbers compare as 0 / 0 / 0.
        row("ddm numbers",
            [](SettingsWriteInput&, SettingsReport& r) { r.values.ddmNumbers->numbers = {}; },
            {"номера ДДМ 0 / 0 / 0 (записано 100234 / 100235 / 100236)"});
        row("ddm mode",
            [](SettingsWriteInput&, SettingsReport& r) { r.values.ddmNumbers->mode = 0; },
            {"режим тарификации ДДМ авто (записано 3)"});
        // Index -1 with 0xFF reported back counts as agreeing, since a typed mode goes out as FF.
        row("ddm typed mode went out as FF",
            [](SettingsWriteInput& in, SettingsReport& r) {
                in.ddmModeIndex = -1;
                r.values.ddmNumbers->mode = 0xFF;
            },
            {});
        // The answer drops the meter's fraction of a second: it reads up to 1 s behind.
        row("clock answer 1 s ahead",
            [](SettingsWriteInput&, SettingsReport& r) {
                r.values.clock->clock = r.values.clock->clock.addSecs(1);
            },
            {});
        // The expected clock is the written 12:00:00 plus the 10 s between sending and reading, so
        // 12:00:10. An answer 1 s ahead or 2 s behind still agrees; 3 s either way is reported
        // with both times.
        row("clock answer 2 s behind",
            [](SettingsWriteInput&, SettingsReport& r) {
                r.values.clock->clock = r.values.clock->clock.addSecs(-2);
            },
            {});
        row("clock answer 3 s behind",
            [](SettingsWriteInput&, SettingsReport& r) {
                r.values.clock->clock = r.values.clock->clock.addSecs(-3);
            },
            {"время 01.03.2026 12:00:07 (ожидалось 01.03.2026 12:00:10)"});
        row("clock 3 s ahead",
            [](SettingsWriteInput&, SettingsReport& r) {
                r.values.clock->clock = r.values.clock->clock.addSecs(3);
            },
            {"время 01.03.2026 12:00:13 (ожидалось 01.03.2026 12:00:10)"});
        // A shortfall of 76 s is reported the same way, with both times in dd.MM.yyyy HH:mm:ss
        // form.
        row("clock behind by a wait",
            [](SettingsWriteInput&, SettingsReport& r) {
                r.values.clock->clock = r.values.clock->clock.addSecs(-76);
            },
            {"время 01.03.2026 11:58:54 (ожидалось 01.03.2026 12:00:10)"});
        // When the meter shows no clock, the line quotes its test text instead of a time.
        row("clock not shown",
            [](SettingsWriteInput&, SettingsReport& r) {
                r.values.clock->clockShown = false;
                r.values.clock->test = QStringLiteral("Сбой часов");
            },
            {"время не показано (Сбой часов)"});
        // An empty report judges nothing, even with every item ticked.
        row("nothing reported: nothing judged",
            [](SettingsWriteInput&, SettingsReport& r) { r.values = MeterState(); }, {});
        // Several differences come in a fixed order, billing before integration.
        row("two at once",
            [](SettingsWriteInput&, SettingsReport& r) {
                r.values.billing->day = 5;
                r.values.integration->minutes = 1;
            },
            {"расчетный день 5 (записано 25)", "время интегрирования 1 мин (записано 30 мин)"});
    }

    void differences()
    {
        QFETCH(Edit, edit);
        QFETCH(QStringList, differences);
        SettingsWriteInput in;
        SettingsReport report;
        Agreeing(in, report);
        edit(in, report);
        // Each row starts from the agreeing pair, so only its edit can produce a line.
        QCOMPARE(SettingsDifferences(in, report, QLocale(QLocale::Russian)), differences);
    }

    void differencesText()
    {
        // No differences give no text.
        QCOMPARE(DifferencesText({}), QString());
        // The lines are joined with "; " after a fixed lead-in and closed with a period.
        QCOMPARE(
            DifferencesText({"расчетный день 5 (записано 25)", "расчетный час 0 (записано 9)"}),
            QStringLiteral("Счетчик сообщает иное значение: расчетный день 5 (записано 25); "
                           "расчетный час 0 (записано 9)."));
    }

    // The read-back asks only for what was written, and hands over the answers with the time the
    // clock answer came.
    void checkBatch()
    {
        SettingsWriteInput in;
        in.writeClock = false;
        in.writeLink = in.writePassword = in.resetSchedule = true;
        // Link, password and schedule reset are never read back, so with the clock off there is
        // nothing to ask.
        QVERIFY(SettingsCheckBatch(in, {}).requests.isEmpty());

        SettingsReport unused;
        // Agreeing ticks the five checked items, clock included. The link, password and reset
        // flags set above stay on but still add no reads.
        Agreeing(in, unused);
        std::optional<SettingsReport> report;
        QDateTime now = kSent.addSecs(10);
        zr::link::Batch batch = SettingsCheckBatch(
            in, [&report](const SettingsReport& r) { report = r; }, [&now] { return now; });
        // One read per written item: clock, billing, indication, integration, then DDM.
        QCOMPARE(FramesText(batch.frames()),
                 QStringLiteral("04 02 | 22 02 | 0D 02 | 1E 02 | 2C 02"));
        // DC 4A 3C 31 is 0x313C4ADC = 826034908 s after 2000-01-01, which is 2026-03-05 14:08:28.
        // In BCD, 09 25 gives hour 9 and day 25. 1D is 29, reported as 30 minutes. 8A 87 01 is
        // 100234 little-endian.
        const QList<QByteArray> answers = {
            zr::test::Response(0x04, Hex("03 DC 4A 3C 31")), zr::test::Response(0x22, Hex("09 25")),
            zr::test::Response(0x0D, Hex("19")), zr::test::Response(0x1E, Hex("1D")),
            zr::test::Response(0x2C, Hex("8A 87 01 8B 87 01 8C 87 01 03"))};
        for (int i = 0; i < answers.size(); ++i) {
            QCOMPARE(batch.requests[i].decoder(answers[i]), QString());
            // now moves 1 s after each answer. So clockReadAt equal to kSent + 10 shows the time
            // is taken while the first, clock, answer is decoded.
            now = now.addSecs(1);
        }
        // The report reaches the callback only when the batch is drained, after every answer.
        batch.drained();
        QVERIFY(report);
        QCOMPARE(report->clockReadAt, kSent.addSecs(10));
        QCOMPARE(report->values.billing->day, 25);
        QCOMPARE(report->values.billing->hour, 9);
        // 0x19 sets bits 0, 3 and 4, the items Agreeing ticks.
        QCOMPARE(int(report->values.indication->mask), 0x19);
        QCOMPARE(report->values.integration->minutes, 30);
        QCOMPARE(report->values.ddmNumbers->numbers,
                 (std::array<uint32_t, 3>{100234, 100235, 100236}));
        QCOMPARE(report->values.clock->clock.time(), QTime(14, 8, 28));
        // A short answer is the link's to log, and nothing is kept.
        QVERIFY(!batch.requests[1].decoder(zr::test::Response(0x22, Hex("09"))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSettingsCheck)
#include "test_settings_check.moc"
