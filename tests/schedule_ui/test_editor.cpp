/*
 * Exercises the schedule editor only through its child widgets, found by object name: mouse clicks
 * on the year grid, tariff radio buttons, the limit spin box, the add and delete actions and the
 * undo and redo buttons. Results are checked against the Schedule model's current cell, flags and
 * profiles, and against pixels grabbed from the grid and the day bar. Each test builds its own
 * Fixture, which loads packed records into the model before the editor shows them. The Fixture
 * also swaps in a message handler that records every question as "caption|text" and answers with a
 * button the test can set, then restores the previous handler when it is destroyed.
 */
#include "schedule/ui/schedule_editor.h"
#include "schedule/ui/tariff_colors.h"
#include "schedule/ui/year_table.h"
#include "ui/message.h"

#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>

using namespace zr::schedule;

namespace
{

// Colour of a grid cell with no profile: see the cell outside the rectangle in
// shiftClickRectangle, and the empty cells in noMidnightHalfGrey.
const QColor kMediumGrey(160, 160, 164);
// Colour of the lower-right half of the cell without a midnight zone in noMidnightHalfGrey.
const QColor kPaleYellow(255, 255, 230);
// Colour of the day bar wherever no zone covers the time, for example across the whole bar for an
// empty current cell.
const QColor kDarkGrey(128, 128, 128);

// One record is a zone, given as time text and three byte fields, plus a day-type mask and a month
// mask. In these tests 0x01, 0x001 feeds cell (1, 1) and 0x04, 0x002 feeds cell (2, 3). The
// uint8_t casts keep only the low byte of larger ints.
AList Rec(const char* time, int tariff, int limit, int limitTariff, uint8_t days, uint16_t months)
{
    return {Zone{QString::fromLatin1(time), uint8_t(tariff), uint8_t(limit), uint8_t(limitTariff)},
            days, months};
}

// Each record is packed with PackZone and loaded in one call. QVERIFY returns only from this
// helper, so a refused load marks the test failed but the fixture still finishes building.
void Load(Schedule& s, const QVector<AList>& records)
{
    QVector<QByteArray> packed;
    for (const AList& r : records)
        packed.append(PackZone(r));
    QVERIFY(!s.LoadRecords(packed).refused());
}

// The editor shown at a fixed size, found by object names as the window finds it.
struct Fixture {
    // Declared before editor, so the model exists when the editor receives its address.
    Schedule model;
    ScheduleEditor editor{&model};
    // These lookups run after editor is constructed, because members initialise in declaration
    // order.
    QTableWidget* grid = editor.findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
    QTreeWidget* list = editor.findChild<QTreeWidget*>(QStringLiteral("ListViewDays"));
    QWidget* bar = editor.findChild<QWidget*>(QStringLiteral("PaintBoxDay"));
    QSpinBox* limit = editor.findChild<QSpinBox*>(QStringLiteral("SpinLimit"));
    QToolButton* redo = editor.findChild<QToolButton*>(QStringLiteral("BitBtnRedo"));
    QToolButton* undo = editor.findChild<QToolButton*>(QStringLiteral("BitBtnUndo"));
    QAction* add = editor.findChild<QAction*>(QStringLiteral("ActionEdit"));
    QAction* del = editor.findChild<QAction*>(QStringLiteral("ActionDelete"));
    // Every message shown while the fixture lives, in the form "caption|text".
    QStringList questions;
    // Button the handler returns. Tests set it before the click that asks, and the default is No.
    QMessageBox::StandardButton answer = QMessageBox::No;
    zr::ui::MessageHandler previous;

    // The records are loaded before ShowSchedule so the editor starts from them. The handler is
    // installed after show(), so anything shown during construction goes to the previous handler.
    explicit Fixture(const QVector<AList>& records = {})
    {
        Load(model, records);
        editor.ShowSchedule();
        editor.resize(900, 650);
        editor.show();
        // The lambda reads answer at call time, so a test can change it after the fixture is
        // built.
        previous = zr::ui::SetMessageHandler([this](QWidget*, const zr::ui::Message& m) {
            questions << m.caption + QLatin1Char('|') + m.text;
            return answer;
        });
    }
    ~Fixture() { zr::ui::SetMessageHandler(previous); }

