// The day bar on its own: no zone list anywhere, only the model and the colour store.

#include "schedule/model.h"
#include "schedule/ui/day_bar.h"
#include "schedule/ui/tariff_colors.h"

#include <QImage>
#include <QTest>

using namespace zr::schedule;

namespace
{

const QColor kNoZoneGrey(128, 128, 128);
constexpr int kWidth = 720;

AList Rec(const char* time, int tariff, int limit, int limitTariff)
{
    return {Zone{QString::fromLatin1(time), uint8_t(tariff), uint8_t(limit), uint8_t(limitTariff)},
            0x01, 0x001};
}

// Where a zone starting at hh:mm begins on the bar.
int X(int hour, int minute)
{
    return kWidth * (hour * 60 + minute) / 1439;
}

struct BarFixture {
    Schedule model;
    TariffColors colors;
    DayBar bar{&model, &colors};

    BarFixture()
    {
        QVector<QByteArray> packed;
        for (const AList& r :
             {Rec("06:00", 2, 0, 2), Rec("12:30", 3, 10, 5), Rec("20:00", 4, 0, 4)})
            packed.append(PackZone(r));
        [&] { QVERIFY(!model.LoadRecords(packed).refused()); }();
        bar.resize(kWidth, 24);
    }
    // Upper and lower half at column x, rendered afresh.
    QPair<QColor, QColor> Band(int x)
    {
        QImage image(bar.size(), QImage::Format_RGB32);
        bar.render(&image);
        const int half = image.height() / 2;
        // Both rows next to the boundary between the halves, and the outer rows, agree.
        for (int y : {0, half - 1})
            if (image.pixelColor(x, y) != image.pixelColor(x, 0))
                return {};
        for (int y : {half, image.height() - 1})
            if (image.pixelColor(x, y) != image.pixelColor(x, half))
                return {};
        return {image.pixelColor(x, 0), image.pixelColor(x, half)};
    }
    QPair<QColor, QColor> Colors(int upperTariff, int lowerTariff) const
    {
        return {colors.color(upperTariff), colors.color(lowerTariff)};
    }
};

} // namespace

class TestDayBar : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Quenvoll", "Schedule").clear();
    }

    // Each zone from its start to the next one's start: the lower half in the tariff's colour,
    // the upper half in the limit tariff's; dark grey before the first zone.
    void bandsAtZoneBoundaries()
    {
        BarFixture f;
        const QPair<QColor, QColor> grey{kNoZoneGrey, kNoZoneGrey};
        QCOMPARE(f.Band(0), grey);
        QCOMPARE(f.Band(X(6, 0) - 1), grey);
        QCOMPARE(f.Band(X(6, 0)), f.Colors(2, 2));
        QCOMPARE(f.Band(X(12, 30) - 1), f.Colors(2, 2));
        QCOMPARE(f.Band(X(12, 30)), f.Colors(5, 3));
        QCOMPARE(f.Band(X(20, 0) - 1), f.Colors(5, 3));
        QCOMPARE(f.Band(X(20, 0)), f.Colors(4, 4));
        QCOMPARE(f.Band(kWidth - 1), f.Colors(4, 4));
    }

    // The bar shows the model as it is now: an edit, another current cell, another colour.
    void followsModelAndColours()
    {
        BarFixture f;
        QVERIFY(f.model.InsertTZone({QStringLiteral("00:00"), 7, 0, 7}));
        QCOMPARE(f.Band(0), f.Colors(7, 7));
        QCOMPARE(f.Band(X(6, 0)), f.Colors(2, 2));
        QVERIFY(f.model.DeleteTZone(QStringLiteral("12:30")));
        QCOMPARE(f.Band(X(12, 30)), f.Colors(2, 2));

        f.colors.setColor(2, Qt::black);
        QCOMPARE(f.Band(X(6, 0)), (QPair<QColor, QColor>{Qt::black, Qt::black}));

        f.model.SelectOnly({5, 5});
        f.model.SetCurrent({5, 5});
        QCOMPARE(f.Band(kWidth / 2), (QPair<QColor, QColor>{kNoZoneGrey, kNoZoneGrey}));
    }
};

QObject* NewDayBarTest()
{
    return new TestDayBar;
}

#include "test_day_bar.moc"
