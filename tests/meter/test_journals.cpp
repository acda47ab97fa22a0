/*
 * Qt Test cases for the meter's journals: the request batches for the yearly, event and half-hour
 * journals, the decoders that turn each response frame into formatted cells, and the report tables
 * built from decoded records. Local helpers build response payloads field by field, so each case
 * can set one field and check the cell it becomes under the Russian locale. The insertion helper
 * is checked against a stable sort. The last three cases send every request of a batch, with its
 * CRC appended, to the demonstration meter and decode its answers.
 */
#include "meter/event_journal.h"
#include "meter/half_hours.h"
#include "meter/tables.h"
#include "meter/year_journal.h"

#include "link/frame.h"
#include "link/function_code.h"
#include "meter/encodings.h"
#include "sim/demo.h"

#include "support/hex.h"
#include "support/response.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <random>

using namespace zr::meter;
using namespace zr::test;

namespace
{

// Each integer helper returns exactly what AppendU16, AppendU24 or AppendU32 writes, so test
// payloads use the same byte order the decoders read.
QByteArray u16(uint32_t v)
{
    QByteArray out;
    AppendU16(out, v);
    return out;
}
QByteArray u24(uint32_t v)
{
    QByteArray out;
    AppendU24(out, v);
    return out;
}
QByteArray u32(uint32_t v)
{
    QByteArray out;
    AppendU32(out, v);
    return out;
}
QByteArray real(double v)
{
    return u32(EncodeMeterFloat(v));
}
QDateTime at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}
// The optional from EncodeMeterTimestamp is dereferenced unchecked, so only times the encoder
// accepts may be passed.
uint32_t stamp(const QDateTime& t)
{
    return *EncodeMeterTimestamp(t);
}

// A yearly-journal record of month m, year byte y: tariff t reads t + 0.5.
QByteArray monthRecord(int m, int y, uint32_t peakTime, uint32_t peakWatts, uint32_t running)
{
    QByteArray p;
    p.append(char(m));
    p.append(char(y));
    for (int t = 1; t <= 8; ++t)
        p += real(t + 0.5);
    return Response(zr::link::ReadYearJournal, p + u32(peakTime) + u24(peakWatts) + u32(running));
}

// The payload is 18 bytes: index and number (2 each), time (4), tariff (1), reading (4), status
// (1) and running time (4).
QByteArray eventFrame(int index, int number, uint32_t time, int tariff, double reading, int status,
                      uint32_t running)
{
    return Response(zr::link::ReadEventJournal, u16(index) + u16(number) + u32(time) +
                                                    QByteArray(1, char(tariff)) + real(reading) +
                                                    QByteArray(1, char(status)) + u32(running));
}

// The payload is 8 bytes: a 16-bit slot and 24-bit number and value. A reply carrying only the
// slot is an empty slot.
QByteArray halfHour(uint32_t slot, uint32_t number, uint32_t value)
{
    return Response(zr::link::ReadHalfHours, u16(slot) + u24(number) + u24(value));
}

// Expected cells use this locale's comma decimal separator and Russian month names.
const QLocale kRussian(QLocale::Russian, QLocale::Russia);

// The demonstration meter with its clock at 2026-03-05 14:10, standing still.
std::unique_ptr<zr::sim::Meter> demoMeter()
{
    return zr::sim::MakeDemoMeter(stamp(at(2026, 3, 5, 14, 10)), [] { return qint64(0); });
}

} // namespace

class TestJournals : public QObject
{
    Q_OBJECT
private slots:
    // Event requests carry their index in the last two bytes, low byte first: 258 becomes 02 01,
    // and 1599, the last of 1600, becomes 3F 06. Year requests end in a month byte from 00 to 0B.
    void batches()
    {
        const QList<QByteArray> year = YearJournalBatch().frames();
        QCOMPARE(year.size(), 12);
        QCOMPARE(year.first(), Hex("12 03 00"));
        QCOMPARE(year.last(), Hex("12 03 0B"));
        const QList<QByteArray> events = EventJournalBatch().frames();
        QCOMPARE(events.size(), 1600);
        QCOMPARE(events[0], Hex("13 04 00 00"));
        QCOMPARE(events[258], Hex("13 04 02 01"));
        QCOMPARE(events.last(), Hex("13 04 3F 06"));
    }

