// The settings page on its own: the clock pickers, and the tints of its groups and of the
// connection panel beside it.

#include "meter/ui/settings_page.h"
#include "shell/main_window.h"
#include "support.h"
#include "support/child.h"
#include "ui/widgets.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QTest>
#include <algorithm>

using zr::shell::MainWindow;
using zr::shell::Modes;
using zr::test::Child;

class TestSettingsPage : public QObject
{
    Q_OBJECT

private slots:
    void pickersFollowClockUntilEdited();
    void adjustColor_data();
    void adjustColor();
    void tintedGroups();
};

void TestSettingsPage::pickersFollowClockUntilEdited()
{
    zr::meter::SettingsPage page;
    const QDateTime clock(QDate(2026, 12, 10), QTime(8, 30, 15));
    // While neither picker has been edited, FollowClock sets both from the clock it is given, and
    // doing so does not itself mark them edited.
    page.FollowClock(clock);
    QCOMPARE(Child<QDateEdit>(&page, "DatePicker")->date(), clock.date());
    QCOMPARE(Child<QTimeEdit>(&page, "TimePicker")->time(), clock.time());
    QVERIFY(!page.DateEdited());
    QVERIFY(!page.TimeEdited());

    // Setting the time picker marks only the time as edited: the next FollowClock still moves the
    // date a day on but leaves the time at 09:00.
    Child<QTimeEdit>(&page, "TimePicker")->setTime(QTime(9, 0));
    page.FollowClock(clock.addDays(1));
    QCOMPARE(Child<QDateEdit>(&page, "DatePicker")->date(), clock.date().addDays(1));
    QCOMPARE(Child<QTimeEdit>(&page, "TimePicker")->time(), QTime(9, 0));

    // Once the marks are cleared, the clock drives the time picker again.
    page.ClearEditedMarks();
    page.FollowClock(clock);
    QCOMPARE(Child<QTimeEdit>(&page, "TimePicker")->time(), clock.time());
}

void TestSettingsPage::adjustColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    // The three ints act as percentages of each channel, truncated toward zero and clamped to
    // 0..255, as the rows below show.
    QTest::addColumn<QColor>("adjusted");
    // 240 - 4.8 and 240 - 2.4 truncate toward zero: 236 and 238, not 235 and 237.
    QTest::newRow("connection panel")
        << QColor(240, 240, 240) << -2 << -2 << -1 << QColor(236, 236, 238);
    // 240 + 240 * 2 / 100 = 244.8, truncated to 244; green and blue unchanged.
    QTest::newRow("settings group")
        << QColor(240, 240, 240) << 2 << 0 << 0 << QColor(244, 240, 240);
    // 253 + 5.06 gives 258, clamped to 255; 10 + 0.2 truncates to 10; 0 stays 0.
    QTest::newRow("clamped above") << QColor(253, 10, 0) << 2 << 2 << 2 << QColor(255, 10, 0);
    // Each change is under one unit: 49 * -2 / 100 = -0.98, 1 * 2 / 100 = 0.02, 99 / 100 = 0.99,
    // all truncated to 0, so the colour is unchanged.
    QTest::newRow("small channels") << QColor(49, 1, 99) << -2 << 2 << 1 << QColor(49, 1, 99);
    // 100 - 150 = -50 clamps to 0; 200 - 200 = 0; blue unchanged at 50.
    QTest::newRow("clamped below") << QColor(100, 200, 50) << -150 << -100 << 0 << QColor(0, 0, 50);
}

void TestSettingsPage::adjustColor()
{
    QFETCH(QColor, color);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(QColor, adjusted);

    QCOMPARE(zr::ui::AdjustColor(color, red, green, blue), adjusted);
}

void TestSettingsPage::tintedGroups()
{
    // A window with default Modes and no other start-up data, so the tints come from the style's
    // own button colour.
    MainWindow window{Modes{}};
    QGroupBox* group = Child<QGroupBox>(window.Settings(), "GroupTask");
    const QColor face = group->palette().color(QPalette::Button);
    // The expected tints are computed from the group's own button colour, with the same integer
    // division as AdjustColor, so the check holds under any style palette.
    const QColor warmer(std::min(face.red() + face.red() * 2 / 100, 255), face.green(),
                        face.blue());
    // The group shows red raised by 2 percent, clamped at 255.
    QCOMPARE(group->grab().toImage().pixelColor(1, 1), warmer);
    // The connection panel is 2 percent darker in red and green and 1 percent in blue; face.blue()
    // / 100 is the 1 percent.
    const QColor cooler(face.red() - face.red() * 2 / 100, face.green() - face.green() * 2 / 100,
                        face.blue() - face.blue() / 100);
    QCOMPARE(window.Connection()->grab().toImage().pixelColor(1, 1), cooler);
}

int zr::test::RunSettingsPageTests(int argc, char** argv)
{
    TestSettingsPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_settings_page.moc"
