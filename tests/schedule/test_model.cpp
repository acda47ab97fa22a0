/*
 * Exercises the Schedule model, a grid of month and day-type cells whose zone profiles come from
 * AList records, each of which applies one zone to a set of day types across a set of months. Most
 * tests load records through Load and move the current cell and the selection. They then call an
 * edit (InsertTZone, UpdateTZone, DeleteTZone, or EquivalentDays followed by EditDays) and check
 * the record list, the profile of each cell through CheckProfiles, and the cell flags. Refused
 * calls are checked against a Snapshot taken beforehand. Other tests cover coefficient clamping,
 * the holiday and transfer tables, commit and revert, edited() and selection bounds.
 */
#include "support.h"

using namespace zr::schedule;
using namespace zr::schedule::test;

namespace
{

// kOld has the fields every Rec("07:00", 2, 0, 2, ...) record loads, so profiles can be compared
// with it. kNew has the same time with other tariffs and limit, and kNight sits at midnight.
const Zone kOld{"07:00", 2, 0, 2};
const Zone kNew{"07:00", 3, 5, 1};
const Zone kNight{"00:00", 1, 0, 1};

using Group = std::pair<QVector<Cell>, QVector<Zone>>;

// Every cell's profile: the cells of each group hold its profile, all other cells are empty.
void CheckProfiles(const Schedule& s, std::initializer_list<Group> groups)
{
    for (int m = 1; m <= kMonths; ++m)
        for (int d = 1; d <= kDayTypes; ++d) {
            QVector<Zone> expected;
            // There is no break: when a cell belongs to several groups, the last group listed
            // wins.
            for (const Group& g : groups)
                if (g.first.contains(Cell{m, d}))
                    expected = g.second;
            QVERIFY2(s.profile({m, d}) == expected,
                     qPrintable(QStringLiteral("cell %1/%2").arg(m).arg(d)));
        }
}

// Bounds are inclusive and cells come month by month; the result is empty when m1 > m2 or d1 > d2.
QVector<Cell> Rectangle(int m1, int m2, int d1, int d2)
{
    QVector<Cell> cells;
    for (int m = m1; m <= m2; ++m)
        for (int d = d1; d <= d2; ++d)
            cells.append({m, d});
    return cells;
}

// What the editor does after the selection changed.
void ApplySelection(Schedule& s)
{
    // EquivalentDays runs first because it sets the changed flags (see editDaysSingleCell) that
    // EditDays then acts on.
    s.EquivalentDays();
    s.EditDays();
}

} // namespace

class TestModel : public QObject
{
    Q_OBJECT
private slots:
    void initialState()
    {
        Schedule s;
        QCOMPARE(s.recordCount(), 0);
        QCOMPARE(s.current(), (Cell{1, 1}));
        QVERIFY(!s.pending());
        QCOMPARE(s.holidays(), DefaultHolidays());
        QVERIFY(s.transfers().isEmpty());
        QCOMPARE(s.coefficient(), 1);
        for (const Cell& c : Rectangle(1, 12, 1, 8)) {
            const CellFlags f = s.flags(c);
            // Only (1, 1) starts selected; every cell starts empty, without a midnight zone,
            // equivalent to the current one and unchanged.
            QCOMPARE(f.selected, c == (Cell{1, 1}));
            QVERIFY(f.empty && f.noMidnight && f.equivalent && !f.changed);
        }
    }