    // The month byte counts from 0, so the row and progress are month + 1. Byte 11 gives row 12. A
    // month byte beyond 11 gives row -1 and no cells, while progress stays at 12.
    void yearMonth_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("column0");
        QTest::addColumn<int>("cellCount");
        QTest::addColumn<int>("progress");
        QTest::addColumn<QString>("logLine");
        const uint32_t t = stamp(at(2008, 12, 24, 19, 5, 7));
        const QString bad = QStringLiteral("Некорректный месяц журнала");
        QTest::newRow("december 2008")
            << monthRecord(11, 0x08, t, 5000, 60) << 12 << "08 дек." << 13 << 12 << "";
        QTest::newRow("january 2007")
            << monthRecord(0, 0x07, t, 5000, 60) << 1 << "07 янв." << 13 << 1 << "";
        QTest::newRow("year byte not BCD")
            << monthRecord(2, 0x1A, t, 0, 0) << 3 << "1A март" << 13 << 3 << "";
        QTest::newRow("may without record")
            << Response(18, Hex("04")) << 5 << "май" << 1 << 5 << "";
        QTest::newRow("month 12 with a record")
            << monthRecord(12, 0x08, t, 1, 1) << -1 << "" << 0 << 12 << bad;
        QTest::newRow("month 200 without record")
            << Response(18, Hex("C8")) << -1 << "" << 0 << 12 << bad;
    }

    // ok() holds even for a rejected month. Rejection shows only as row -1 and the traffic log
    // line. A month is recorded exactly when all 13 cells are filled.
    void yearMonth()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, cellCount);
        const YearJournalMonth m = DecodeYearJournalMonth(frame, kRussian);
        QVERIFY(m.ok());
        QTEST(m.row, "row");
        QCOMPARE(m.cells.size(), cellCount);
        QCOMPARE(m.recorded, cellCount == 13);
        if (cellCount)
            QTEST(m.cells[0], "column0");
        QTEST(m.progress, "progress");
        QTEST(m.trafficLogLine, "logLine");
    }

    // Cell 1 is the peak in watts, cells 2 and 3 its date and time, and cells 4 to 11 the tariffs,
    // e.g. tariff 1 reads 1.5. Cell 12 is running time: 90061 s = 86400 + 3600 + 60 + 1, shown as
    // 1д.01:01:01.
    void yearMonthCells()
    {
        const YearJournalMonth m = DecodeYearJournalMonth(
            monthRecord(11, 0x08, stamp(at(2008, 12, 24, 19, 5, 7)), 5432, 90061), kRussian);
        QCOMPARE(m.cells[1], QStringLiteral("5432"));
        QCOMPARE(m.cells[2], FormatDate(QDate(2008, 12, 24), kRussian));
        QCOMPARE(m.cells[3], FormatTime(QTime(19, 5, 7), kRussian));
        QCOMPARE(m.cells[4], QStringLiteral("1,500"));
        QCOMPARE(m.cells[11], QStringLiteral("8,500"));
        QCOMPARE(m.cells[12], QStringLiteral("1д.01:01:01"));
        // 47 is monthRecord's 45 payload bytes (2 + 8·4 + 4 + 3 + 4) plus two, but only three
        // payload bytes follow, so decoding fails.
        QVERIFY(!DecodeYearJournalMonth(ResponseWithLength(18, 47, Hex("0B 08 00"))).ok());
    }

    // The tables the pages and zr347-cli share: a month without record keeps its name and empty
    // cells, a month the journal cannot hold changes no row, records stay in number order
    // (equal numbers in arrival order) and empty ones are left out.
    void sharedTables()
    {
        const uint32_t t = stamp(at(2008, 12, 24, 19, 5, 7));
        // December is recorded, May has no record and month byte 12 is rejected. The table still
        // shows all twelve months.
        YearJournalTable year;
        year.add(DecodeYearJournalMonth(monthRecord(11, 0x08, t, 5000, 60), kRussian));
        year.add(DecodeYearJournalMonth(Response(18, Hex("04")), kRussian));
        year.add(DecodeYearJournalMonth(monthRecord(12, 0x08, t, 1, 1), kRussian));
        const zr::report::ReportTable y = year.table(YearJournalTitle(120000));
        QCOMPARE(y.title, QStringLiteral("Счетчик № 120000, Годовой журнал"));
        QCOMPARE(y.captions.size(), 13);
        QCOMPARE(y.rows.size(), 12);
        QCOMPARE(y.rows[11][0], QStringLiteral("08 дек."));
        QCOMPARE(y.rows[11][1], QStringLiteral("5000"));
        QCOMPARE(y.rows[4], QStringList({"май"}) + QStringList(12, QString()));
        // January was never added, so its row keeps only the month name, without a year prefix.
        QCOMPARE(y.rows[0][0], QStringLiteral("янв."));
        // months() holds only the recorded December; the May and the rejected month are not in it.
        QCOMPARE(year.months().size(), 1);

        EventJournalTable events;
        // Each reading equals the record's index, so the reading column reveals arrival order
        // among equal numbers.
        for (const auto& [index, number] : {std::pair{0, 5}, {1, 3}, {3, 5}, {4, 4}})
            events.add(DecodeEventRecord(eventFrame(index, number, t, 1, index, 0, 60), kRussian));
        // Index 2 carries no record and must not produce a row.
        events.add(DecodeEventRecord(Response(19, Hex("02 00")), kRussian));
        const zr::report::ReportTable e = events.table(EventJournalTitle(0));
        QCOMPARE(e.title, QStringLiteral("Журнал потребления"));
        QStringList order;
        for (const QStringList& row : e.rows)
            order << row[0] + "/" + row[EventColumnReading];
        QCOMPARE(order, QStringList({"3/1,000", "4/4,000", "5/0,000", "5/3,000"}));
        QCOMPARE(HalfHourTitle(7, "01.12.2026"),
                 QStringLiteral("Счетчик № 7, Получасовки 01.12.2026\r\n"));
        // Meter number 0 gives no readings title, as EventJournalTitle(0) omits the number.
        QCOMPARE(ReadingsTitle(0), QString());
    }

    void eventRecord_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("columns");
        const uint32_t t = stamp(at(2026, 3, 5, 14, 7, 9));
        // Tariff 0 shows as однот. Running time 60 s shows as 00:01:00, without a day prefix.
        QTest::newRow("single tariff")
            << eventFrame(2, 3, t, 0, 1.0, 64, 60) << 2
            << QStringList{"3", "05.03.26 14:07:09", "64", "однот.", "1,000", "00:01:00"};
        QTest::newRow("tariff 5") << eventFrame(1599, 65535, t, 5, 1234.5, 255, 90061) << 1599
                                  << QStringList{"65535", "05.03.26 14:07:09", "255",
                                                 "5",     "1234,500",          "1д.01:01:01"};
        // A frame with only the index 1599 (3F 06) decodes as present == false with no columns.
        QTest::newRow("empty record") << Response(19, Hex("3F 06")) << 1599 << QStringList();
    }

    void eventRecord()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QStringList, columns);
        const EventRecord e = DecodeEventRecord(frame, kRussian);
        QVERIFY(e.ok());
        QTEST(e.index, "index");
        QCOMPARE(e.present, !columns.isEmpty());
        QCOMPARE(e.columns, columns);
    }

    void shortEventRecordIsAnError()
    {
        // 20 matches the 18-byte event payload plus two, but only four payload bytes follow.
        QVERIFY(!DecodeEventRecord(ResponseWithLength(19, 20, Hex("02 00 03 00"))).ok());
    }

    void statusHint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        QTest::newRow("timer not set") << "64"
                                       << "Дата и время таймера не установлены.";
        // Status 9 sets two bits, and each set bit adds its own line, joined by a newline.
        QTest::newRow("two phases") << "9"
                                    << "Фаза A: потребление ДДМ > ББ.\nФаза B: потребление ДДМ "
                                       "< ББ.";
        // 255 has its own text rather than one line per set bit.
        QTest::newRow("power off") << "255"
                                   << "Выключение питания";
        QTest::newRow("not a number") << "абв"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
        // Text that is not a number from 0 to 255, or is empty, gives no hint.
        QTest::newRow("beyond a byte") << "256"
                                       << "";
    }

    void statusHint()
    {
        QFETCH(QString, text);
        QTEST(StatusHint(text), "hint");
    }

    void sortKey()
    {
        QCOMPARE(EventSortKey(QStringLiteral("1850")), 1850);
        QCOMPARE(EventSortKey(QStringLiteral("-3")), -3);
        // Empty or non-numeric text gets -999, which sorts before any key from "-3" upward.
        QCOMPARE(EventSortKey(QString()), -999);
        QCOMPARE(EventSortKey(QStringLiteral("12a")), -999);
    }

    void insertionOfRecords5_3_4()
    {
        QList<int> list;
        // Trace: 5 goes into the empty list; 3 lands at 0, giving 3,5; 4 lands at 1, giving 3,4,5.
        for (int key : {5, 3, 4})
            list.insert(SortedInsertPosition(int(list.size()), key, [&](int i) { return list[i]; }),
                        key);
        QCOMPARE(list, (QList<int>{3, 4, 5}));
    }

    // Items inserted one by one end up in the order a stable sort by key gives: ascending keys,
    // items of equal keys in arrival order. Each insertion costs a binary search.
    void insertionMatchesStableSort()
    {
        std::mt19937 random(347);
        for (int round = 0; round < 20; ++round) {
            const int n = 1 + int(random() % 1700);
            const int range = round % 2 ? 20 : 5000; // many equal keys, or few
            QList<std::pair<int, int>> arrivals;     // (key, arrival number)
            for (int i = 0; i < n; ++i)
                arrivals.append({random() % 7 == 0 ? -999 : int(random() % range) - 3, i});

            QList<std::pair<int, int>> inserted;
            for (const auto& item : arrivals) {
                int calls = 0;
                const int pos = SortedInsertPosition(int(inserted.size()), item.first, [&](int i) {
                    ++calls;
                    return inserted[i].first;
                });
                // The bound is a binary search's: with 0 items no call is allowed, with 1 item one
                // call, with 1000 items ten.
                QVERIFY(calls <= int(std::ceil(std::log2(inserted.size() + 1))));
                inserted.insert(pos, item);
            }
            // std::stable_sort keeps equal keys in arrival order, which is the order the
            // insertions must reproduce.
            QList<std::pair<int, int>> sorted = arrivals;
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            QCOMPARE(inserted, sorted);
        }
    }

    // 2007-06-18 is 2725 days after 2000-01-01.
    void halfHourBatch()
    {
        // h0 is 2725 days × 48 = 130800. 130800 mod 4096 = 3824, which the first request carries
        // as F0 0E.
        const HalfHourRead read = HalfHourBatch(QDate(2007, 6, 18), {}, kRussian);
        const QList<QByteArray> requests = read.batch.frames();
        QVERIFY(read.ok());
        QCOMPARE(read.h0, 130800);
        QCOMPARE(requests.size(), 48);
        QCOMPARE(requests.first(), Hex("2A 04 F0 0E"));
        // Request i asks for slot 3824 + i: 16 gives 3840 (00 0F) and 47 gives 3871 (1F 0F).
        QCOMPARE(requests[16], Hex("2A 04 00 0F"));
        QCOMPARE(requests.last(), Hex("2A 04 1F 0F"));
        QCOMPARE(read.title, FormatDate(QDate(2007, 6, 18), kRussian));
        // Slots wrap at 4096.
        const HalfHourRead wrapping = HalfHourBatch(QDate(2000, 3, 26));
        // 2000-03-26 is 31 + 29 + 25 = 85 days in, and 85 × 48 = 4080. Request 15 asks for 4095,
        // and request 16 for slot 0.
        QCOMPARE(wrapping.h0, 4080);
        QCOMPARE(wrapping.batch.frames()[15], Hex("2A 04 FF 0F"));
        QCOMPARE(wrapping.batch.frames()[16], Hex("2A 04 00 00"));

        // The day before the first stored day yields a refusal and no requests. An invalid date
        // also fails.
        const HalfHourRead early = HalfHourBatch(QDate(1999, 12, 31));
        QVERIFY(!early.ok());
        QVERIFY(early.batch.requests.isEmpty());
        QCOMPARE(early.batch.refusal, QStringLiteral("Получасовки хранятся только с 01.01.2000"));
        QVERIFY(!HalfHourBatch(QDate()).ok());
    }

    void halfHourItem_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("power");
        QTest::addColumn<double>("kilowatts");
        const qint64 h0 = 130800; // 2007-06-18
        // s5 = 130805 mod 4096 = 3829, half-hour 5 of the day, which starts at 02:30.
        const uint32_t s5 = (h0 + 5) % 4096;
        const QDateTime at5 = at(2007, 6, 18, 2, 30);
        const QString caption5 = QStringLiteral("18.06.07 02:30–03:00");
        QTest::newRow("current record")
            << halfHour(s5, h0 + 5, 3000) << true << at5 << caption5 << "1,500" << 1.5;
        QTest::newRow("last half-hour of the day")
            << halfHour((h0 + 47) % 4096, h0 + 47, 1) << true << at(2007, 6, 18, 23, 30)
            << "18.06.07 23:30–00:00"
            << "0,001" << 0.0005;
        // The number is off by exactly 4096 yet hits the same slot, so the slot is not current and
        // shows no power.
        QTest::newRow("record 4096 half-hours older")
            << halfHour(s5, h0 + 5 - 4096, 3000) << false << at5 << caption5 << "" << 0.0;
        QTest::newRow("record of a later day")
            << halfHour(s5, h0 + 5 + 4096, 3000) << false << at5 << caption5 << "" << 0.0;
        QTest::newRow("empty slot")
            << Response(42, u16(s5)) << false << at5 << caption5 << "" << 0.0;
        // Only the low 12 bits of an echo name the slot, so the search ends.
        QTest::newRow("echo above 4095")
            << Response(42, u16(s5 + 4096)) << false << at5 << caption5 << "" << 0.0;
        // A slot the read did not ask for lies past the day: 4095 is 271 half-hours after h0's.
        QTest::newRow("echo 65535") << Response(42, u16(65535)) << false << at(2007, 6, 23, 15, 30)
                                    << "23.06.07 15:30–16:00"
                                    << "" << 0.0;
    }

    void halfHourItem()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QDateTime, start);
        QFETCH(QString, caption);
        QFETCH(QString, power);
        // Decoding with both locales shows the caption is the same in each; power is checked only
        // in Russian.
        const HalfHourItem c = DecodeHalfHour(frame, 130800, QLocale::c());
        const HalfHourItem r = DecodeHalfHour(frame, 130800, kRussian);
        QVERIFY(c.ok());
        QTEST(c.current, "current");
        QCOMPARE(c.start, start);
        QCOMPARE(c.caption, caption);
        // Characters 9 to 13 of the caption are the start time, e.g. 02:30.
        QCOMPARE(c.label, caption.mid(9, 5));
        QCOMPARE(r.caption, caption);
        QCOMPARE(r.power, power);
        QTEST(c.kilowatts, "kilowatts");
    }

    void shortHalfHourIsAnError()
    {
        // 10 is the 8-byte half-hour payload plus two, but only three payload bytes follow.
        QVERIFY(!DecodeHalfHour(ResponseWithLength(42, 10, Hex("F0 0E F0")), 130800).ok());
    }

    // The demonstration meter's year: twelve months, each from the year it belongs to.
    void simulatedYearJournal()
    {
        auto meter = demoMeter();
        QStringList column0;
        for (const QByteArray& request : YearJournalBatch().frames()) {
            const YearJournalMonth m =
                DecodeYearJournalMonth(meter->answer(zr::frame::AppendCrc(request)), kRussian);
            QVERIFY(m.ok() && m.recorded);
            // Every demonstration month is valid, so row and progress both equal month + 1.
            QCOMPARE(m.row, m.progress);
            QCOMPARE(m.readings[0], meter->state().yearly[size_t(m.month)].readings[0]);
            column0 << m.cells[0];
        }
        // With the clock in March 2026, January carries year 26, while March and December still
        // carry 25.
        QCOMPARE(column0.first(), QStringLiteral("26 янв."));
        QCOMPARE(column0[2], QStringLiteral("25 март"));
        QCOMPARE(column0.last(), QStringLiteral("25 дек."));
    }

    // The whole event journal of the demonstration meter, listed by record number.
    void simulatedEventJournal()
    {
        auto meter = demoMeter();
        QStringList captions;
        int empty = 0;
        int lastIndex = -1;
        for (const QByteArray& request : EventJournalBatch().frames()) {
            const EventRecord e =
                DecodeEventRecord(meter->answer(zr::frame::AppendCrc(request)), kRussian);
            QVERIFY(e.ok());
            // Answers come back in request order, with indexes 0 to 1599 and no gaps.
            QCOMPARE(e.index, lastIndex + 1);
            lastIndex = e.index;
            if (!e.present) {
                ++empty;
                continue;
            }
            // Records are sorted by their number column as they arrive, the way a page would list
            // them.
            const int key = EventSortKey(e.columns[EventColumnNumber]);
            captions.insert(SortedInsertPosition(int(captions.size()), key,
                                                 [&](int i) { return EventSortKey(captions[i]); }),
                            e.columns[EventColumnNumber]);
        }
        // 8 empty slots plus 1592 records fill all 1600 indexes.
        QCOMPARE(empty, 8);
        QCOMPARE(captions.size(), 1592);
        // The ring holds records 251 to 1850; the newest overwrote the oldest slots.
        QCOMPARE(captions.first(), QStringLiteral("251"));
        QCOMPARE(captions.last(), QStringLiteral("1850"));
        // Strictly increasing numbers prove there are no duplicates; the 1592 numbers between 251
        // and 1850 leave 8 missing, 337 among them.
        for (int i = 1; i < captions.size(); ++i)
            QVERIFY(captions[i - 1].toInt() < captions[i].toInt());
        QVERIFY(!captions.contains(QStringLiteral("337")));
    }

    // The day of the demonstration meter's clock: recorded half-hours, the stale ones of a power
    // cut and of the rest of the day, and one erased.
    void simulatedHalfHours()
    {
        auto meter = demoMeter();
        const HalfHourRead read = HalfHourBatch(QDate(2026, 3, 5), {}, kRussian);
        QList<HalfHourItem> items;
        for (const QByteArray& request : read.batch.frames())
            items << DecodeHalfHour(meter->answer(zr::frame::AppendCrc(request)), read.h0,
                                    kRussian);
        QCOMPARE(items.size(), 48);
        int current = 0, stale = 0, empty = 0;
        for (int i = 0; i < items.size(); ++i) {
            const HalfHourItem& item = items[i];
            QVERIFY(item.ok());
            // Item i starts i × 1800 s after midnight of the clock's day, so the 48 items cover
            // the day without gaps.
            QCOMPARE(item.start, at(2026, 3, 5, 0, 0).addSecs(1800 * i));
            QCOMPARE(item.power.isEmpty(), !item.current);
            if (item.current) {
                ++current;
                QVERIFY(item.kilowatts > 0);
            } else {
                QCOMPARE(item.kilowatts, 0.0);
                // The conditional yields a reference to one counter: stored items count as stale,
                // the rest as empty.
                ++(item.stored ? stale : empty);
            }
        }
        // 14:10 is in half-hour 28; the cut left 21 erased and 22..24 stale.
        QCOMPARE(current, 24);
        // Items 0 to 20 and 25 to 27 are current (24); 22 to 24 and 28 to 47 are stale (3 + 20 =
        // 23); item 21 is empty.
        QCOMPARE(stale, 23);
        QCOMPARE(empty, 1);
        QVERIFY(!items[21].stored);
        QVERIFY(items[22].stored && !items[22].current);
        QVERIFY(items[20].current && items[25].current);
    }
};

// Runs the test class with a non-GUI application object.
QTEST_GUILESS_MAIN(TestJournals)
#include "test_journals.moc"
