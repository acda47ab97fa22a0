/*
 * Tests the holidays page through its generated Ui members: the holiday list, the transfer list
 * and the coefficient spin box, each checked against the Schedule model. AddHoliday picks the
 * month by combo index (month − 1) and the day by spin box, then presses the insert button.
 * Holidays reads each list row as month name plus day. Each test builds a fresh page, which starts
 * from the default holidays.
 */
#include "schedule/ui/holidays_page.h"

#include <QTest>

using namespace zr::schedule;

namespace
{

struct HolidaysFixture {
    Schedule model;
    HolidaysPage page{&model};
    // A reference into the page's own ui member, so the tests drive the same widgets the page
    // uses.
    Ui::HolidaysPage& ui = page.ui;

    QStringList Holidays() const
    {
        QStringList rows;
        for (int i = 0; i < ui.ListCel->topLevelItemCount(); ++i)
            rows << ui.ListCel->topLevelItem(i)->text(0) + ' ' +
                        ui.ListCel->topLevelItem(i)->text(1);
        return rows;
    }
    void AddHoliday(int month, int day)
    {
        ui.ComboM->setCurrentIndex(month - 1);
        ui.SpinD->setValue(day);
        ui.BtnInsCel->click();
    }
};

} // namespace

class TestHolidays : public QObject
{
    Q_OBJECT
private slots:
    // A new page lists the 12 default holidays. Both delete buttons are disabled because nothing
    // is selected, and the spin box starts at 1.
    void startsWithDefaults()
    {
        HolidaysFixture f;
        QCOMPARE(f.ui.ListCel->topLevelItemCount(), 12);
        QCOMPARE(f.model.holidays(), DefaultHolidays());
        QVERIFY(!f.ui.BtnDelCel->isEnabled());
        QVERIFY(!f.ui.BtnDelTrans->isEnabled());
        QCOMPARE(f.ui.SpinLimit->value(), 1);
    }

    // Whatever path fills the list, the add button stops at 16 rows.
    void sixteenRowLimit()
    {
        HolidaysFixture f;
        // 12 defaults plus days 10 to 13 of December make 16 rows, which disables insert.
        for (int day = 10; day < 14; ++day)
            f.AddHoliday(12, day);
        QCOMPARE(f.model.holidays().size(), 16);
        QVERIFY(!f.ui.BtnInsCel->isEnabled());
        // Deleting one row brings the count below 16 and enables insert again.
        f.ui.ListCel->topLevelItem(3)->setSelected(true);
        QVERIFY(f.ui.BtnDelCel->isEnabled());
        f.ui.BtnDelCel->click();
        QVERIFY(f.ui.BtnInsCel->isEnabled());
        // BtnTemplet restores the 12 defaults.
        f.ui.BtnTemplet->click();
        QCOMPARE(f.ui.ListCel->topLevelItemCount(), 12);
        QVERIFY(f.ui.BtnInsCel->isEnabled());

        // Filling the model directly with 16 identical entries, then calling ShowSchedule, also
        // disables both insert buttons. Duplicates are accepted.
        QVector<Holiday> full(16, Holiday{3, 3});
        QVector<Transfer> transfers(16, Transfer{QDate(2030, 1, 1), 2});
        QVERIFY(f.model.SetHolidayList(full));
        QVERIFY(f.model.SetTransferList(transfers));
        f.page.ShowSchedule();
        QVERIFY(!f.ui.BtnInsCel->isEnabled());
        QVERIFY(!f.ui.BtnInsTrans->isEnabled());
        QCOMPARE(f.ui.ListTransfer->topLevelItemCount(), 16);
    }

    void orderedInsertion()
    {
        HolidaysFixture f;
        // 8 March is already a default, so the list ends up with two "март 8" rows, placed in date
        // order.
        f.AddHoliday(3, 8);
        QStringList expected{"январь 1", "январь 2",   "январь 3", "январь 4", "январь 5",
                             "январь 7", "февраль 23", "март 8",   "март 8",   "май 1",
                             "май 9",    "июнь 12",    "ноябрь 4"};
        QCOMPARE(f.Holidays(), expected);
        // 29 February is accepted and sorts right after 23 February, at index 7.
        f.AddHoliday(2, 29);
        QCOMPARE(f.Holidays().at(7), QStringLiteral("февраль 29"));
        QCOMPARE(f.model.holidays().at(7), (Holiday{2, 29}));
    }

