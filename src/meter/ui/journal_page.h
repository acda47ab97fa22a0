#pragma once
// Tab "Журналы": yearly journal, event journal and the half-hour power profile.

#include "link/batch.h"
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

    QWidget* TabYear;
    QPushButton* BtnReadJournalYear;
    QPushButton* BtnExportJournalYear;
    QPushButton* BtnPrintJournalYear;
    QLabel* PanelYearTitle;
    QTableWidget* GridJournal;

    QWidget* TabDiary;
    QPushButton* BtnReadDiary;
    QPushButton* BtnExportDiary;
    QPushButton* BtnPrintDiary;
    QTreeWidget* ListDiary;

    QWidget* TabSheet2;
    QPushButton* BtnReadHalf;
    QPushButton* BtnExportHalf;
    QPushButton* BtnPrintHalf;
    QDateEdit* DTPHalf;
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
    // Queues a journal read; GaugeJournal shows while its answers arrive.
    void Read(link::Batch batch);

    link::MeterLink* link_ = nullptr;
};

} // namespace zr::meter
