// The schedule editor on its own: the tariff colours and the order of the zone list.

#include "schedule/ui/schedule_editor.h"
#include "schedule/ui/tariff_colors.h"
#include "schedule/ui/zone_editor.h"
#include "support.h"

#include <QHeaderView>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

class TestSchedulePage : public QObject
{
    Q_OBJECT

private slots:
    void tariffColors_data();
    void tariffColors();
    void zoneListKeepsTimeOrder();
};

// Each row pairs a tariff number, counted from 1, with the colour its buttons show when the editor
// is new.
void TestSchedulePage::tariffColors_data()
{
    QTest::addColumn<int>("tariff");
    QTest::addColumn<QColor>("color");
    QTest::newRow("1 cream") << 1 << QColor(255, 251, 240);
    QTest::newRow("2 sky blue") << 2 << QColor(166, 202, 240);
    QTest::newRow("3 orange") << 3 << QColor(255, 140, 26);
    QTest::newRow("4 medium grey") << 4 << QColor(160, 160, 164);
    QTest::newRow("5 yellow") << 5 << QColor(255, 255, 0);
    QTest::newRow("6 light green") << 6 << QColor(134, 255, 134);
    QTest::newRow("7 teal") << 7 << QColor(0, 128, 128);
    QTest::newRow("8 pink") << 8 << QColor(255, 128, 255);
}

void TestSchedulePage::tariffColors()
{
    QFETCH(int, tariff);
    QFETCH(QColor, color);

    zr::schedule::Schedule model;
    zr::schedule::ScheduleEditor frame(&model);
    const zr::schedule::ZoneEditor& zones = *frame.zoneEditor();
    zr::schedule::TariffColors& colors = *frame.colors();
    // The colour must show on screen, not merely sit in the palette.
    const auto shown = [](QRadioButton* button) {
        // Grabs the button as painted and samples one pixel near its top-left corner, so the
        // colour that actually reached the screen is compared.
        return button->grab().toImage().pixelColor(1, 1);
    };
    // Tariff and TariffLimit are indexed from 0, so tariff 1 is element 0, while colors.color
    // takes the tariff number itself.
    QCOMPARE(shown(zones.Tariff[tariff - 1]), color);
    QCOMPARE(shown(zones.TariffLimit[tariff - 1]), color);
    QCOMPARE(colors.color(tariff), color);
    // A new colour reaches both buttons of the tariff and no other.
    colors.setColor(tariff, Qt::black);
    QCOMPARE(shown(zones.TariffLimit[tariff - 1]), QColor(Qt::black));
    QCOMPARE(colors.color(tariff), QColor(Qt::black));
    // tariff % 8 picks a different tariff with wraparound: tariff 3 gives index 3, which is tariff
    // 4, and tariff 8 gives index 0, which is tariff 1; hence other + 1 for color and other for
    // the button array.
    const int other = tariff % 8;
    QVERIFY(colors.color(other + 1) != QColor(Qt::black));
    QVERIFY(shown(zones.Tariff[other]) != QColor(Qt::black));
}

void TestSchedulePage::zoneListKeepsTimeOrder()
{
    zr::schedule::Schedule model;
    zr::schedule::ScheduleEditor frame(&model);
    QTreeWidget* list = frame.zoneEditor()->ListViewDays;
    for (const char* time : {"12:00", "00:00", "23:30", "06:45"})
        new QTreeWidgetItem(list, {time, "1", "0", "1"});
    QStringList order;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        order << list->topLevelItem(i)->text(0);
    // "00:00", "06:45", "12:00", "23:30" sort correctly as text because every time has two-digit
    // hours and minutes.
    QCOMPARE(order, (QStringList{"00:00", "06:45", "12:00", "23:30"}));
    // With the header sections not clickable, the user cannot re-sort the list away from time
    // order.
    QVERIFY(!list->header()->sectionsClickable());
}

int zr::test::RunSchedulePageTests(int argc, char** argv)
{
    TestSchedulePage test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_schedule_page.moc"