    void dayFollowsMonth()
    {
        HolidaysFixture f;
        // With day 31 set, switching to February (index 1) lowers the day to 29. Switching to
        // April (index 3) caps the day at 30.
        f.ui.SpinD->setValue(31);
        f.ui.ComboM->setCurrentIndex(1);
        QCOMPARE(f.ui.SpinD->value(), 29);
        f.ui.ComboM->setCurrentIndex(3);
        QCOMPARE(f.ui.SpinD->maximum(), 30);
        f.ui.ComboM->setCurrentIndex(0);
        QCOMPARE(f.ui.SpinD->maximum(), 31);
    }

    void multipleDeletion()
    {
        HolidaysFixture f;
        // Rows 1, 4 and 6 are 2 January, 5 January and 23 February, and all three are deleted in
        // one click.
        for (int row : {1, 4, 6})
            f.ui.ListCel->topLevelItem(row)->setSelected(true);
        f.ui.BtnDelCel->click();
        QCOMPARE(f.Holidays(), (QStringList{"январь 1", "январь 3", "январь 4", "январь 7",
                                            "март 8", "май 1", "май 9", "июнь 12", "ноябрь 4"}));
        QVERIFY(!f.ui.BtnDelCel->isEnabled());
    }

    void transferDates()
    {
        HolidaysFixture f;
        const QDate today = QDate::currentDate();
        // Dates before today move up to today, and dates after 31.12.2099 move down to that day.
        f.ui.DTPTrans->setDate(today.addDays(-1));
        QCOMPARE(f.ui.DTPTrans->date(), today);
        f.ui.DTPTrans->setDate(QDate(2100, 1, 1));
        QCOMPARE(f.ui.DTPTrans->date(), QDate(2099, 12, 31));

        // Next year is used so that both dates pass the today minimum.
        const int year = today.year() + 1;
        f.ui.DTPTrans->setDate(QDate(year, 5, 10));
        // Per the expected list, a transfer stores its combo index plus one: index 5 becomes 6,
        // index 7 becomes 8 and index 0 becomes 1.
        f.ui.ComboTrans->setCurrentIndex(5);
        f.ui.BtnInsTrans->click();
        f.ui.DTPTrans->setDate(QDate(year, 5, 1));
        f.ui.ComboTrans->setCurrentIndex(7);
        f.ui.BtnInsTrans->click();
        // Same date again: after the entry already listed.
        f.ui.ComboTrans->setCurrentIndex(0);
        f.ui.BtnInsTrans->click();
        QCOMPARE(f.model.transfers(),
                 (QVector<Transfer>{
                     {QDate(year, 5, 1), 8}, {QDate(year, 5, 1), 1}, {QDate(year, 5, 10), 6}}));
        QCOMPARE(f.ui.ListTransfer->topLevelItem(0)->text(0),
                 QDate(year, 5, 1).toString("dd.MM.yyyy"));
        QCOMPARE(f.ui.ListTransfer->topLevelItem(0)->text(1), QStringLiteral("праздник"));

        // Rows 0 and 2 are deleted together, leaving only the middle entry.
        f.ui.ListTransfer->topLevelItem(0)->setSelected(true);
        f.ui.ListTransfer->topLevelItem(2)->setSelected(true);
        f.ui.BtnDelTrans->click();
        QCOMPARE(f.model.transfers(), (QVector<Transfer>{{QDate(year, 5, 1), 1}}));
    }

    void coefficientClamped()
    {
        HolidaysFixture f;
        // A value of 0 leaves the model at 1.
        f.ui.SpinLimit->setValue(0);
        QCOMPARE(f.model.coefficient(), 1);
        // 300 is capped at 255 in both the spin box and the model.
        f.ui.SpinLimit->setValue(300);
        QCOMPARE(f.ui.SpinLimit->value(), 255);
        QCOMPARE(f.model.coefficient(), 255);
        // ShowSchedule copies the model's coefficient back into the spin box.
        f.model.SetCoefficient(7);
        f.page.ShowSchedule();
        QCOMPARE(f.ui.SpinLimit->value(), 7);
    }
};

// Called from main, which takes ownership of the returned object.
QObject* NewHolidaysTest()
{
    return new TestHolidays;
}

#include "test_holidays.moc"
