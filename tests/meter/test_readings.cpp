/*
 * Tests reading the meter's readings: ReadingsBatch's 65 requests, the decoding of each reading
 * answer into a tariff or phase grid cell, the per-column phase sums, peak power decoding,
 * read-progress marks and the billing-reading reset. reading() builds answers from a selector and
 * a value in the meter's float encoding, so the decoders run without a link. The last test runs
 * the whole batch against the simulated demonstration meter and checks every cell against that
 * meter's own state.
 */
#include "meter/readings.h"

#include "link/frame.h"
#include "link/function_code.h"
#include "meter/encodings.h"
#include "meter/read_mark.h"
#include "meter/write_opening.h"
#include "sim/demo.h"

#include "support/hex.h"
#include "support/response.h"

#include <QTest>

using namespace zr::meter;
using namespace zr::test;

namespace
{

// The payload is the selector byte, a zero byte and the 32-bit float encoding, wrapped as a
// ReadReading answer. The wrong-length test below shows that such an answer must have length 8.
QByteArray reading(int selector, double value)
{
    QByteArray p;
    p.append(char(selector));
    p.append('\0');
    AppendU32(p, EncodeMeterFloat(value));
    return Response(zr::link::ReadReading, p);
}

// The Russian locale gives the comma decimal separator expected in every cell text.
const QLocale kRussian(QLocale::Russian, QLocale::Russia);

} // namespace

Q_DECLARE_METATYPE(ReadingTarget)

class TestReadings : public QObject
{
    Q_OBJECT
private slots:
    // Phase by phase, now before the billing date, tariff 1 first; the peaks last.
    void batchOrder()
    {
        // frames() holds the request frames without a CRC; the full read below appends one before
        // the meter answers.
        const QList<QByteArray> batch = ReadingsBatch().frames();
        // The 64 reading requests carry selectors 0x00 to 0x3F in order, and the single peaks
        // request comes last.
        QCOMPARE(batch.size(), 65);
        QCOMPARE(batch[0], Hex("0F 03 00"));
        QCOMPARE(batch[7], Hex("0F 03 07"));
        QCOMPARE(batch[8], Hex("0F 03 08"));
        QCOMPARE(batch[16], Hex("0F 03 10"));
        QCOMPARE(batch[45], Hex("0F 03 2D"));
        QCOMPARE(batch[63], Hex("0F 03 3F"));
        // 0x2B is 43, the function of the peak answers that DecodePeaks takes below.
        QCOMPARE(batch[64], Hex("2B 02"));
    }