    // Bound before the constructor body runs, like the pointers above. The references point into
    // objects owned by the editor and live as long as it does.
    const YearTable& table = *editor.yearTable();
    const TariffColors& colors = *editor.colors();

    // The x coordinate is the month column and the y coordinate the day-type row, as CellAt
    // returning QPoint(12, 8) for Centre(12, 8) shows. Column 0 and row 0 are the fixed header
    // cells.
    QPoint Centre(int month, int dayType) const { return table.CellRect(month, dayType).center(); }
    void Click(int month, int dayType, Qt::KeyboardModifiers modifiers = {})
    {
        // Clicks go to the viewport because CellRect is given in viewport coordinates.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, Centre(month, dayType));
    }
    // Pixel checks read this grab, which uses the same coordinates as CellRect.
    QImage Grid() const { return grid->viewport()->grab().toImage(); }
    QImage Bar() const { return bar->grab().toImage(); }
    // Looks up a button named prefix plus number, for example "Tariff5" or "TariffLimit5".
    QRadioButton* Button(const char* prefix, int n) const
    {
        return editor.findChild<QRadioButton*>(QLatin1String(prefix) + QString::number(n));
    }
    // The buttons fill their background with their own role, the button colour.
    QColor ButtonColor(const char* prefix, int n) const
    {
        const QRadioButton* button = Button(prefix, n);
        return button->palette().color(button->backgroundRole());
    }
    // Each zone row has four columns joined by spaces: time, tariff, limit and limit tariff, for
    // example "07:30 3 0 3".
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = list->topLevelItem(i);
            rows << QStringList{r->text(0), r->text(1), r->text(2), r->text(3)}.join(' ');
        }
        return rows;
    }
};

} // namespace

// Test slots share no fixture. The only state that outlives a slot is the stored colours, which
// chosenColourRemembered clears at its end.
class TestEditor : public QObject
{
    Q_OBJECT
private slots:
    // The table's cells follow the panel's size: column 0 and row 0 take the remainders.
    void cellGeometry()
    {
        Fixture f;
        const QSize size = f.grid->viewport()->size();
        // The width splits into 13 columns. For a viewport 886 px wide, 886 / 13 = 68 and the
        // remainder is 2, so column 0 is 70 px and every other column is 68 px.
        QCOMPARE(f.grid->columnWidth(0), size.width() / 13 + size.width() % 13);
        QCOMPARE(f.grid->columnWidth(5), size.width() / 13);
        // The same rule applies to the 9 rows: row 0 takes the height remainder.
        QCOMPARE(f.grid->rowHeight(0), size.height() / 9 + size.height() % 9);
        QCOMPARE(f.grid->rowHeight(8), size.height() / 9);
        QCOMPARE(f.table.CellAt(f.Centre(12, 8)), QPoint(12, 8));
        // x = remainder − 1 lies inside column 0, which is wider by the remainder, so CellAt must
        // give column 0 or a value below it.
        QVERIFY(f.table.CellAt({size.width() % 13 - 1, 300}).x() <= 0);
        // After a resize the widths are recomputed from the new viewport size, not kept.
        f.editor.resize(700, 500);
        QCOMPARE(f.grid->columnWidth(3), f.grid->viewport()->width() / 13);
    }

    void plainClickOnEmptyCell()
    {
        // Only cell (1, 1) has a profile, so cell (3, 2) is empty.
        Fixture f({Rec("00:00", 2, 0, 2, 0x01, 0x001)});
        // A plain click moves both the current cell and the selection to the clicked cell alone.
        f.Click(3, 2);
        QCOMPARE(f.model.current(), (Cell{3, 2}));
        QVERIFY(f.model.flags({3, 2}).selected);
        QVERIFY(!f.model.flags({1, 1}).selected);
        QVERIFY(f.Rows().isEmpty());
        // Add is available on an empty profile, but Delete is not, because no zone row exists to
        // select.
        QVERIFY(f.add->isEnabled());
        QVERIFY(!f.del->isEnabled());
        const QImage bar = f.Bar();
        // The bar is sampled at its left edge, middle and right edge, one pixel inside the top and
        // bottom. Each sample is dark grey because the current cell has no zones.
        for (int x : {0, bar.width() / 2, bar.width() - 1})
            for (int y : {1, bar.height() - 2})
                QCOMPARE(bar.pixelColor(x, y), kDarkGrey);
        // No question is asked, since nothing was pending before the click.
        QVERIFY(f.questions.isEmpty());
        QVERIFY(!f.redo->isEnabled());
    }

