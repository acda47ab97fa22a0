// The journal page on its own: its print and export buttons, and its half-hour chart.

#include "meter/ui/bar_chart.h"
#include "meter/ui/journal_page.h"
#include "support.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

class TestJournalPage : public QObject
{
    Q_OBJECT

private slots:
    void printButtonsNeedNoPrinter();
    void chartBars();
};

// A PDF file needs no printer: print and export stay on, connected or not.
void TestJournalPage::printButtonsNeedNoPrinter()
{
    zr::meter::JournalPage page;
    for (bool connected : {false, true}) {
        page.setMeterControlsEnabled(connected);
        for (QPushButton* button :
             {page.BtnPrintJournalYear, page.BtnPrintDiary, page.BtnPrintHalf,
              page.BtnExportJournalYear, page.BtnExportDiary, page.BtnExportHalf})
            QVERIFY(button->isEnabled());
    }
}

// Green columns of the picture, left to right: where each starts and how tall it is.
struct Column {
    int left;
    int height;
};
QList<Column> GreenColumns(const QImage& image)
{
    QList<Column> columns;
    bool inside = false;
    for (int x = 0; x < image.width(); ++x) {
        int height = 0;
        for (int y = 0; y < image.height(); ++y)
            height += image.pixelColor(x, y) == QColor(Qt::green);
        if (height > 0 && !inside)
            columns.append({x, height});
        else if (height > 0)
            columns.last().height = std::max(columns.last().height, height);
        inside = height > 0;
    }
    return columns;
}

void TestJournalPage::chartBars()
{
    zr::meter::BarChart chart;
    const QDateTime start(QDate(2026, 12, 10), QTime(0, 0));
    // 00:00, 00:30, nothing at 01:00, then 01:30: the missing half-hour is a hole in the row.
    chart.AddBar(start, 1.0);
    chart.AddBar(start.addSecs(1800), 0.5);
    chart.AddBar(start.addSecs(3 * 1800), 1.0);
    QCOMPARE(chart.Bars().size(), 3);
    QCOMPARE(chart.Bars()[1].value, 0.5);

    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    chart.Paint(painter, picture.rect());
    painter.end();
    const QList<Column> bars = GreenColumns(picture);
    QCOMPARE(bars.size(), 3);
    const int step = bars[1].left - bars[0].left; // one half-hour on the time axis
    QVERIFY(step > 10);
    QVERIFY(qAbs(bars[2].left - bars[1].left - 2 * step) <= 2);
    QVERIFY(qAbs(bars[1].height * 2 - bars[0].height) <= 2);
    QCOMPARE(bars[2].height, bars[0].height);

    chart.Clear();
    QVERIFY(chart.Bars().isEmpty());
    picture.fill(Qt::white);
    painter.begin(&picture);
    chart.Paint(painter, picture.rect());
    painter.end();
    QVERIFY(GreenColumns(picture).isEmpty());
}

int zr::test::RunJournalPageTests(int argc, char** argv)
{
    TestJournalPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_journal_page.moc"
