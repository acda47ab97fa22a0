// The zone's time field takes a typed time wherever the click put the caret.

#include "schedule/model.h"
#include "schedule/ui/schedule_editor.h"
#include "schedule/ui/zone_editor.h"

#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimeEdit>

using namespace zr::schedule;

class TestTimeField : public QObject
{
    Q_OBJECT
private slots:
    // Rows cover each digit position of "00:00": 0 and 1 are the hours, 3 and 4 the minutes, and 2
    // is the colon. After a minute click, "0830" is shortened to "30", which fills only the
    // minutes, so the expected time is 00:30.
    void typedTime_data()
    {
        QTest::addColumn<int>("clickedCharacter"); // in "00:00"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("time");
        for (int character : {0, 1, 3, 4}) {
            QTest::addRow("click at %d, 08:00", character) << character << "08:00" << QTime(8, 0);
            QTest::addRow("click at %d, 0830", character)
                << character << (character < 2 ? "0830" : "30") << QTime(character < 2 ? 8 : 0, 30);
            QTest::addRow("click at %d, 21:45", character) << character << "21:45" << QTime(21, 45);
        }
    }

    void typedTime()
    {
        QFETCH(int, clickedCharacter);
        QFETCH(QString, typed);
        QFETCH(QTime, time);
        Schedule model;
        ScheduleEditor editor(&model);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        ZoneEditor& zones = *editor.zoneEditor();
        // Starts on a new, empty model, so the field shows 00:00 before anything is typed.
        QTimeEdit* field = zones.DateTimeZone;
        QCOMPARE(field->time(), QTime(0, 0));
        QLineEdit* text = field->findChild<QLineEdit*>();
        // The middle of the clicked character: where the caret would go from before it to after.
        const int y = text->height() / 2;
        // Moves x right until the next pixel would put the caret past the clicked character; x
        // then lies inside that character, on its right side.
        int x = 0;
        while (x < text->width() && text->cursorPositionAt(QPoint(x + 1, y)) <= clickedCharacter)
            ++x;
        // Fails early if no pixel maps to the character, since the click would otherwise land
        // somewhere else.
        QCOMPARE(text->cursorPositionAt(QPoint(x, y)), clickedCharacter);
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(x, y));
        // The keys go to the QTimeEdit itself, so its section handling interprets them from the
        // caret the click set.
        QTest::keyClicks(field, typed);
        QCOMPARE(field->time(), time);
        // The track follows what was typed.
        QCOMPARE(zones.TrackBar1->value(), time.hour() * 60 + time.minute());
    }
};

// The test runner creates the test through this factory.
QObject* NewTimeFieldTest()
{
    return new TestTimeField;
}

#include "test_time_field.moc"
