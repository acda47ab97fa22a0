#pragma once
// Tab "Журналы": yearly journal, event journal and the half-hour power profile.

#include "link/batch.h"
#include "meter/ui/table_read.h"
#include "ui/page.h"

#include <QWidget>

class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace zr::meter
{

class BarChart;
struct EventRecord;
struct HalfHourItem;
struct YearJournalMonth;

class JournalPage : public QWidget, public ui::Page
{
    Q_OBJECT
public:
    explicit JournalPage(QWidget* parent = nullptr);

    // Empties the yearly grid's data cells, both lists and the chart.
    void clearData() override;
    void setMeterControlsEnabled(bool enabled) override;
    // The transfer gauge follows the link.
    void attach(const ui::PageContext& context) override;

    QTabWidget* PageJournal;
    QProgressBar* GaugeJournal;
    // While a read runs: "Запись 812 из 1600" and the button that stops it.
    QLabel* LabelJournalProgress;
    QPushButton* BtnStopJournal;

    QWidget* TabYear;
    QPushButton* BtnReadJournalYear;
    QPushButton* BtnExportJournalYear;
    QPushButton* BtnPrintJournalYear;
    QLabel* PanelYearTitle;
    QLabel* LabelYearMark; // how the last read of the page ended, when not complete
    QTableWidget* GridJournal;

    QWidget* TabDiary;
    QPushButton* BtnReadDiary;
    QPushButton* BtnExportDiary;
    QPushButton* BtnPrintDiary;
    QLabel* LabelDiaryMark;
    QTreeWidget* ListDiary;

    QWidget* TabSheet2;
    QPushButton* BtnReadHalf;
    QPushButton* BtnExportHalf;
    QPushButton* BtnPrintHalf;
    QDateEdit* DTPHalf;
    QLabel* LabelHalfMark;
    QSplitter* SplitterHalf;
    QTreeWidget* ListHalf;
    BarChart* ChartHalf;

private:
    void FitJournalColumns();
    void BtnReadJournalYearClick();
    void BtnReadDiaryClick();
    void BtnReadHalfClick();
    void ShowMonth(const YearJournalMonth& month);
    void ShowEvent(const EventRecord& record);
    void ShowHalfHour(const HalfHourItem& half);
    // Queues a journal read whose end is marked on `mark`; GaugeJournal shows while its answers
    // arrive, the count and "Стоп" while it runs. One journal read at a time.
    void Read(link::Batch batch, QLabel* mark);
    void EnableReadButtons();
    // A record sorted in above the rows in view keeps them where they are.
    void InsertEvent(QTreeWidgetItem* item, int key);

    link::MeterLink* link_ = nullptr;
    TableRead read_;
    bool meterControls_ = true; // as the buttons start
};

} // namespace zr::meter