    // Shift-click spans the rectangle between the current cell and the clicked one; the cells
    // that differ receive the current cell's profile at once and show red dots.
    void shiftClickRectangle()
    {
        Fixture f({Rec("00:00", 2, 0, 2, 0x01, 0x001)});
        // The current cell stays at (1, 1). The rectangle spans months 1 to 4 and day types 1 to
        // 5, which is 4 × 5 = 20 selected cells.
        f.Click(4, 5, Qt::ShiftModifier);
        QCOMPARE(f.model.current(), (Cell{1, 1}));
        int selected = 0;
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 8; ++d)
                selected += f.model.flags({m, d}).selected;
        QCOMPARE(selected, 20);
        QVERIFY(f.model.flags({4, 5}).changed);
        QCOMPARE(f.model.profile({4, 5}), f.model.profile({1, 1}));
        QVERIFY(f.redo->isEnabled());
        QVERIFY(f.undo->isEnabled());
        QVERIFY(f.questions.isEmpty());
        const QImage grid = f.Grid();
        // The cell that received the copy is marked red at its centre. The current cell, which is
        // the source of the copy, is black there.
        QCOMPARE(grid.pixelColor(f.Centre(4, 5)), QColor(Qt::red));
        QCOMPARE(grid.pixelColor(f.Centre(1, 1)), QColor(Qt::black));
        // Outside the rectangle: an empty cell, equivalent to nothing, no dot.
        QCOMPARE(grid.pixelColor(f.Centre(6, 6)), kMediumGrey);
    }

    void ctrlClickTogglesOneCell()
    {
        Fixture f({Rec("00:00", 2, 0, 2, 0x01, 0x001)});
        // A Ctrl-click adds one cell to the selection without spanning a rectangle, and it leaves
        // the current cell unchanged.
        f.Click(5, 5, Qt::ControlModifier);
        QVERIFY(f.model.flags({5, 5}).selected);
        QVERIFY(f.model.flags({1, 1}).selected);
        QVERIFY(!f.model.flags({4, 5}).selected);
        QCOMPARE(f.model.current(), (Cell{1, 1}));
    }

    // Each row sets the answer given to the question the second click raises.
    void questionOnNextPlainClick_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes keeps the copies") << int(QMessageBox::Yes);
        QTest::newRow("No drops them") << int(QMessageBox::No);
    }
    void questionOnNextPlainClick()
    {
        QFETCH(int, answer);
        Fixture f({Rec("00:00", 2, 0, 2, 0x01, 0x001)});
        // The Shift-click leaves copied profiles pending, so the next plain click must ask what to
        // do with them.
        f.Click(4, 5, Qt::ShiftModifier);
        f.answer = QMessageBox::StandardButton(answer);
        f.Click(6, 3);
        QCOMPARE(f.questions, QStringList{"Внимание|Сохранить изменения?"});
        QCOMPARE(f.model.current(), (Cell{6, 3}));
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 8; ++d)
                QCOMPARE(f.model.flags({m, d}).selected, m == 6 && d == 3);
        // With No the copy is dropped and (4, 5) is empty again, as it was before the Shift-click.
        // With Yes the copy stays.
        QCOMPARE(f.model.flags({4, 5}).empty, answer == QMessageBox::No);
        // Whatever the answer, nothing stays pending afterwards, and both buttons go back to
        // disabled.
        QVERIFY(!f.model.pending());
        QVERIFY(!f.redo->isEnabled());
        QVERIFY(!f.undo->isEnabled());
    }

    // A release in the fixed row or column does nothing, also after a press in a data cell.
    void releaseOutsideDataCells()
    {
        Fixture f;
        // The press on (5, 5) does not select that cell by itself. After both press and release
        // pairs the state is unchanged, with (1, 1) still current and selected.
        QTest::mousePress(f.grid->viewport(), Qt::LeftButton, {}, f.Centre(5, 5));
        QTest::mouseRelease(f.grid->viewport(), Qt::LeftButton, {}, f.Centre(0, 5));
        QTest::mousePress(f.grid->viewport(), Qt::LeftButton, {}, f.Centre(5, 5));
        QTest::mouseRelease(f.grid->viewport(), Qt::LeftButton, {}, f.Centre(5, 0));
        QCOMPARE(f.model.current(), (Cell{1, 1}));
        QVERIFY(!f.model.flags({5, 5}).selected);
        QVERIFY(f.model.flags({1, 1}).selected);
    }

    // Per the rows, with limit 0 choosing a tariff also checks the same limit tariff. A non-zero
    // limit keeps the chosen limit tariff, and Add is disabled when that limit tariff equals the
    // tariff itself.
    void addRule_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("limitButton");
        QTest::addColumn<int>("expectedLimitButton");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("limit 0: limit tariff follows") << 0 << 2 << 5 << true;
        QTest::newRow("limit 3, same limit tariff") << 3 << 5 << 5 << false;
        QTest::newRow("limit 3, other limit tariff") << 3 << 2 << 2 << true;
    }
    void addRule()
    {
        QFETCH(int, limit);
        QFETCH(int, limitButton);
        QFETCH(int, expectedLimitButton);
        QFETCH(bool, enabled);
        Fixture f;
        // The limit and the limit tariff are set before the tariff click, because that click is
        // what may move the limit-tariff button.
        f.limit->setValue(limit);
        QTest::mouseClick(f.Button("TariffLimit", limitButton), Qt::LeftButton);
        QTest::mouseClick(f.Button("Tariff", 5), Qt::LeftButton);
        QVERIFY(f.Button("TariffLimit", expectedLimitButton)->isChecked());
        QCOMPARE(f.add->isEnabled(), enabled);
    }

    // Adding, changing and deleting zones, with the time picker and the track in step.
    void zoneEdits()
    {
        Fixture f;
        auto* track = f.editor.findChild<QSlider*>(QStringLiteral("TrackBar1"));
        auto* picker = f.editor.findChild<QTimeEdit*>(QStringLiteral("DateTimeZone"));
        // The first add uses the picker's starting values, which produce the row "00:00 1 0 1".
        f.add->trigger();
        // The track counts minutes: 7 × 60 + 30 = 450 moves the picker to 07:30.
        track->setValue(7 * 60 + 30);
        QCOMPARE(picker->time(), QTime(7, 30));
        QTest::mouseClick(f.Button("Tariff", 3), Qt::LeftButton);
        f.add->trigger();
        QCOMPARE(f.Rows(), (QStringList{"00:00 1 0 1", "07:30 3 0 3"}));
        // Both zones go into the profile of the current cell (1, 1).
        QCOMPARE(f.model.profile({1, 1}).size(), 2);
        QVERIFY(f.redo->isEnabled());
        auto* status = f.editor.findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
        // The status label shows the model's record count out of 256.
        QCOMPARE(status->findChild<QLabel*>()->text(),
                 QStringLiteral("Записей: %1 из 256").arg(f.model.recordCount()));

        // Going back to a listed time selects its row and loads its values.
        picker->setTime(QTime(0, 0));
        QCOMPARE(track->value(), 0);
        QVERIFY(f.list->topLevelItem(0)->isSelected());
        QVERIFY(f.Button("Tariff", 1)->isChecked());
        // Add is disabled while the fields equal the selected row. Delete is enabled because a row
        // is selected.
        QVERIFY(!f.add->isEnabled());
        QVERIFY(f.del->isEnabled());
        // A limit of 4 alone leaves Add disabled, since the limit tariff is still the tariff's own
        // (1). Choosing limit tariff 6 enables Add, and adding replaces the 00:00 row instead of
        // appending a new one.
        f.limit->setValue(4);
        QVERIFY(!f.add->isEnabled());
        QTest::mouseClick(f.Button("TariffLimit", 6), Qt::LeftButton);
        QVERIFY(f.add->isEnabled());
        f.add->trigger();
        QCOMPARE(f.Rows(), (QStringList{"00:00 1 4 6", "07:30 3 0 3"}));

        // Deletes the selected 00:00 row. No row stays selected afterwards, so Delete turns off.
        f.del->trigger();
        QCOMPARE(f.Rows(), QStringList{"07:30 3 0 3"});
        QCOMPARE(f.model.profile({1, 1}).size(), 1);
        QVERIFY(!f.del->isEnabled());
        // After this click the model reports nothing pending and the undo button is disabled.
        f.redo->click();
        QVERIFY(!f.model.pending());
        QVERIFY(!f.undo->isEnabled());
    }

    // A profile without a zone at midnight: upper-left half grey, lower-right its base colour.
    void noMidnightHalfGrey()
    {
        // Cell (2, 3) gets only the 06:00 zone, with no zone at 00:00, so its flags mark it
        // noMidnight.
        Fixture f({Rec("00:00", 1, 0, 1, 0x01, 0x001), Rec("06:00", 2, 0, 2, 0x04, 0x002)});
        QVERIFY(f.model.flags({2, 3}).noMidnight);
        const QImage grid = f.Grid();
        const QRect cell = f.table.CellRect(2, 3);
        // Sampled 2 px inside the corners so the cell border is not read.
        QCOMPARE(grid.pixelColor(cell.topLeft() + QPoint(2, 2)), kMediumGrey);
        QCOMPARE(grid.pixelColor(cell.bottomRight() - QPoint(2, 2)), kPaleYellow);
        // Cell (1, 2) gets no record: it is flagged empty and shows medium grey.
        const QRect full = f.table.CellRect(1, 2);
        QCOMPARE(grid.pixelColor(full.topLeft() + QPoint(2, 2)), kMediumGrey);
        QCOMPARE(f.model.flags({1, 2}).empty, true);
    }

    // Zones at 00:00 (tariff 1) and 07:00 (tariff 2) meet at width × 420 div 1439.
    void dayBarBoundary()
    {
        // 07:00 is 420 minutes. For a bar 880 px wide the boundary is 880 × 420 / 1439 = 256 after
        // integer division.
        Fixture f({Rec("00:00", 1, 0, 1, 0x01, 0x001), Rec("07:00", 2, 0, 2, 0x01, 0x001)});
        const QImage bar = f.Bar();
        const int x = bar.width() * 420 / 1439;
        // Rows 1 and height − 2 skip the bar's outermost rows.
        for (int y : {1, bar.height() - 2}) {
            QCOMPARE(bar.pixelColor(x - 1, y), f.colors.color(1));
            QCOMPARE(bar.pixelColor(x, y), f.colors.color(2));
            QCOMPARE(bar.pixelColor(bar.width() - 1, y), f.colors.color(2));
        }
    }

    // A chosen colour reaches both buttons and the bar, is stored as 0x00BBGGRR and shows in the
    // next editor from the start, before anything is painted.
    void chosenColourRemembered()
    {
        // The colour's red, green and blue are 10, 20 and 30, chosen so that each byte is distinct
        // in the stored value.
        const QColor chosen(10, 20, 30);
        {
            Fixture f({Rec("00:00", 3, 0, 3, 0x01, 0x001)});
            // choose sets the colour of tariff 3 only. The test then checks it on both buttons and
            // on the bar, whose only zone uses tariff 3.
            f.editor.colors()->choose(3, chosen);
            QCOMPARE(f.ButtonColor("Tariff", 3), chosen);
            QCOMPARE(f.ButtonColor("TariffLimit", 3), chosen);
            QCOMPARE(f.Bar().pixelColor(5, 5), chosen);
        }
        // The same organisation and application names that the day bar test clears. main points
        // the settings folder at a temporary directory.
        QSettings stored(QSettings::IniFormat, QSettings::UserScope, "Quenvoll", "Schedule");
        // 0x00BBGGRR with B = 30 (0x1E), G = 20 (0x14) and R = 10 (0x0A).
        QCOMPARE(stored.value("Color3").toUInt(), 0x1E140Au);
        // A tariff never chosen in this test also has a stored value.
        QCOMPARE(stored.value("Color1").toUInt(), 0xF0FBFFu);
        Schedule model;
        // This editor is never shown or painted, so the check proves the buttons take their
        // colours at construction.
        const ScheduleEditor next(&model);
        for (const char* prefix : {"Tariff", "TariffLimit"}) {
            const auto* button = next.findChild<QRadioButton*>(prefix + QStringLiteral("3"));
            QCOMPARE(button->palette().color(button->backgroundRole()), chosen);
        }
        // Cleared so later tests start without the chosen colour.
        stored.clear();
    }
};

// Called from main, which takes ownership of the returned object.
QObject* NewEditorTest()
{
    return new TestEditor;
}

#include "test_editor.moc"
