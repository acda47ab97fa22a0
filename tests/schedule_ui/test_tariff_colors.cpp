// The tariff colour store: what it takes from the machine's settings, what it keeps there, and
// that painting the editor neither changes a colour nor a button's palette nor the settings.

#include "schedule/model.h"
#include "schedule/ui/schedule_editor.h"
#include "schedule/ui/tariff_colors.h"
#include "schedule/ui/zone_editor.h"

#include <QFile>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace zr::schedule;

namespace
{

using Stored = QMap<QString, int>;

QSettings Settings()
{
    return {QSettings::IniFormat, QSettings::UserScope, "Quenvoll", "Schedule"};
}

void Store(const Stored& values)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Quenvoll", "Schedule");
    for (auto it = values.begin(); it != values.end(); ++it)
        settings.setValue(it.key(), it.value());
}

// Counts the palette changes of the widgets it watches.
class PaletteWatch : public QObject
{
public:
    int changes = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        changes += event->type() == QEvent::PaletteChange;
        return false;
    }
};

} // namespace

class TestTariffColors : public QObject
{
    Q_OBJECT
private slots:
    void init() { Settings().clear(); }
    void cleanup() { Settings().clear(); }

    void remembered_data()
    {
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<QVector<int>>("expected"); // 0x00BBGGRR per tariff, -1: the default
        QTest::newRow("nothing stored") << Stored{} << QVector<int>(8, -1);
        QTest::newRow("all zero: nothing remembered")
            << Stored{{"Color1", 0}, {"Color2", 0}} << QVector<int>(8, -1);
        QTest::newRow("all eight")
            << Stored{{"Color1", 1}, {"Color2", 2}, {"Color3", 3}, {"Color4", 4},
                      {"Color5", 5}, {"Color6", 6}, {"Color7", 7}, {"Color8", 0x0000FF}}
            << QVector<int>{1, 2, 3, 4, 5, 6, 7, 0x0000FF};
        // Black is a colour the user may choose: stored beside others, it is taken.
        QTest::newRow("a stored black") << Stored{{"Color1", 0xFF0000}, {"Color2", 0}}
                                        << QVector<int>{0xFF0000, 0, -1, -1, -1, -1, -1, -1};
        QTest::newRow("missing values keep their defaults")
            << Stored{{"Color3", 0x00FF00}} << QVector<int>{-1, -1, 0x00FF00, -1, -1, -1, -1, -1};
    }
    void remembered()
    {
        QFETCH(Stored, stored);
        QFETCH(QVector<int>, expected);
        Store(stored);
        const TariffColors colors;
        for (int tariff = 1; tariff <= 8; ++tariff) {
            const int value = expected[tariff - 1];
            const QColor color = value < 0 ? DefaultTariffColors()[tariff - 1]
                                           : QColor(value & 0xFF, (value >> 8) & 0xFF, value >> 16);
            QCOMPARE(colors.color(tariff), color);
        }
    }

    // A chosen colour is kept with the other seven for the next run; a colour only set is not.
    void chosenColoursPersist()
    {
        const QColor chosen(10, 20, 30);
        {
            TariffColors colors;
            QSignalSpy changed(&colors, &TariffColors::changed);
            colors.setColor(5, Qt::red);
            QVERIFY(Settings().allKeys().isEmpty());
            colors.choose(3, chosen);
            QCOMPARE(changed.size(), 2);
            QCOMPARE(changed.last().first().toInt(), 3);
        }
        QSettings stored = Settings();
        QCOMPARE(stored.value("Color3").toUInt(), 0x1E140Au);
        QCOMPARE(stored.value("Color5").toUInt(), 0x0000FFu);
        QCOMPARE(stored.value("Color8").toUInt(), 0xFF80FFu);
        const TariffColors next;
        QCOMPARE(next.color(3), chosen);
        QCOMPARE(next.color(5), QColor(Qt::red));
        QCOMPARE(next.color(1), DefaultTariffColors()[0]);
    }

    // The remembered colours are on the buttons from the start; painting the editor, bar and
    // buttons included, writes neither a palette, nor the store, nor the settings.
    void paintingWritesNothing()
    {
        Store({{"Color2", 0x00FF00}, {"Color4", 0x0000FF}});
        Schedule model;
        QVector<QByteArray> packed;
        for (const AList& r : {AList{Zone{QStringLiteral("00:00"), 2, 0, 2}, 0x01, 0x001},
                               AList{Zone{QStringLiteral("08:00"), 4, 5, 2}, 0x01, 0x001}})
            packed.append(PackZone(r));
        QVERIFY(!model.LoadRecords(packed).refused());
        ScheduleEditor editor(&model);
        const ZoneEditor& zones = *editor.zoneEditor();
        for (QRadioButton* button : {zones.Tariff[3], zones.TariffLimit[3]})
            QCOMPARE(button->palette().color(button->backgroundRole()), QColor(255, 0, 0));

        PaletteWatch watch;
        for (QRadioButton* button : editor.findChildren<QRadioButton*>())
            button->installEventFilter(&watch);
        QSignalSpy changed(editor.colors(), &TariffColors::changed);
        QVERIFY(QFile::remove(Settings().fileName()));
        editor.resize(900, 650);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        const QImage shown = editor.grab().toImage();
        auto* bar = editor.findChild<QWidget*>(QStringLiteral("PaintBoxDay"));
        const QImage barImage = bar->grab().toImage();
        QCOMPARE(barImage.pixelColor(barImage.width() - 1, barImage.height() - 1),
                 QColor(255, 0, 0));
        QCOMPARE(barImage.pixelColor(0, 0), QColor(0, 255, 0));
        QCOMPARE(watch.changes, 0);
        QCOMPARE(changed.size(), 0);
        QVERIFY(!QFile::exists(Settings().fileName()));
    }
};

QObject* NewTariffColorsTest()
{
    return new TestTariffColors;
}

#include "test_tariff_colors.moc"
