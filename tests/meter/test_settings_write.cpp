/*
 * Tests BuildSettingsBatch and its helpers: the frames a set of ticked settings produces behind
 * the fixed opening, the inputs refused before any frame is queued, how a typed DDM mode text maps
 * to a list index, and what each write's acknowledgement logs and hands back. It also tests how
 * the clock to write is moved forward from the moment the pickers were read. Each data row starts
 * from Base() and applies an Edit lambda, so it states only what it changes. The clock request
 * builds its payload only when sent, and each decoder acknowledges with the input as it stood when
 * the batch was built.
 */
#include "meter/settings_write.h"

#include "link/frame.h"
#include "link/function_code.h"

#include "support/hex.h"

#include <QTest>
#include <functional>
#include <optional>

using namespace zr::meter;
using zr::test::FramesText;
using Edit = std::function<void(SettingsWriteInput&)>;
// Registers the editing lambda type as a QTest data column.
Q_DECLARE_METATYPE(Edit)

namespace
{

// The opening frames of every accepted batch; batch() appends a row's frames behind them with " |
// ".
const QString kOpening = QStringLiteral("01 02 | 11 02 | 14 08 00 00 00 00 00 00");

// Nothing ticked, the meter reports number 0 and the number field is empty.
SettingsWriteInput Base()
{
    SettingsWriteInput in;
    in.writeClock = false;
    in.date = QDate(2000, 1, 1);
    in.time = QTime(0, 0);
    // A reported number of "0" lets a factory number be written; rows change it to block that.
    in.reportedNumber = QStringLiteral("0");
    return in;
}

SettingsWriteInput Edited(const Edit& edit)
{
    // Every row is Base() plus its own edit.
    SettingsWriteInput in = Base();
    edit(in);
    return in;
}

} // namespace