    void gridReading_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<ReadingTarget>("target");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        const auto row = [](const char* name, const QByteArray& frame, ReadingTarget target,
                            int column, int r, const char* text) {
            QTest::newRow(name) << frame << target << column << r << QString::fromUtf8(text);
        };
        // Selectors 0x00 to 0x07 fill column 1 (now) and 0x08 to 0x0F fill column 2 (billing
        // date), with the tariff as the row: 0x0B is tariff 4 in column 2. The text has three
        // decimals and no thousands separator.
        row("tariff 1 now", reading(0x00, 1234.5), ReadingTarget::Tariff, 1, 1, "1234,500");
        row("tariff 4 at the billing date", reading(0x0B, 2.25), ReadingTarget::Tariff, 2, 4,
            "2,250");
        row("tariff 8 now", reading(0x07, 0), ReadingTarget::Tariff, 1, 8, "0,000");
        // Phase readings fill columns 1 to 3 for now and 4 to 6 for the billing date, always in
        // row 1. For example, 0x13 is phase A now, 0x2D is phase B at the billing date in column
        // 5, and 0x3F is phase C in column 6.
        row("phase A now", reading(0x13, 1), ReadingTarget::Phase, 1, 1, "1,000");
        row("phase B, billing date, tariff 6", reading(0x2D, 7), ReadingTarget::Phase, 5, 1,
            "7,000");
        row("phase C at the billing date", reading(0x3F, 3), ReadingTarget::Phase, 6, 1, "3,000");
        // Beyond the batch's selectors no cell is named: the column would lie past the grid.
        row("selector 64", reading(0x40, 3), ReadingTarget::None, 0, 0, "");
        row("selector 255", reading(0xFF, 3), ReadingTarget::None, 0, 0, "");
    }

    void gridReading()
    {
        QFETCH(QByteArray, frame);
        QFETCH(ReadingTarget, target);
        const GridReading r = DecodeGridReading(frame, kRussian);
        // Out-of-range selectors also decode as ok(), so every row passes this check; only target,
        // column and row tell them apart.
        QVERIFY(r.ok());
        QCOMPARE(r.target, target);
        QTEST(r.column, "column");
        QTEST(r.row, "row");
        QTEST(r.text, "text");
    }

    void shortReadingIsAnError()
    {
        // Length 8 is declared but only three payload bytes come: a truncated answer is an error,
        // not a skipped one, and names no cell.
        const GridReading r = DecodeGridReading(ResponseWithLength(15, 8, Hex("0B 00 00")));
        QVERIFY(!r.ok());
        QCOMPARE(r.target, ReadingTarget::None);
    }

    // An answer of another length fills no cell and says so in the traffic log.
    void wrongLengthIsLogged()
    {
        const GridReading r = DecodeGridReading(ResponseWithLength(15, 3, Hex("05")));
        QCOMPARE(r.target, ReadingTarget::None);
        QCOMPARE(r.error, QStringLiteral("Отклик на функцию 15 (%1) длиной 3 вместо 8 пропущен")
                              .arg(zr::frame::FunctionName(15)));
        // Peak answers have length 16. One declaring 2 shows nothing, and its error gives both
        // lengths.
        const PeaksInfo p = DecodePeaks(ResponseWithLength(43, 2, {}));
        QVERIFY(!p.shown);
        QVERIFY2(p.error.contains(QStringLiteral("длиной 2 вместо 16 пропущен")),
                 qPrintable(p.error));
        // The decoder of the batch hands the text to the link, which logs it; nothing is taken.
        int taken = 0;
        const zr::link::Batch batch = ReadingsBatch([&](const GridReading&) { ++taken; });
        // requests[0] is the selector-0 reading; its decoder returns the same text
        // DecodeGridReading produced, and the callback is not reached.
        QCOMPARE(batch.requests[0].decoder(ResponseWithLength(15, 3, Hex("05"))), r.error);
        QCOMPARE(taken, 0);
    }

    // A phase's sum is a total only when all eight tariffs of it came.
    void phaseSumCompleteWithEveryTariff()
    {
        PhaseSums sums;
        for (int t = 0; t < 7; ++t) {
            // Column 2 is phase B now, fed by selectors 0x20 to 0x27; seven of them are not
            // enough.
            sums.add(DecodeGridReading(reading(0x20 + t, 1)));
            QVERIFY(!sums.complete(2));
        }
        sums.add(DecodeGridReading(reading(0x20, 1))); // the same tariff twice counts once
        QVERIFY(!sums.complete(2));
        sums.add(DecodeGridReading(reading(0x27, 1)));
        QVERIFY(sums.complete(2));
        // Completeness is kept per column; column 1 received nothing.
        QVERIFY(!sums.complete(1));
        // clear() forgets which tariffs came, so column 2 is incomplete again.
        sums.clear();
        QVERIFY(!sums.complete(2));
    }

    void readMarks()
    {
        using zr::meter::ReadEnd;
        using zr::meter::ReadMarkText;
        // A complete read shows no mark at all.
        QCOMPARE(ReadMarkText(1600, 1600, ReadEnd::Complete), QString());
        QCOMPARE(ReadMarkText(99, 1600, ReadEnd::Failed),
                 QStringLiteral("Прочитано 99 из 1600 записей: чтение прервано, см. Протокол"));
        QCOMPARE(ReadMarkText(812, 1600, ReadEnd::Stopped),
                 QStringLiteral("Прочитано 812 из 1600 записей: чтение остановлено"));
        QCOMPARE(ReadMarkText(0, 48, ReadEnd::Cut),
                 QStringLiteral("Прочитано 0 из 48 записей: чтение прервано, связь разорвана"));
        // The count word follows Russian plural rules: 21 takes "записи", while 11, like 1600 and
        // 48, takes "записей".
        QVERIFY(ReadMarkText(3, 21, ReadEnd::Failed).contains(QStringLiteral("из 21 записи:")));
        QVERIFY(ReadMarkText(3, 11, ReadEnd::Failed).contains(QStringLiteral("из 11 записей:")));
        QCOMPARE(zr::meter::ReadProgressText(812, 1600), QStringLiteral("Запись 812 из 1600"));
    }

    // The eight tariffs of a phase arrive one after another into the same cell.
    void phaseSumsOverTheTariffs()
    {
        PhaseSums sums;
        QString text;
        for (int t = 0; t < 8; ++t)
            text = sums.add(DecodeGridReading(reading(0x10 + t, 1.5)), kRussian);
        QCOMPARE(text, QStringLiteral("12,000"));
        QCOMPARE(sums.sum(1), 12.0);
        QVERIFY(sums.filled(1));
        QVERIFY(!sums.filled(4));
        // A tariff reading and an error result add nothing.
        QCOMPARE(sums.add(DecodeGridReading(reading(0x03, 5))), QString());
        QCOMPARE(sums.add(DecodeGridReading(ResponseWithLength(15, 8, Hex("13")))), QString());
        QCOMPARE(sums.sum(1), 12.0);
        // A second read starts from cleared cells.
        sums.clear();
        QVERIFY(!sums.filled(1));
        // 0x17 is phase A now, tariff 8. After clear() column 1 restarts from 2 instead of
        // reaching 14.
        QCOMPARE(sums.add(DecodeGridReading(reading(0x17, 2)), kRussian), QStringLiteral("2,000"));
    }

    // Adding to the text shown would round at every tariff: eight readings of 0.0004 would
    // stay at 0,000. The sum is rounded once.
    void phaseSumRoundedOnce()
    {
        PhaseSums sums;
        QString text;
        for (int t = 0; t < 8; ++t)
            text = sums.add(DecodeGridReading(reading(0x38 + t, 0.0004)), kRussian);
        QCOMPARE(text, QStringLiteral("0,003"));
    }

    void peaks_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("peak");
        QTest::addColumn<QDateTime>("peakTime");
        QTest::addColumn<QString>("billingPeak");
        QTest::addColumn<QDateTime>("billingTime");
        // Both rows expect times counted in seconds from 2000-01-01 00:00 UTC.
        const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
        // Fourteen payload bytes, read little-endian. 10 0E 00 00 is 3600 s and 58 1B 00 is 7000
        // for the peak. For the billing peak, 3C 00 00 00 is 60 s and FF FF FF is 16777215.
        QTest::newRow("both peaks")
            << Response(43, Hex("10 0E 00 00 58 1B 00 3C 00 00 00 FF FF FF")) << true << "7000"
            << epoch.addSecs(3600) << "16777215" << epoch.addSecs(60);
        // All-zero bytes still count as shown: both values are 0 and both times fall on the epoch.
        QTest::newRow("zero timestamps show the epoch")
            << Response(43, QByteArray(14, '\0')) << true << "0" << epoch << "0" << epoch;
    }

    void peaks()
    {
        QFETCH(QByteArray, frame);
        const PeaksInfo p = DecodePeaks(frame, kRussian);
        QVERIFY(p.ok());
        QTEST(p.shown, "shown");
        QTEST(p.peakText, "peak");
        QTEST(p.peakTime, "peakTime");
        QTEST(p.billingPeakText, "billingPeak");
        QTEST(p.billingPeakTime, "billingTime");
        if (p.shown) {
            // The time text is FormatDateTime of the decoded time in the same locale.
            QCOMPARE(p.peakTimeText, FormatDateTime(p.peakTime, kRussian));
            QVERIFY(p.peakTimeText.contains(QStringLiteral("01.01.2000")));
        }
        // Length 16 declared with two payload bytes is truncated, so ok() is false.
        QVERIFY(!DecodePeaks(ResponseWithLength(43, 16, Hex("00 00"))).ok());
    }

    void resetBillingReadings()
    {
        // The reset is the write opening followed by the single frame 24 02.
        QCOMPARE(ResetBillingReadingsBatch().frames(), WriteBatchOpening().frames()
                                                           << Hex("24 02"));
        QCOMPARE(ResetBillingReadingsLogText(), QStringLiteral("Сброс показаний на РЧД"));
    }

    // A full read of the demonstration meter fills every cell with the meter's values.
    void fullReadOfTheSimulatedMeter()
    {
        // EncodeMeterTimestamp returns an optional; it is dereferenced because this moment lies
        // within the meter's range.
        const uint32_t clock =
            *EncodeMeterTimestamp(QDateTime(QDate(2026, 3, 5), QTime(14, 10), Qt::UTC));
        // The second argument is the meter's time source, held at 0 here.
        auto meter = zr::sim::MakeDemoMeter(clock, [] { return qint64(0); });
        const zr::sim::MeterState& s = meter->state();

        // Indexed [column][row] with 1-based values, so column 0 and row 0 stay unused.
        QString tariffCells[3][9];
        PhaseSums sums;
        PeaksInfo peaks;
        for (const QByteArray& request : ReadingsBatch().frames()) {
            // The simulated meter takes whole frames, so each request gets its CRC here.
            const QByteArray answer = meter->answer(zr::frame::AppendCrc(request));
            // The peaks request is the one whose first byte is ReadPeaks; every other answer must
            // be a grid reading with a target.
            if (request[0] == char(zr::link::ReadPeaks)) {
                peaks = DecodePeaks(answer, kRussian);
                continue;
            }
            const GridReading r = DecodeGridReading(answer, kRussian);
            QVERIFY(r.ok());
            QVERIFY(r.target != ReadingTarget::None);
            if (r.target == ReadingTarget::Tariff)
                tariffCells[r.column][r.row] = r.text;
            else
                sums.add(r, kRussian);
        }
        for (int t = 0; t < 8; ++t) {
            for (int billing = 0; billing < 2; ++billing) {
                const auto& table = billing ? s.billingEnergy : s.energy;
                // A tariff cell holds that tariff summed over the three phases. The 0.002
                // tolerance covers a text rounded to three decimals.
                const double expected = table[0][t] + table[1][t] + table[2][t];
                const std::optional<double> shown =
                    ParseFixed(tariffCells[billing + 1][t + 1], kRussian);
                QVERIFY(shown);
                QVERIFY2(qAbs(*shown - expected) < 0.002,
                         qPrintable(tariffCells[billing + 1][t + 1]));
            }
        }
        // Columns 1 to 3 are phases A to C now and 4 to 6 the same phases at the billing date.
        // Each is the sum over all eight tariffs of one phase, so the tolerance is wider.
        for (int column = 1; column <= 6; ++column) {
            const auto& table = column > 3 ? s.billingEnergy : s.energy;
            double expected = 0;
            for (double v : table[size_t((column - 1) % 3)])
                expected += v;
            QVERIFY(sums.filled(column));
            QVERIFY(qAbs(sums.sum(column) - expected) < 0.01);
        }
        QVERIFY(peaks.ok() && peaks.shown);
        // Peaks compare exactly, both the raw watts and the decoded times.
        QCOMPARE(peaks.peakWatts, s.peak.watts);
        QCOMPARE(peaks.peakTime, DecodeMeterTimestamp(s.peak.time));
        QCOMPARE(peaks.billingPeakWatts, s.billingPeak.watts);
        QCOMPARE(peaks.billingPeakTime, DecodeMeterTimestamp(s.billingPeak.time));
    }
};

QTEST_GUILESS_MAIN(TestReadings)
#include "test_readings.moc"
