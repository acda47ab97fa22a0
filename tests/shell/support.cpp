/*
 * Reads the window's traffic log as lines and as sent frames, and checks a window connected to the
 * demonstration meter against what that meter should show. The three log patterns all start with
 * the time stamp "hh:mm:ss.mmm "; SentFrames and MalformedLine take the output of LogLines.
 * CheckDemoMeterShown compares the "О счетчике" fields with fixed texts, with values asked from a
 * newly made demo meter, and with the window's kept MeterState. For values that depend on the
 * clock, it checks only form and range.
 */
#include "support.h"

#include "link/frame.h"
#include "link/meter_link.h"
#include "meter/device_state.h"
#include "meter/encodings.h"
#include "meter/ui/about_page.h"
#include "shell/main_window.h"
#include "shell/protocol_page.h"
#include "sim/demo.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

namespace zr::test
{

namespace
{

// Anchored at the start of a line; since each full pattern ends in $, a line with anything
// trailing counts as malformed.
const QString kTime = QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d{3} )");
const QRegularExpression kAddressSent(kTime + QStringLiteral(R"(Send [0-9A-F]{2}$)"));
// Each byte must be followed by a blank, so group 1 of "12:00:00.000 Send 04 02 AB CD " is "04 02
// AB CD ".
const QRegularExpression kFrameSent(kTime + QStringLiteral(R"(Send ((?:[0-9A-F]{2} )+)$)"));
const QRegularExpression kReceived(kTime + QStringLiteral(R"(Received: (?:[0-9A-F]{2} )+$)"));

} // namespace

QStringList LogLines(const shell::MainWindow& window)
{
    // SkipEmptyParts drops the empty piece that a trailing newline would leave.
    return window.Protocol()->Memo_Terminal->toPlainText().split(QLatin1Char('\n'),
                                                                 Qt::SkipEmptyParts);
}

QStringList SentFrames(const QStringList& log)
{
    QStringList frames;
    for (const QString& line : log) {
        const QRegularExpressionMatch match = kFrameSent.match(line);
        if (match.hasMatch())
            frames.append(match.captured(1).remove(QLatin1Char(' ')));
    }
    return frames;
}

QString MalformedLine(const QStringList& log)
{
    for (const QString& line : log) {
        // Returns the first line that matches none of the three forms; an empty result means every
        // line matched one.
        if (!kAddressSent.match(line).hasMatch() && !kFrameSent.match(line).hasMatch() &&
            !kReceived.match(line).hasMatch())
            return line;
    }
    return {};
}

int DemoTariffNow()
{
    // Sends the hex request 0402 with its CRC appended to a newly made demo meter. The low three
    // bits of answer byte 2, plus one, give a tariff from 1 to 8.
    const QByteArray clock =
        sim::MakeDemoMeter()->answer(frame::AppendCrc(QByteArray::fromHex("0402")));
    return (uint8_t(clock.at(2)) & 7) + 1;
}