class TestSettingsWrite : public QObject
{
    Q_OBJECT

private slots:
    void batch_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("after"); // the frames behind the opening requests
        const auto row = [](const char* name, Edit edit, const char* after) {
            QTest::newRow(name) << edit << QString::fromLatin1(after);
        };
        row(
            "nothing ticked", [](SettingsWriteInput&) {}, "");
        // On 2000-01-01 00:00 the four time bytes are all zero; the payload's first byte is 80
        // with daylight saving and 00 without.
        row(
            "clock with daylight saving, nothing added",
            [](SettingsWriteInput& in) {
                in.writeClock = true;
                in.daylightSaving = true;
            },
            "05 07 80 00 00 00 00");
        // 57.5 s rounds to the nearest second, 58, which is 0x3A.
        row(
            "clock without daylight saving, to the nearest second",
            [](SettingsWriteInput& in) {
                in.writeClock = true;
                in.time = QTime(0, 0, 57, 500);
            },
            "05 07 00 3A 00 00 00");
        // The password goes out as six zero bytes, which the link fills in.
        row(
            "new password, filled in by the link",
            [](SettingsWriteInput& in) {
                in.writePassword = true;
                in.newPassword = QStringLiteral("секрет");
            },
            "15 08 00 00 00 00 00 00");
        // 120034 is 0x01D4E2, sent as E2 D4 01. The PLC write follows with group (120034 / 100) %
        // 100 = 0, sent as 100 (0x64), and address 120034 % 100 = 34 (0x22).
        row(
            "number with group 0 sent as 100",
            [](SettingsWriteInput& in) { in.factoryNumber = 120034; },
            "02 05 E2 D4 01 | 0B 04 64 22");
        // 130000 gives 0 for both group and address, so both go out as 100 (0x64).
        row(
            "number with group and address 0",
            [](SettingsWriteInput& in) { in.factoryNumber = 130000; },
            "02 05 D0 FB 01 | 0B 04 64 64");
        // 120134 gives group 1 and address 34, written as they are.
        row(
            "number with group 1", [](SettingsWriteInput& in) { in.factoryNumber = 120134; },
            "02 05 46 D5 01 | 0B 04 01 22");
        // Number 0 writes neither the number nor the PLC address.
        row(
            "number 0", [](SettingsWriteInput& in) { in.factoryNumber = 0; }, "");
        // The number is written only while the meter reports 0. Both "000007" and an unread, empty
        // number stop both frames.
        row(
            "meter already numbered",
            [](SettingsWriteInput& in) {
                in.factoryNumber = 120034;
                in.reportedNumber = QStringLiteral("000007");
            },
            "");
        row(
            "number not read yet",
            [](SettingsWriteInput& in) {
                in.factoryNumber = 120034;
                in.reportedNumber.clear();
            },
            "");
        // BCD with the hour first: 9 becomes 09 and 25 becomes 25.
        row(
            "billing day and hour in BCD",
            [](SettingsWriteInput& in) {
                in.writeBilling = true;
                in.billingDay = 25;
                in.billingHour = 9;
            },
            "23 04 09 25");
        // Item i sets bit i, so items 0, 3 and 4 give 1 + 8 + 16 = 0x19.
        row(
            "indication mask",
            [](SettingsWriteInput& in) {
                in.writeIndication = true;
                in.indication = {true, false, false, true, true};
            },
            "0E 03 19");
        // 30 minutes goes out as 29, 0x1D.
        row(
            "integration time minus 1",
            [](SettingsWriteInput& in) {
                in.writeIntegration = true;
                in.integrationMinutes = 30;
            },
            "1F 03 1D");
        // Three 3-byte little-endian numbers, then the mode byte: 1 is 01 00 00, 256 is 00 01 00,
        // 16777215 is FF FF FF, and automatic is 00.
        row(
            "ddm automatic",
            [](SettingsWriteInput& in) {
                in.writeDdm = true;
                in.ddmNumbers = {1, 256, 16777215};
            },
            "2D 0C 01 00 00 00 01 00 FF FF FF 00");
        // Mode index 8 goes out as 08, after the numbers left at 0.
        row(
            "ddm tariff 8",
            [](SettingsWriteInput& in) {
                in.writeDdm = true;
                in.ddmModeIndex = 8;
            },
            "2D 0C 00 00 00 00 00 00 00 00 00 08");
        row(
            "schedule reset", [](SettingsWriteInput& in) { in.resetSchedule = true; }, "09 02");
        // Address 255 and baud index 3 each go out as one byte.
        row(
            "link parameters",
            [](SettingsWriteInput& in) {
                in.writeLink = true;
                in.newAddress = 255;
                in.newBaudIndex = 3;
            },
            "03 04 FF 03");
        // The order is clock, password, number, PLC address, billing, indication, integration,
        // DDM, schedule reset, then link. Defaults fill the rest: billing day 1 and hour 0 as 00
        // 01, integration 1 as 00, baud index 0.
        row(
            "everything, link parameters last",
            [](SettingsWriteInput& in) {
                in.writeLink = in.writeClock = in.writeBilling = in.writeIndication = true;
                in.writeIntegration = in.writePassword = in.writeDdm = in.resetSchedule = true;
                in.factoryNumber = 120034;
                in.newAddress = 34;
            },
            "05 07 00 00 00 00 00 | 15 08 00 00 00 00 00 00 | 02 05 E2 D4 01 | 0B 04 64 22 | "
            "23 04 00 01 | 0E 03 00 | 1F 03 00 | 2D 0C 00 00 00 00 00 00 00 00 00 00 | 09 02 | "
            "03 04 22 00");
    }

    void batch()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, after);
        const zr::link::Batch batch = BuildSettingsBatch(Edited(edit));
        QVERIFY2(batch.ok(), qPrintable(batch.refusal));
        // A batch with nothing ticked holds only the opening, with no trailing separator.
        QCOMPARE(FramesText(batch.frames()), after.isEmpty() ? kOpening : kOpening + " | " + after);
    }

    void refusals_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("message"); // a part of the refusal; empty: accepted
        const auto row = [](const char* name, Edit edit, const QString& message) {
            QTest::newRow(name) << edit << message;
        };
        const QString clock = QStringLiteral("Время счетчика");
        // The clock is accepted from 2000-01-01 00:00:00 up to 2136-02-07 06:28:15, 2^32 − 1
        // seconds later. The second after that is refused, as the next rows show.
        row(
            "clock before 2000",
            [](SettingsWriteInput& in) {
                in.writeClock = true;
                in.date = QDate(1999, 12, 31);
                in.time = QTime(23, 59, 59);
            },
            clock);
        row(
            "clock past the counter",
            [](SettingsWriteInput& in) {
                in.writeClock = true;
                in.date = QDate(2136, 2, 7);
                in.time = QTime(6, 28, 16);
            },
            clock);
        row(
            "last clock value",
            [](SettingsWriteInput& in) {
                in.writeClock = true;
                in.date = QDate(2136, 2, 7);
                in.time = QTime(6, 28, 15);
            },
            QString());
        // An invalid date is refused like one out of range.
        row(
            "no date",
            [](SettingsWriteInput& in) {
                in.writeClock = true;
                in.date = QDate();
            },
            clock);
        // At most six characters are accepted.
        row(
            "password of 7 characters",
            [](SettingsWriteInput& in) {
                in.writePassword = true;
                in.newPassword = QStringLiteral("1234567");
            },
            QStringLiteral("6 символов"));
        // A character outside the code page is quoted in the refusal between « and ».
        row(
            "password outside the code page",
            [](SettingsWriteInput& in) {
                in.writePassword = true;
                in.newPassword = QStringLiteral("ab密");
            },
            QStringLiteral("«密»"));
        // A literal '?' is accepted, along with Ё and №.
        row(
            "password with a question mark",
            [](SettingsWriteInput& in) {
                in.writePassword = true;
                in.newPassword = QStringLiteral("Ё?№");
            },
            QString());
        // Seven digits are refused only when the number would be written; with the meter reporting
        // "000001" the number is not checked.
        row(
            "number of 7 digits", [](SettingsWriteInput& in) { in.factoryNumber = 1000000; },
            QStringLiteral("6 цифр"));
        row(
            "number of 7 digits, not written",
            [](SettingsWriteInput& in) {
                in.factoryNumber = 1000000;
                in.reportedNumber = QStringLiteral("000001");
            },
            QString());
        row(
            "billing day 0",
            [](SettingsWriteInput& in) {
                in.writeBilling = true;
                in.billingDay = 0;
            },
            QStringLiteral("Расчетный день"));
        row(
            "billing hour 24",
            [](SettingsWriteInput& in) {
                in.writeBilling = true;
                in.billingHour = 24;
            },
            QStringLiteral("Расчетный час"));
        row(
            "integration 61",
            [](SettingsWriteInput& in) {
                in.writeIntegration = true;
                in.integrationMinutes = 61;
            },
            QStringLiteral("от 1 до 60"));
        // Fields not ticked are never validated, so even 0 minutes passes.
        row(
            "integration 0 unticked", [](SettingsWriteInput& in) { in.integrationMinutes = 0; },
            QString());
        // DDM numbers must lie in 0 to 16777215, whichever way they break the range, and the
        // refusal quotes that limit.
        row(
            "ddm number above 24 bits",
            [](SettingsWriteInput& in) {
                in.writeDdm = true;
                in.ddmNumbers[2] = 16777216;
            },
            QStringLiteral("16777215"));
        row(
            "ddm number negative",
            [](SettingsWriteInput& in) {
                in.writeDdm = true;
                in.ddmNumbers[0] = -1;
            },
            QStringLiteral("16777215"));
        // A typed mode matching no item is refused and quoted trimmed, as «9».
        row(
            "ddm mode typed, matching no item",
            [](SettingsWriteInput& in) {
                in.writeDdm = true;
                in.ddmModeIndex = -1;
                in.ddmModeText = QStringLiteral(" 9 ");
            },
            QStringLiteral("Режим тарификации ДДМ «9» не из списка"));
        row(
            "ddm mode typed, not written",
            [](SettingsWriteInput& in) {
                in.ddmModeIndex = -1;
                in.ddmModeText = QStringLiteral("9");
            },
            QString());
        // A character outside the BMP is quoted whole, not as half of its UTF-16 pair.
        row(
            "password outside the BMP, shown whole",
            [](SettingsWriteInput& in) {
                in.writePassword = true;
                in.newPassword = QStringLiteral("a\U0001F600b");
            },
            QStringLiteral("«\U0001F600»"));
        row(
            "address 256",
            [](SettingsWriteInput& in) {
                in.writeLink = true;
                in.newAddress = 256;
            },
            QStringLiteral("адрес"));
        row(
            "no speed selected",
            [](SettingsWriteInput& in) {
                in.writeLink = true;
                // Index -1 means no speed is chosen, which is refused only because the link write
                // is ticked.
                in.newBaudIndex = -1;
            },
            QStringLiteral("скорость"));
    }

    // A refusal comes before anything is queued: no frames, not even the opening.
    void refusals()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, message);
        const zr::link::Batch batch = BuildSettingsBatch(Edited(edit));
        if (message.isEmpty()) {
            QVERIFY2(batch.ok(), qPrintable(batch.refusal));
            return;
        }
        QVERIFY(!batch.ok());
        QVERIFY(batch.requests.isEmpty());
        QVERIFY2(batch.refusal.contains(message), qPrintable(batch.refusal));
    }

    // What a typed ComboTarifDDM text selects: the list's items, with or without blanks.
    void ddmModeOfATypedText()
    {
        // "авто", in any case and with blanks, selects 0; the digits 1 to 8 select themselves. A
        // leading zero, 0, 9, a trailing dot, empty text or other words select -1.
        const struct {
            const char* text;
            int index;
        } cases[] = {{"авто", 0}, {" АВТО ", 0}, {"  1", 1}, {"8", 8}, {" 3 ", 3},     {"9", -1},
                     {"0", -1},   {"03", -1},    {"3.", -1}, {"", -1}, {"тариф 2", -1}};
        for (const auto& c : cases)
            QVERIFY2(DdmModeIndexOf(QString::fromUtf8(c.text)) == c.index, c.text);
    }

    void acknowledgements_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<QString>("log");
        using namespace zr::link;
        // Each function code's acknowledgement logs its own values from the input set below.
        QTest::newRow("number") << int(WriteNumber) << QStringLiteral("Номер=120034");
        QTest::newRow("link") << int(WriteLinkParameters)
                              << QStringLiteral("Адрес=34 Скорость=19200");
        // With no clockWritten, the log uses the pickers' date and time and the daylight-saving
        // wording.
        QTest::newRow("clock, the pickers' while none was sent")
            << int(WriteClock)
            << QStringLiteral("Время=05.03.2026 14:07:09 Автопереход на летнее время");
        // Each indication item name is followed by a blank, the last one too.
        QTest::newRow("indication")
            << int(WriteIndication)
            << QStringLiteral("Режим индикации=Суммарное потребление Мощность "
                              "Автопереключение индикации ");
        // The password is logged as typed.
        QTest::newRow("password") << int(WritePassword) << QStringLiteral("Пароль=секрет");
        QTest::newRow("integration")
            << int(WriteIntegrationTime)
            << QStringLiteral("Время интегрирования детектора пиковой можщности=30");
        QTest::newRow("billing") << int(WriteBillingDay)
                                 << QStringLiteral("Расчетный день=25 Расчетный час=9");
        // The mode part uses ddmModeText as it stands, blanks included.
        QTest::newRow("ddm") << int(WriteDdmNumbers)
                             << QStringLiteral("ДДМ=1,256,65536 Режим тарификации=  8");
        // The schedule reset acknowledges with an empty log text.
        QTest::newRow("schedule reset, not logged") << int(WriteSchedule) << QString();
        QTest::newRow("plc group and address of the number")
            << int(WritePlcAddress) << QStringLiteral("Plc-группа=100, Plc-адрес=34");
    }

    void acknowledgements()
    {
        QFETCH(int, function);
        QFETCH(QString, log);
        SettingsWriteInput in = Base();
        in.date = QDate(2026, 3, 5);
        in.time = QTime(14, 7, 9);
        in.daylightSaving = true;
        in.factoryNumber = 120034;
        in.newAddress = 34;
        in.newBaudIndex = 2;
        in.indication = {true, false, false, true, true};
        in.newPassword = QStringLiteral("секрет");
        in.integrationMinutes = 30;
        in.billingDay = 25;
        in.billingHour = 9;
        in.ddmNumbers = {1, 256, 65536};
        in.ddmModeIndex = 8;
        in.ddmModeText = QStringLiteral("  8");
        const SettingsAcknowledgement ack =
            AcknowledgeSettingsWrite(uint8_t(function), in, QLocale(QLocale::Russian));
        QCOMPARE(ack.logText, log);
        // newAddress comes only with the link write, and newAccessPassword only with the password
        // write.
        QCOMPARE(ack.newAddress.has_value(), function == zr::link::WriteLinkParameters);
        QCOMPARE(ack.newAccessPassword.has_value(), function == zr::link::WritePassword);
        if (ack.newAddress) {
            QCOMPARE(*ack.newAddress, 34);
            // Baud index 2 comes with the address; the log shows it as 19200.
            QCOMPARE(ack.newBaudIndex.value_or(-1), 2);
        }
        if (ack.newAccessPassword)
            QCOMPARE(*ack.newAccessPassword, QStringLiteral("секрет"));
    }

    void clockToWrite_data()
    {
        QTest::addColumn<bool>("follows");
        QTest::addColumn<QDateTime>("picked");
        QTest::addColumn<QDateTime>("pickedAt");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("written");
        const QDateTime at(QDate(2026, 3, 5), QTime(14, 7, 9));
        const QDateTime typed(QDate(2020, 1, 1), QTime(8, 0));
        // When following the computer, the result is now rounded to the nearest second: 81.4 s
        // after picking gives +81 and 81.6 s gives +82.
        QTest::newRow("the computer's clock at sending")
            << true << at << at << at.addMSecs(81400) << at.addSecs(81);
        QTest::newRow("the computer's clock, nearest second up")
            << true << at << at << at.addMSecs(81600) << at.addSecs(82);
        // A typed time moves forward by the time since picking, rounded: 85.7 s gives +86.
        QTest::newRow("typed time advanced by the wait")
            << false << typed << at << at.addMSecs(85700) << typed.addSecs(86);
        // 23:59:59 plus 2 s carries into the next day and year.
        QTest::newRow("typed time across midnight")
            << false << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)) << at << at.addSecs(2)
            << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 1));
        // With no pickedAt, or with now earlier than pickedAt, the typed time is written
        // unchanged.
        QTest::newRow("no time of reading: not advanced")
            << false << typed << QDateTime() << at << typed;
        QTest::newRow("computer's clock set back meanwhile: not advanced")
            << false << typed << at << at.addSecs(-60) << typed;
    }

    void clockToWrite()
    {
        QFETCH(bool, follows);
        QFETCH(QDateTime, picked);
        QFETCH(QDateTime, pickedAt);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, written);
        SettingsWriteInput in = Base();
        in.clockFollowsComputer = follows;
        in.date = picked.date();
        in.time = picked.time();
        in.pickedAt = pickedAt;
        const QDateTime clock = ClockToWrite(in, now);
        QCOMPARE(clock.date(), written.date());
        QCOMPARE(clock.time(), written.time());
    }

    // The clock's payload is made when its request goes on the line, and the acknowledgement
    // tells (and logs) that clock, not the one the pickers showed when F12 was pressed.
    void clockMadeWhenSent()
    {
        SettingsWriteInput in = Base();
        in.writeClock = true;
        in.date = QDate(2026, 3, 5);
        in.time = QTime(14, 7, 9);
        in.pickedAt = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
        QDateTime now = in.pickedAt;
        std::optional<SettingsAcknowledgement> ack;
        zr::link::Batch batch = BuildSettingsBatch(
            in, [&ack](const SettingsAcknowledgement& a) { ack = a; }, [&now] { return now; });
        // requests[3] is the clock, right after the three opening frames.
        const zr::link::Request& clock = batch.requests[3];
        // A compose function means the payload is made when the request goes out, not when the
        // batch is built.
        QVERIFY(clock.compose);
        now = now.addSecs(79); // the write waited behind a read
        // 79 s after picking: 14:07:09 + 79 s = 14:08:28, which is 826034908 s after 2000-01-01,
        // or 0x313C4ADC. It is sent as DC 4A 3C 31 after the 00 of no daylight saving.
        QCOMPARE(FramesText({clock.compose()}), QStringLiteral("05 07 00 DC 4A 3C 31"));
        now = now.addSecs(5); // the answer comes later still
        // The two-byte answer 05 02 is accepted, and its decoder delivers the acknowledgement.
        QCOMPARE(clock.decoder(zr::frame::AppendCrc(zr::test::Hex("0502"))), QString());
        QVERIFY(ack && ack->clockWritten);
        QCOMPARE(ack->clockWritten->clock.time(), QTime(14, 8, 28));
        // sentAt is when compose ran, not when the answer came 5 s later.
        QCOMPARE(ack->clockWritten->sentAt, in.pickedAt.addSecs(79));
        // With clockWritten set, the log gives the clock sent; Base has no daylight saving, so the
        // wording is "Нет автоперехода".
        QCOMPARE(AcknowledgeSettingsWrite(
                     zr::link::WriteClock,
                     [&] {
                         SettingsWriteInput w = in;
                         w.clockWritten = ack->clockWritten;
                         return w;
                     }(),
                     QLocale(QLocale::Russian))
                     .logText,
                 QStringLiteral("Время=05.03.2026 14:08:28 Нет автоперехода на летнее время"));
    }

    // Each write of a batch carries its acknowledgement, with the values the batch was built
    // from; the opening and the schedule reset tell nothing.
    void batchAcknowledgesEachWrite()
    {
        SettingsWriteInput in = Base();
        in.writeClock = false;
        in.writeBilling = true;
        in.billingDay = 25;
        in.billingHour = 9;
        in.resetSchedule = true;
        in.writeLink = true;
        in.newAddress = 34;
        in.newBaudIndex = 2;
        QStringList logged;
        QList<int> switched;
        // The callback collects log lines and address switches from every decoder that reports.
        zr::link::Batch batch = BuildSettingsBatch(in, [&](const SettingsAcknowledgement& ack) {
            if (!ack.logText.isEmpty())
                logged << ack.logText;
            if (ack.newAddress)
                switched << *ack.newAddress;
        });
        // The batch was built from a copy: the frames below still carry day 25.
        in.billingDay = 1; // the controls moved on
        // The link parameters still come last: address 34 as 22 and baud index 2 as 02.
        QCOMPARE(FramesText(batch.frames()), kOpening + " | 23 04 09 25 | 09 02 | 03 04 22 02");
        int checkedOnly = 0;
        for (const zr::link::Request& request : batch.requests) {
            if (!request.decoder) {
                ++checkedOnly;
                continue;
            }
            // Each decoder gets an answer of its request's first byte and length 2 with a CRC, and
            // reports nothing wrong.
            QCOMPARE(request.decoder(zr::frame::AppendCrc(request.frame.left(1) + '\x02')),
                     QString());
        }
        // The two snapshot reads, the password and the schedule reset.
        QCOMPARE(checkedOnly, 4);
        // The first two opening requests refresh the snapshot and have no decoder.
        QCOMPARE(batch.requests[0].refreshesSnapshot, true);
        QCOMPARE(batch.requests[1].refreshesSnapshot, true);
        // Only billing and link log anything; the schedule reset has no decoder.
        QCOMPARE(logged,
                 QStringList({"Расчетный день=25 Расчетный час=9", "Адрес=34 Скорость=19200"}));
        // Only the link write switches the address.
        QCOMPARE(switched, QList<int>{34});
    }
};

QTEST_GUILESS_MAIN(TestSettingsWrite)
#include "test_settings_write.moc"