    void coefficient_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        // Values are clamped to 1..255: 0 and -7 store 1, and 256 stores 255.
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("negative") << -7 << 1;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("255") << 255 << 255;
        QTest::newRow("256") << 256 << 255;
    }
    void coefficient()
    {
        QFETCH(int, value);
        QFETCH(int, stored);
        Schedule s;
        s.SetCoefficient(value);
        QCOMPARE(s.coefficient(), stored);
    }

    void holidayAndTransferLists()
    {
        Schedule s;
        // A table of the wrong length is ignored, while a zero-filled table of the right length
        // clears the list.
        s.SetHolidays(QByteArray(31, '\0'));
        QCOMPARE(s.holidays(), DefaultHolidays()); // wrong length: nothing happens
        s.SetHolidays(QByteArray(kHolidayTableSize, '\0'));
        QVERIFY(s.holidays().isEmpty());

        // Too many entries, or a month of 13, refuses the whole list, which stays empty from the
        // step before.
        QVERIFY(!s.SetHolidayList(QVector<Holiday>(kMaxHolidays + 1, Holiday{1, 1})));
        QVERIFY(!s.SetHolidayList({{1, 1}, {13, 1}}));
        QVERIFY(s.holidays().isEmpty());
        QVERIFY(s.SetHolidayList(QVector<Holiday>(kMaxHolidays, Holiday{2, 29})));
        // A full list of kMaxHolidays entries, all 29 February, is accepted; its packed form
        // repeats the same two bytes for each entry.
        QCOMPARE(s.GetHolidays(), QByteArray::fromHex(QByteArray("2902").repeated(16)));

        const QVector<Transfer> two{{QDate(2026, 5, 10), 6}, {QDate(2027, 1, 7), 8}};
        QVERIFY(s.SetTransferList(two));
        // A year of 2100, a day type of 9 or more than kMaxTransfers entries each refuse the call
        // and leave two in place.
        QVERIFY(!s.SetTransferList({{QDate(2100, 1, 1), 1}}));
        QVERIFY(!s.SetTransferList({{QDate(2026, 1, 1), 9}}));
        QVERIFY(!s.SetTransferList(QVector<Transfer>(kMaxTransfers + 1, two[0])));
        QCOMPARE(s.transfers(), two);

        // A 63-byte table is not refused, yet the transfers keep their value.
        QVERIFY(!s.SetTransfers(QByteArray(63, '\0')).refused());
        QCOMPARE(s.transfers(), two);
        QByteArray bad = Hex("10052601"
                             "31042601") +
                         QByteArray(56, '\0');
        // The refusal names the first bad entry, here the second one, and nothing of the table is
        // applied.
        QCOMPARE(s.SetTransfers(bad).index, 1);
        QCOMPARE(s.transfers(), two); // all or nothing
        // GetTransfers and SetTransfers round-trip the same list.
        QVERIFY(!s.SetTransfers(s.GetTransfers()).refused());
        QCOMPARE(s.transfers(), two);
    }

    // Holidays stay in date order: a new one goes before the first of a later or the same date.
    void holidayInsertion_data()
    {
        QTest::addColumn<Holiday>("added");
        QTest::addColumn<QVector<Holiday>>("expected");
        QTest::newRow("between months")
            << Holiday{2, 23} << QVector<Holiday>{{1, 7}, {2, 23}, {3, 8}, {5, 1}};
        QTest::newRow("same month, earlier day")
            << Holiday{3, 5} << QVector<Holiday>{{1, 7}, {3, 5}, {3, 8}, {5, 1}};
        QTest::newRow("same month, later day")
            << Holiday{3, 9} << QVector<Holiday>{{1, 7}, {3, 8}, {3, 9}, {5, 1}};
        QTest::newRow("a listed date again")
            << Holiday{3, 8} << QVector<Holiday>{{1, 7}, {3, 8}, {3, 8}, {5, 1}};
        QTest::newRow("first") << Holiday{1, 1} << QVector<Holiday>{{1, 1}, {1, 7}, {3, 8}, {5, 1}};
        QTest::newRow("last") << Holiday{12, 31}
                              << QVector<Holiday>{{1, 7}, {3, 8}, {5, 1}, {12, 31}};
        QTest::newRow("29 February, any year")
            << Holiday{2, 29} << QVector<Holiday>{{1, 7}, {2, 29}, {3, 8}, {5, 1}};
        QTest::newRow("month 13 refused")
            << Holiday{13, 1} << QVector<Holiday>{{1, 7}, {3, 8}, {5, 1}};
        QTest::newRow("day 0 refused") << Holiday{4, 0} << QVector<Holiday>{{1, 7}, {3, 8}, {5, 1}};
    }
    void holidayInsertion()
    {
        QFETCH(Holiday, added);
        QFETCH(QVector<Holiday>, expected);
        Schedule s;
        QVERIFY(s.SetHolidayList({{1, 7}, {3, 8}, {5, 1}}));
        // InsertHoliday returns true exactly when the expected list gained an entry, which holds
        // for the seven accepted rows.
        QCOMPARE(s.InsertHoliday(added), expected.size() == 4);
        QCOMPARE(s.holidays(), expected);
    }

    // A new transfer goes after every entry of an earlier or the same date.
    void transferInsertion_data()
    {
        const QDate may1(2030, 5, 1);
        const QDate may10(2030, 5, 10);
        QTest::addColumn<Transfer>("added");
        QTest::addColumn<QVector<Transfer>>("expected");
        QTest::newRow("a listed date again: after it")
            << Transfer{may1, 1} << QVector<Transfer>{{may1, 8}, {may1, 1}, {may10, 6}};
        QTest::newRow("between") << Transfer{QDate(2030, 5, 2), 3}
                                 << QVector<Transfer>{
                                        {may1, 8}, {QDate(2030, 5, 2), 3}, {may10, 6}};
        QTest::newRow("first") << Transfer{QDate(2030, 4, 30), 2}
                               << QVector<Transfer>{{QDate(2030, 4, 30), 2}, {may1, 8}, {may10, 6}};
        QTest::newRow("last") << Transfer{may10, 7}
                              << QVector<Transfer>{{may1, 8}, {may10, 6}, {may10, 7}};
        QTest::newRow("day type 9 refused")
            << Transfer{may1, 9} << QVector<Transfer>{{may1, 8}, {may10, 6}};
        QTest::newRow("beyond 2099 refused")
            << Transfer{QDate(2100, 1, 1), 1} << QVector<Transfer>{{may1, 8}, {may10, 6}};
    }
    void transferInsertion()
    {
        QFETCH(Transfer, added);
        QFETCH(QVector<Transfer>, expected);
        Schedule s;
        QVERIFY(s.SetTransferList({{QDate(2030, 5, 1), 8}, {QDate(2030, 5, 10), 6}}));
        // Returns true for the four accepted rows; day type 9 and the year 2100 leave the list as
        // it was set up.
        QCOMPARE(s.InsertTransfer(added), expected.size() == 3);
        QCOMPARE(s.transfers(), expected);
    }

    // A full list takes no more entries; removing several positions removes exactly those.
    void listLimitsAndRemoval()
    {
        Schedule s;
        // The list is one short of full, so inserting {7, 7} fills it; {1, 1} is then refused even
        // though it would sort first.
        QVERIFY(s.SetHolidayList(QVector<Holiday>(kMaxHolidays - 1, Holiday{6, 6})));
        QVERIFY(s.InsertHoliday({7, 7}));
        QVERIFY(!s.InsertHoliday({1, 1}));
        QCOMPARE(s.holidays().size(), kMaxHolidays);
        QCOMPARE(s.holidays().last(), (Holiday{7, 7}));
        const Transfer t{QDate(2031, 1, 1), 1};
        QVERIFY(s.SetTransferList(QVector<Transfer>(kMaxTransfers - 1, t)));
        QVERIFY(s.InsertTransfer(t));
        QVERIFY(!s.InsertTransfer(t));
        QCOMPARE(s.transfers().size(), kMaxTransfers);

        s.SetHolidayList(DefaultHolidays());
        // Positions refer to the list before the call and may come in any order: the default
        // entries at 1, 4 and 6 go, leaving nine.
        s.RemoveHolidays({6, 1, 4});
        QCOMPARE(s.holidays(),
                 (QVector<Holiday>{
                     {1, 1}, {1, 3}, {1, 4}, {1, 7}, {3, 8}, {5, 1}, {5, 9}, {6, 12}, {11, 4}}));
        // Repeated and absent positions remove nothing more.
        s.RemoveHolidays({0, 0, -1, 99});
        // Only the entry at 0, {1, 1}, goes, so {1, 3} becomes first.
        QCOMPARE(s.holidays().size(), 8);
        QCOMPARE(s.holidays().first(), (Holiday{1, 3}));

        QVERIFY(s.SetTransferList(
            {{QDate(2030, 5, 1), 8}, {QDate(2030, 5, 1), 1}, {QDate(2030, 5, 10), 6}}));
        // Positions 2 and 0 go, and the middle entry, the second one dated 1 May, remains.
        s.RemoveTransfers({2, 0});
        QCOMPARE(s.transfers(), (QVector<Transfer>{{QDate(2030, 5, 1), 1}}));
    }

    void newScheduleKeepsCoefficient()
    {
        Schedule s;
        Load(s, {Rec("00:00", 1, 0, 1, 0xFF, 0x0FFF)});
        s.SetCoefficient(40);
        s.SetHolidayList({{3, 3}});
        s.SetTransferList({{QDate(2026, 5, 10), 6}});
        // NewSchedule clears the records, committed ones included, and restores the default
        // holidays and an empty transfer list, but the coefficient of 40 survives.
        s.NewSchedule();
        QCOMPARE(s.recordCount(), 0);
        QVERIFY(s.committed().isEmpty());
        QCOMPARE(s.holidays(), DefaultHolidays());
        QVERIFY(s.transfers().isEmpty());
        QCOMPARE(s.coefficient(), 40);
    }

    void loadRecordsRefusesAndKeepsState()
    {
        Schedule s;
        Load(s, {Rec("06:00", 1, 0, 1, 1, 1)});
        // With a pending zone, the snapshot also holds uncommitted working records, and these must
        // survive the refusal too.
        s.InsertTZone(kNight);
        const Snapshot before(s);
        const Refusal r =
            s.LoadRecords({PackZone(Rec("06:00", 1, 0, 1, 1, 1)), Hex("00246000010100")});
        QCOMPARE(r.index, 1);
        QVERIFY(Snapshot(s) == before);
    }

    void loadRecordsDropsPendingAndSelection()
    {
        Schedule s;
        s.SetCurrent({2, 2});
        s.SelectRectangle({2, 2}, {3, 3});
        s.InsertTZone(kNight);
        QVERIFY(s.pending());
        const QVector<AList> records{Rec("08:00", 2, 0, 2, 0x1F, 0x0FFF),
                                     Rec("00:00", 1, 0, 1, 0x1F, 0x0FFF)};
        QVERIFY(!s.LoadRecords(Packed(records)).refused());
        // The working and committed lists both take the records in file order, and the pending
        // zone is gone.
        QCOMPARE(s.working(), records); // order kept
        QCOMPARE(s.committed(), records);
        QVERIFY(!s.pending());
        // The current cell stays at (2, 2) and the selection shrinks to it.
        QCOMPARE(s.current(), (Cell{2, 2}));
        for (const Cell& c : Rectangle(1, 12, 1, 8)) {
            QCOMPARE(s.flags(c).selected, c == (Cell{2, 2}));
            // Both records use days 0x1F and months 0x0FFF, and the flags show that only day types
            // above 5 stay empty and without a midnight zone, in every month.
            QCOMPARE(s.flags(c).empty, c.dayType > 5);
            QCOMPARE(s.flags(c).noMidnight, c.dayType > 5);
            QVERIFY(!s.flags(c).changed);
        }
    }

    void invalidZonesRefused_data()
    {
        QTest::addColumn<Zone>("zone");
        QTest::newRow("tariff 0") << Zone{"07:00", 0, 0, 1};
        QTest::newRow("tariff 9") << Zone{"07:00", 9, 0, 9};
        QTest::newRow("limit tariff 0") << Zone{"07:00", 1, 5, 0};
        QTest::newRow("hour 24") << Zone{"24:00", 1, 0, 1};
        QTest::newRow("unpadded") << Zone{"7:00", 1, 0, 1};
    }
    void invalidZonesRefused()
    {
        QFETCH(Zone, zone);
        Schedule s;
        Load(s, {Rec("07:00", 1, 0, 1, 1, 1)});
        // Each bad zone must be refused by both insert and update and leave no trace in the model.
        const Snapshot before(s);
        QVERIFY(!s.InsertTZone(zone));
        QVERIFY(!s.UpdateTZone(zone));
        QVERIFY(Snapshot(s) == before);
    }

    void insertExtendsMonthSet()
    {
        Schedule s;
        Load(s, {Rec("07:00", 2, 0, 2, Days({1}), Months({1, 2})), Rec("09:00", 1, 0, 1, 2, 4)});
        s.SetCurrent({3, 1});
        s.SelectOnly({3, 1});
        // kOld matches the first record's zone and its day set {1}, so month 3 joins that record
        // instead of a new record being appended.
        QVERIFY(s.InsertTZone(kOld));
        QCOMPARE(s.recordCount(), 2);
        QCOMPARE(s.working()[0], Rec("07:00", 2, 0, 2, Days({1}), Months({1, 2, 3})));
        QVERIFY(s.pending());
        QVERIFY(s.flags({3, 1}).changed);
    }

    void insertExtendsDaySet()
    {
        Schedule s;
        Load(s, {Rec("07:00", 2, 0, 2, Days({1, 2}), Months({5}))});
        s.SetCurrent({5, 4});
        s.SelectOnly({5, 4});
        // Here the month set {5} matches, so day type 4 joins the day set.
        QVERIFY(s.InsertTZone(kOld));
        QCOMPARE(s.working(),
                 (QVector<AList>{Rec("07:00", 2, 0, 2, Days({1, 2, 4}), Months({5}))}));
    }

    void insertNewRecordWhenNoSetMatches()
    {
        Schedule s;
        Load(s, {Rec("07:00", 2, 0, 2, Days({1, 2}), Months({1, 2}))});
        s.SetCurrent({3, 3});
        s.SelectOnly({3, 3});
        // Neither the day set {1, 2} nor the month set {1, 2} fits (3, 3), so a one-cell record is
        // appended at the end.
        QVERIFY(s.InsertTZone(kOld));
        QCOMPARE(s.recordCount(), 2);
        QCOMPARE(s.working()[1], Rec("07:00", 2, 0, 2, Days({3}), Months({3})));
    }

    void insertAtExistingTimeChangesZone()
    {
        Schedule s;
        Load(s, {Rec("07:00", 2, 0, 2, 1, 1)});
        // The current cell (1, 1) already has a 07:00 zone, so inserting kNew replaces it and adds
        // no record.
        QVERIFY(s.InsertTZone(kNew));
        QCOMPARE(s.profile({1, 1}), QVector<Zone>{kNew});
        QCOMPARE(s.recordCount(), 1);
    }

    void updateSplitsBlock()
    {
        Schedule s;
        Load(s, {Rec("07:00", 2, 0, 2, Days({1, 2, 3, 4, 5}), Months({1, 2, 3}))});
        const Cell c{2, 3};
        s.SetCurrent(c);
        s.SelectOnly(c);
        // Changing one cell of a 3 by 5 block leaves 14 cells on kOld across the first two records
        // and appends (Feb, Wed) as a third record holding kNew.
        QVERIFY(s.UpdateTZone(kNew));
        QCOMPARE(s.recordCount(), 3);
        QVector<Cell> others = Rectangle(1, 3, 1, 5);
        others.removeOne(c);
        CheckProfiles(s, {{others, {kOld}}, {{c}, {kNew}}});
        QCOMPARE(s.working().last(), Rec("07:00", 3, 5, 1, Days({3}), Months({2})));
    }

    void updateInPlaceForSingleCell()
    {
        Schedule s;
        Load(s, {Rec("06:00", 1, 0, 1, 1, 1), Rec("07:00", 2, 0, 2, 1, 1)});
        // The 07:00 record covers only (1, 1), so it is rewritten in place at index 1 and the
        // record order is kept.
        QVERIFY(s.UpdateTZone(kNew));
        QCOMPARE(s.working()[1], Rec("07:00", 3, 5, 1, 1, 1));
        QCOMPARE(s.recordCount(), 2);
    }

    void deleteRemovesOnlyCurrentCell()
    {
        Schedule s;
        Load(s, {Rec("07:00", 2, 0, 2, Days({1, 2}), Months({1, 2})), Rec("00:00", 1, 0, 1, 1, 1)});
        // The current cell is (1, 1): only that cell loses 07:00 while the other three block cells
        // keep it, and its 00:00 zone leaves noMidnight false.
        QVERIFY(s.DeleteTZone("07:00"));
        const QVector<Cell> rest{{1, 2}, {2, 1}, {2, 2}};
        CheckProfiles(s, {{rest, {kOld}}, {{{1, 1}}, {kNight}}});
        QVERIFY(!s.flags({1, 1}).noMidnight);
        QVERIFY(s.DeleteTZone("00:00"));
        QVERIFY(s.profile({1, 1}).isEmpty());
        QVERIFY(s.flags({1, 1}).empty);
        QVERIFY(s.DeleteTZone("12:00")); // nothing at that time: the schedule stays
        CheckProfiles(s, {{rest, {kOld}}});
        // Malformed times are refused and change nothing.
        QVERIFY(!s.DeleteTZone("25:00"));
        QVERIFY(!s.DeleteTZone(""));
        CheckProfiles(s, {{rest, {kOld}}});
    }

    // C = (Jan, Mon) alone in its record, the single changed cell (Feb, Tue): a single-cell record,
    // not merged (neither set equal).
    void editDaysSingleCell()
    {
        Schedule s;
        Load(s, {Rec("07:00", 2, 0, 2, 1, 1)});
        s.SetSelected({2, 2}, true);
        s.EquivalentDays();
        QVERIFY(s.flags({2, 2}).changed);
        QVERIFY(s.pending());
        QCOMPARE(s.EditDays(), 2);
        // The new record for (Feb, Tue) comes first in the list.
        QCOMPARE(s.working()[0], Rec("07:00", 2, 0, 2, Days({2}), Months({2})));
        CheckProfiles(s, {{{{1, 1}, {2, 2}}, {kOld}}});
        QVERIFY(!s.flags({2, 2}).empty);
    }

    // The record order is the file order and the meter's indices. Two changed cells: the walk
    // for (Jan, Wed) inserts at position 0, then narrows, deletes and splits the records behind
    // it; the walk for (Mar, Mon) visits only the records present at its start.
    void editDaysRecordOrder()
    {
        Schedule s;
        Load(s, {Rec("07:00", 2, 0, 2, Days({1, 2}), Months({1, 2})),
                 Rec("09:00", 4, 0, 4, Days({3}), Months({1, 2, 3})),
                 Rec("12:00", 5, 0, 5, Days({3}), Months({1})),
                 Rec("15:00", 6, 0, 6, Days({3, 4}), Months({1, 4}))});
        s.SetSelected({1, 3}, true);
        s.SetSelected({3, 1}, true);
        s.EquivalentDays();
        QCOMPARE(s.EditDays(), 6);
        // (Jan, Wed) keeps only C's 07:00 zone. The 12:00 record covered only that cell and is
        // deleted, 09:00 drops January, and 15:00 splits into Thursday for January and April plus
        // Wednesday for April. (Mar, Mon) had no zone and gets C's zone as the first record.
        const QVector<AList> expected{Rec("07:00", 2, 0, 2, Days({1}), Months({3})),
                                      Rec("15:00", 6, 0, 6, Days({4}), Months({1, 4})),
                                      Rec("07:00", 2, 0, 2, Days({3}), Months({1})),
                                      Rec("07:00", 2, 0, 2, Days({1, 2}), Months({1, 2})),
                                      Rec("09:00", 4, 0, 4, Days({3}), Months({2, 3})),
                                      Rec("15:00", 6, 0, 6, Days({3}), Months({4}))};
        QCOMPARE(s.working(), expected);
    }

    // C empty: changed cells lose their profiles, splitting a block; other cells keep theirs.
    void editDaysEmptyCurrent()
    {
        Schedule s;
        Load(s, {Rec("07:00", 2, 0, 2, Days({1, 2, 3}), Months({1, 2, 3})),
                 Rec("00:00", 1, 0, 1, Days({1, 2, 3}), Months({1, 2, 3}))});
        s.SetCurrent({4, 1});
        s.SelectOnly({4, 1});
        s.SetSelected({2, 2}, true);
        s.SetSelected({3, 3}, true);
        ApplySelection(s);
        QVector<Cell> kept = Rectangle(1, 3, 1, 3);
        kept.removeOne({2, 2});
        kept.removeOne({3, 3});
        CheckProfiles(s, {{kept, {kNight, kOld}}});
        // Losing the 00:00 zone as well sets noMidnight on the changed cells.
        QVERIFY(s.flags({2, 2}).empty && s.flags({3, 3}).noMidnight);
        QVERIFY(s.pending());
    }

    // C = (Jan, Mon) with two single-cell zones; the rest of January changed: two records,
    // each covering all of January.
    void editDaysWholeColumn()
    {
        Schedule s;
        Load(s, {Rec("07:00", 2, 0, 2, 1, 1), Rec("00:00", 1, 0, 1, 1, 1)});
        s.SelectRectangle({1, 1}, {1, 8});
        ApplySelection(s);
        QCOMPARE(s.recordCount(), 2);
        for (const AList& r : s.working()) {
            // Each of the two zones ends up in one record covering all eight day types (0xFF) of
            // January only.
            QCOMPARE(int(r.days), 0xFF);
            QCOMPARE(int(r.months), 1);
        }
        CheckProfiles(s, {{Rectangle(1, 1, 1, 8), {kNight, kOld}}});
    }

    // Changed cells lose zones C lacks and gain C's; a rectangle selection merges back into one
    // record per zone.
    void editDaysReplacesDifferentProfiles()
    {
        Schedule s;
        Load(s, {Rec("07:00", 2, 0, 2, 1, 1), Rec("09:00", 4, 0, 4, Days({1, 2}), Months({2})),
                 Rec("07:00", 3, 0, 3, Days({2}), Months({1}))});
        s.SelectRectangle({1, 1}, {2, 2});
        ApplySelection(s);
        // (Jan, Tue) held 07:00 with tariff 3, a different zone at the same time, so it is
        // replaced too; all four cells then share one kOld record.
        CheckProfiles(s, {{Rectangle(1, 2, 1, 2), {kOld}}});
        QCOMPARE(s.working(),
                 (QVector<AList>{Rec("07:00", 2, 0, 2, Days({1, 2}), Months({1, 2}))}));
    }

    void equivalentDays_data()
    {
        QTest::addColumn<QVector<AList>>("records");
        QTest::addColumn<Cell>("current");
        QTest::addColumn<QVector<Cell>>("equivalent");
        const auto everyCell = Rectangle(1, 12, 1, 8);
        QVector<Cell> emptyCells = everyCell;
        for (const Cell& c : Rectangle(1, 2, 1, 2))
            emptyCells.removeOne(c);
        const QVector<AList> block{Rec("07:00", 2, 0, 2, Days({1, 2}), Months({1, 2})),
                                   Rec("00:00", 1, 0, 1, Days({1}), Months({1}))};
        // C = (5, 5) is empty, so every cell outside the January-February, day types 1-2 block
        // counts as equivalent.
        QTest::newRow("empty C: exactly the empty cells") << block << Cell{5, 5} << emptyCells;
        // (1, 1) alone carries both zones, and the rest of the block carries only 07:00.
        QTest::newRow("C with two zones") << block << Cell{1, 1} << QVector<Cell>{{1, 1}};
        QTest::newRow("C with one zone")
            << block << Cell{2, 2} << QVector<Cell>{{1, 2}, {2, 1}, {2, 2}};
        // Same zone count and one shared zone is not enough.
        QTest::newRow("same size, other zone")
            << QVector<AList>{Rec("07:00", 2, 0, 2, Days({1, 2}), Months({1})),
                              Rec("00:00", 1, 0, 1, Days({1}), Months({1})),
                              Rec("00:00", 3, 0, 3, Days({2}), Months({1}))}
            << Cell{1, 1} << QVector<Cell>{{1, 1}};
        // Records read as they are may repeat a zone in a cell: {A, B} is not {A, A}.
        QTest::newRow("duplicate zone from a file")
            << QVector<AList>{Rec("07:00", 2, 0, 2, Days({1, 2}), Months({1})),
                              Rec("00:00", 1, 0, 1, Days({1}), Months({1})),
                              Rec("07:00", 2, 0, 2, Days({2}), Months({1}))}
            << Cell{1, 1} << QVector<Cell>{{1, 1}};
    }
    void equivalentDays()
    {
        QFETCH(QVector<AList>, records);
        QFETCH(Cell, current);
        QFETCH(QVector<Cell>, equivalent);
        Schedule s;
        Load(s, records);
        s.SetCurrent(current);
        s.SelectOnly(current);
        // (12, 8) is empty in every row, so it is flagged changed, and the schedule pending,
        // exactly when C is not empty.
        s.SetSelected({12, 8}, true);
        s.EquivalentDays();
        for (const Cell& c : Rectangle(1, 12, 1, 8))
            QCOMPARE(s.flags(c).equivalent, equivalent.contains(c));
        QCOMPARE(s.flags({12, 8}).changed, !equivalent.contains(Cell{12, 8}));
        QCOMPARE(s.pending(), !equivalent.contains(Cell{12, 8}));
    }

    void commitAndRevert()
    {
        Schedule s;
        Load(s, {Rec("07:00", 2, 0, 2, 1, 1)});
        s.SelectRectangle({1, 1}, {2, 1});
        s.InsertTZone(kNight);
        QVERIFY(s.pending());
        // (2, 1) was empty, yet after the insert it shows kOld as well as kNight.
        QCOMPARE(s.profile({2, 1}), (QVector<Zone>{kNight, kOld}));
        s.Revert();
        QVERIFY(!s.pending());
        QCOMPARE(s.working(), s.committed());
        QVERIFY(s.profile({2, 1}).isEmpty());
        // Revert empties (2, 1) again and leaves only the current cell selected.
        QVERIFY(!s.flags({2, 1}).selected && s.flags({1, 1}).selected);
        QVERIFY(!s.flags({2, 1}).changed);

        s.InsertTZone(kNight);
        const QVector<QByteArray> packed = s.SaveRecords(); // commits
        QVERIFY(!s.pending());
        QCOMPARE(s.committed(), s.working());
        QCOMPARE(packed, Packed(s.committed()));
        s.DeleteTZone("00:00");
        // Revert goes back to what SaveRecords committed, so the deleted midnight zone returns.
        s.Revert();
        QCOMPARE(s.profile({1, 1}), (QVector<Zone>{kNight, kOld}));
    }

    // Edited since it was last kept: every change of what a file or the meter holds counts,
    // the selection does not, and an edit undone (reverted, or the value set back) is none.
    void editedSinceKept()
    {
        Schedule s;
        QVERIFY(!s.edited());
        // The steps run in order on one Schedule, and each expects edited() to reflect the state
        // the earlier steps left.
        const struct {
            const char* step;
            std::function<void(Schedule&)> apply;
            bool edited;
        } steps[] = {
            {"selection only",
             [](Schedule& s) {
                 s.SelectRectangle({1, 1}, {3, 2});
                 s.SetCurrent({2, 2});
             },
             false},
            {"zone pending", [](Schedule& s) { s.InsertTZone(kNight); }, true},
            {"reverted", [](Schedule& s) { s.Revert(); }, false},
            {"zone committed",
             [](Schedule& s) {
                 s.InsertTZone(kNight);
                 s.Commit();
             },
             true},
            {"kept", [](Schedule& s) { s.MarkKept(); }, false},
            {"coefficient", [](Schedule& s) { s.SetCoefficient(9); }, true},
            {"coefficient back", [](Schedule& s) { s.SetCoefficient(1); }, false},
            {"holiday added",
             [](Schedule& s) {
                 s.InsertHoliday({5, 9});
             },
             true},
            {"holiday removed",
             [](Schedule& s) {
                 // Removing the holiday just added restores the kept list, so edited() is false
                 // again.
                 s.RemoveHolidays({int(s.holidays().indexOf(Holiday{5, 9}))});
             },
             false},
            {"transfer added",
             [](Schedule& s) {
                 s.InsertTransfer({QDate(2030, 1, 2), 6});
             },
             true},
            {"new schedule", [](Schedule& s) { s.NewSchedule(); }, false},
            {"records loaded", [](Schedule& s) { Load(s, {Rec("07:00", 2, 0, 2, 1, 1)}); }, true},
            {"kept as a batch took it",
             [](Schedule& s) {
                 // The content is captured before the deletion. SetKept marks it as kept while the
                 // working state already lacks the zone, so edited() is true until Revert brings
                 // the zone back.
                 const ScheduleContent sent = s.content();
                 s.SetCurrent({1, 1});
                 s.SelectOnly({1, 1});
                 QVERIFY(s.DeleteTZone("07:00"));
                 s.SetKept(sent);
             },
             true},
            {"the deletion undone", [](Schedule& s) { s.Revert(); }, false},
        };
        for (const auto& step : steps) {
            step.apply(s);
            QVERIFY2(s.edited() == step.edited, step.step);
        }
    }

    void selection()
    {
        Schedule s;
        // Corners may come in any order: months 1 to 4 by day types 1 to 5 gives 20 selected
        // cells.
        s.SelectRectangle({4, 5}, {1, 1});
        int count = 0;
        for (const Cell& c : Rectangle(1, 12, 1, 8))
            count += s.flags(c).selected;
        QCOMPARE(count, 20);
        // Months 0 and 13 are out of range, so (0, 1) is not selected and the current cell stays
        // (1, 1).
        s.SetSelected({0, 1}, true);
        s.SetCurrent({13, 1});
        QCOMPARE(s.current(), (Cell{1, 1}));
        QCOMPARE(s.flags({0, 1}).selected, false);
        // SelectOnly clears the selection of every other cell.
        s.SelectOnly({12, 8});
        QVERIFY(s.flags({12, 8}).selected && !s.flags({1, 1}).selected);
    }
};

QObject* NewModelTest()
{
    // Ownership passes to the caller; main deletes the object after its run.
    return new TestModel;
}

#include "test_model.moc"