void CheckDemoMeterShown(const shell::MainWindow& window, uint32_t number)
{
    const meter::AboutPage& tab = *window.About();
    const struct {
        QLineEdit* field;
        QString text;
    } fixed[] = {
        {tab.EditVersion, QStringLiteral("2.15")},
        {tab.EditNumber, QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'))},
        {tab.EditTest, QStringLiteral("Ok")},
        {tab.EditSummer, QStringLiteral("нет")},
        {tab.EditTariff, QString::number(DemoTariffNow())},
        {tab.EditDay, QStringLiteral("1")},
        {tab.EditHour, QStringLiteral("0")},
        {tab.EditNCorrect, QStringLiteral("3")},
        {tab.EditIntegra, QStringLiteral("30")},
        {tab.EditCheckSum, QString::number(sim::MakeDemoMeter()->scheduleChecksum())},
        {tab.EditDelta, QString()},
    };
    for (const auto& f : fixed)
        QCOMPARE(f.field->text(), f.text);
    QCOMPARE(tab.LabelType->text(), QStringLiteral("ЗуР347.01"));

    // The meter's clock started at the PC's.
    const QDateTime now = QDateTime::currentDateTime();
    // Yesterday is accepted as well, in case midnight passed between connecting and checking.
    QVERIFY2(tab.EditDate->text() == meter::FormatDate(now.date()) ||
                 tab.EditDate->text() == meter::FormatDate(now.date().addDays(-1)),
             qPrintable(tab.EditDate->text()));
    const QRegularExpressionMatch time =
        QRegularExpression(QStringLiteral(R"((\d{1,2}):(\d\d):(\d\d))"))
            .match(tab.EditTime->text());
    QVERIFY2(time.hasMatch(), qPrintable(tab.EditTime->text()));
    const QTime shown(time.captured(1).toInt(), time.captured(2).toInt(), time.captured(3).toInt());
    // Accepts a difference under 300 s; a difference above 86100 s is the same gap measured across
    // midnight.
    QVERIFY2(qAbs(shown.secsTo(now.time())) < 300 || qAbs(shown.secsTo(now.time())) > 86100,
             qPrintable(tab.EditTime->text()));
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^712д\.\d\d:\d\d:\d\d$)"))
                 .match(tab.EditWork->text())
                 .hasMatch(),
             qPrintable(tab.EditWork->text()));
    QVERIFY2(tab.EditPower->text().toUInt() > 0, qPrintable(tab.EditPower->text()));
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^\d+[.,]\d{3}$)"))
                 .match(tab.EditValue->text())
                 .hasMatch(),
             qPrintable(tab.EditValue->text()));
    QVERIFY(meter::ParseFixed(tab.EditValue->text()).value_or(0) > 0);

    // Indication mask 0x19.
    const bool ticked[] = {true, false, false, true, true};
    // Item i's check box must match ticked[i].
    for (int i = 0; i < 5; ++i)
        QCOMPARE(tab.CheckListIndi->item(i)->checkState() == Qt::Checked, ticked[i]);

    const QStringList ddm[] = {
        {"100234", "100235", "100236"},
        {"авто", "авто", "авто"},
        {"в норме", "ДДМ > ББ", ""},
    };
    // Data cells start at row 1 and column 1: the rows are numbers, mode and status, and the
    // columns are the three phases.
    for (int row = 0; row < 3; ++row)
        for (int phase = 0; phase < 3; ++phase)
            QCOMPARE(tab.GridDdm->item(row + 1, phase + 1)->text(), ddm[row][phase]);
    // Row 4 has text for the first two phases and none for the third.
    QVERIFY(!tab.GridDdm->item(4, 1)->text().isEmpty());
    QVERIFY(!tab.GridDdm->item(4, 2)->text().isEmpty());
    QVERIFY(tab.GridDdm->item(4, 3)->text().isEmpty());

    const meter::MeterState& values = window.Device()->values();
    QCOMPARE(values.deviceType, 34701);
    QCOMPARE(values.factoryNumber, number);
    QCOMPARE(values.timerFlags, uint8_t(0));
    QCOMPARE(values.ddmStatus, (std::array<uint8_t, 3>{0, 1, meter::kDdmNoSession}));
    // At least 712 days in seconds, to match the "712д." prefix that EditWork must show.
    QVERIFY(values.runningSeconds >= 712u * 86400);
    // The snapshot holds what the tab shows.
    QVERIFY(values.version && values.runningTime && values.checksum && values.clock);
    QCOMPARE(values.version->version, tab.EditVersion->text());
    QCOMPARE(values.version->type, tab.LabelType->text());
    QCOMPARE(values.runningTime->work, tab.EditWork->text());
    QCOMPARE(QString::number(values.runningTime->corrections), tab.EditNCorrect->text());
    QCOMPARE(QString::number(values.checksum->checksum), tab.EditCheckSum->text());
    QCOMPARE(values.factoryNumberText(), tab.EditNumber->text());
    QCOMPARE(values.currentTariffText(), tab.EditTariff->text());
}

} // namespace zr::test
