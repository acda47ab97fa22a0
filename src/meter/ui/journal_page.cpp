/*
 * Builds the journal tab as three sub-pages, for the yearly journal grid, the event list and the
 * half-hour list with its bar chart, each with read, export and print buttons, above one shared
 * progress row. A read click builds a link batch with a per-answer callback and passes it to Read.
 * Read hands the batch to read_ (a TableRead) and drives the gauge, the progress text and the stop
 * button. As answers arrive, ShowMonth, ShowEvent or ShowHalfHour fill the widgets. Read
 * dereferences link_, so attach must run before any read. The read buttons stay disabled while a
 * read runs and whenever meter controls are off.
 */
#include "meter/ui/journal_page.h"

#include "link/meter_link.h"
#include "meter/event_journal.h"
#include "meter/half_hours.h"
#include "meter/tables.h"
#include "meter/ui/bar_chart.h"
#include "meter/ui/table_output.h"
#include "meter/year_journal.h"
#include "ui/widgets.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>

namespace zr::meter
{

using ui::ClearDataCells;
using ui::SetColumnCaptions;
using ui::SetRowCaptions;
using ui::SetupGrid;
using ui::SetupReportList;

namespace
{

// The mark goes into the page's layout at the current end, so the call order sets its place. In
// the yearly tab it sits between the title panel and the grid.
QLabel* NewMark(QWidget* page, const char* name)
{
    auto* mark = new QLabel(page);
    mark->setObjectName(QLatin1String(name));
    TableRead::SetUpMark(mark);
    page->layout()->addWidget(mark);
    return mark;
}

QWidget* NewPage(QTabWidget* tabs, const char* name, const QString& caption)
{
    // The page is created without a parent; addTab reparents it to the tab widget.
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    new QVBoxLayout(page);
    tabs->addTab(page, caption);
    return page;
}

// Every journal page starts with the same row: read, export, print.
QHBoxLayout* AddButtonRow(QWidget* page, QPushButton*& read, QPushButton*& exportButton,
                          QPushButton*& print, const QString& suffix)
{
    // The struct holds references to the caller's pointers, so the loop's assignment fills
    // BtnRead…, BtnExport… and BtnPrint… for the caller. Each object name is the prefix plus the
    // suffix, for example "BtnRead" + "Diary".
    auto* row = new QHBoxLayout;
    const struct {
        QPushButton*& button;
        QString prefix;
        QString text;
        QStyle::StandardPixmap icon;
    } buttons[] = {
        {read, QStringLiteral("BtnRead"), QStringLiteral("Прочитать"), QStyle::SP_ArrowDown},
        {exportButton, QStringLiteral("BtnExport"), QStringLiteral("Экспорт"),
         QStyle::SP_DialogSaveButton},
        {print, QStringLiteral("BtnPrint"), QStringLiteral("Печать"),
         QStyle::SP_FileDialogDetailedView},
    };
    for (const auto& button : buttons) {
        button.button =
            new QPushButton(page->style()->standardIcon(button.icon), button.text, page);
        button.button->setObjectName(button.prefix + suffix);
        row->addWidget(button.button);
    }
    // The cast relies on the QVBoxLayout that NewPage installs on every page.
    static_cast<QVBoxLayout*>(page->layout())->addLayout(row);
    // The row is returned so each caller can finish it, with a stretch or with the half-hour date
    // picker.
    return row;
}

} // namespace

// Wide enough for the captions and the values shown; data columns at least 80 pixels.
void JournalPage::FitJournalColumns()
{
    GridJournal->resizeColumnsToContents();
    // Column 0 keeps its content width; only the data columns get the 80-pixel floor.
    for (int column = 1; column < GridJournal->columnCount(); ++column)
        GridJournal->setColumnWidth(column, std::max(GridJournal->columnWidth(column), 80));
}

JournalPage::JournalPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabJournal"));
    auto* layout = new QVBoxLayout(this);
    PageJournal = new QTabWidget(this);
    PageJournal->setObjectName(QStringLiteral("PageJournal"));
    PageJournal->setDocumentMode(true);
    layout->addWidget(PageJournal);
    auto* progressRow = new QHBoxLayout;
    // The gauge, text and stop button start hidden; Read and its progress callback show them.
    GaugeJournal = new QProgressBar(this);
    GaugeJournal->setObjectName(QStringLiteral("GaugeJournal"));
    GaugeJournal->setTextVisible(false);
    GaugeJournal->hide();
    progressRow->addWidget(GaugeJournal, 1);
    LabelJournalProgress = new QLabel(this);
    LabelJournalProgress->setObjectName(QStringLiteral("LabelJournalProgress"));
    LabelJournalProgress->hide();
    progressRow->addWidget(LabelJournalProgress);
    BtnStopJournal = new QPushButton(QStringLiteral("Стоп"), this);
    BtnStopJournal->setObjectName(QStringLiteral("BtnStopJournal"));
    BtnStopJournal->setToolTip(QStringLiteral("Остановить чтение; прочитанное останется"));
    BtnStopJournal->hide();
    progressRow->addWidget(BtnStopJournal);
    layout->addLayout(progressRow);

    TabYear = NewPage(PageJournal, "TabYear", QStringLiteral("Годовой журнал"));
    // Widgets join the yearly page in this order: button row, title panel, mark, grid.
    AddButtonRow(TabYear, BtnReadJournalYear, BtnExportJournalYear, BtnPrintJournalYear,
                 QStringLiteral("JournalYear"))
        ->addStretch();
    PanelYearTitle = new QLabel(QStringLiteral("Годовой журнал"), TabYear);
    PanelYearTitle->setObjectName(QStringLiteral("PanelYearTitle"));
    PanelYearTitle->setAlignment(Qt::AlignCenter);
    PanelYearTitle->setFrameShape(QFrame::Panel);
    PanelYearTitle->setFrameShadow(QFrame::Raised);
    GridJournal = new QTableWidget(TabYear);
    GridJournal->setObjectName(QStringLiteral("GridJournal"));
    SetupGrid(GridJournal, 13, 13);
    SetColumnCaptions(GridJournal, 0, 0, YearJournalCaptions());
    SetRowCaptions(GridJournal, 0, 1, JournalMonthNames());
    FitJournalColumns();
    GridJournal->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TabYear->layout()->addWidget(PanelYearTitle);
    LabelYearMark = NewMark(TabYear, "LabelYearMark");
    TabYear->layout()->addWidget(GridJournal);

    TabDiary = NewPage(PageJournal, "TabDiary", QStringLiteral("Журнал событий"));
    AddButtonRow(TabDiary, BtnReadDiary, BtnExportDiary, BtnPrintDiary, QStringLiteral("Diary"))
        ->addStretch();
    LabelDiaryMark = NewMark(TabDiary, "LabelDiaryMark");
    ListDiary = new QTreeWidget(TabDiary);
    ListDiary->setObjectName(QStringLiteral("ListDiary"));
    SetupReportList(ListDiary, EventJournalCaptions(), true);
    // Pixels, so that the rows in view can be held in place while records are sorted in.
    ListDiary->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Room for a full time stamp; measuring 1600 items as they arrive would cost more than
    // the list itself.
    ListDiary->setColumnWidth(
        EventColumnTime,
        ListDiary->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00 00:00:00")) + 16);
    TabDiary->layout()->addWidget(ListDiary);

    TabSheet2 = NewPage(PageJournal, "TabSheet2", QStringLiteral("Получасовки"));
    QHBoxLayout* row =
        AddButtonRow(TabSheet2, BtnReadHalf, BtnExportHalf, BtnPrintHalf, QStringLiteral("Half"));
    row->addSpacing(12);
    auto* forLabel = new QLabel(QStringLiteral("За"), TabSheet2);
    DTPHalf = new QDateEdit(TabSheet2);
    DTPHalf->setObjectName(QStringLiteral("DTPHalf"));
    DTPHalf->setCalendarPopup(true);
    forLabel->setBuddy(DTPHalf);
    row->addWidget(forLabel);
    row->addWidget(DTPHalf);
    row->addStretch();
    LabelHalfMark = NewMark(TabSheet2, "LabelHalfMark");
    SplitterHalf = new QSplitter(Qt::Vertical, TabSheet2);
    SplitterHalf->setObjectName(QStringLiteral("SplitterHalf"));
    ListHalf = new QTreeWidget(SplitterHalf);
    ListHalf->setObjectName(QStringLiteral("ListHalf"));
    SetupReportList(ListHalf, HalfHourCaptions(), false);
    ListHalf->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ChartHalf = new BarChart(SplitterHalf);
    ChartHalf->setObjectName(QStringLiteral("ChartHalf"));
    // With collapsing off, neither the half-hour list nor the chart can be dragged down to
    // nothing.
    SplitterHalf->setChildrenCollapsible(false);
    TabSheet2->layout()->addWidget(SplitterHalf);

    PageJournal->setCurrentWidget(TabYear);
    // Half-hours are counted from 2000-01-01: an earlier day has none.
    DTPHalf->setMinimumDate(QDate(2000, 1, 1));
    DTPHalf->setDate(QDate::currentDate());

    connect(BtnReadJournalYear, &QPushButton::clicked, this, &JournalPage::BtnReadJournalYearClick);
    connect(BtnReadDiary, &QPushButton::clicked, this, &JournalPage::BtnReadDiaryClick);
    connect(BtnReadHalf, &QPushButton::clicked, this, &JournalPage::BtnReadHalfClick);
    // Stopping leaves whatever has already been read in the widgets; the read's end callback then
    // tidies the progress row.
    connect(BtnStopJournal, &QPushButton::clicked, this, [this] { read_.stop(); });
    connect(BtnExportJournalYear, &QPushButton::clicked, this, [this] {
        ExportWithDialog(this, TableOfGrid(*GridJournal, YearJournalTitle(Output().numberField())));
    });
    connect(BtnPrintJournalYear, &QPushButton::clicked, this, [this] {
        PrintWithDialog(this, TableOfGrid(*GridJournal, YearJournalTitle(Output().numberField())));
    });
    connect(BtnExportDiary, &QPushButton::clicked, this, [this] {
        ExportWithDialog(this, TableOfList(*ListDiary, EventJournalTitle(Output().numberField())));
    });
    connect(BtnPrintDiary, &QPushButton::clicked, this, [this] {
        PrintWithDialog(this, TableOfList(*ListDiary, EventJournalTitle(Output().numberField())));
    });
    connect(BtnExportHalf, &QPushButton::clicked, this, [this] {
        // The export title carries the chart title, which BtnReadHalfClick sets from the day being
        // read.
        ExportWithDialog(this, TableOfList(*ListHalf, HalfHourTitle(Output().numberField(),
                                                                    ChartHalf->Title())));
    });
    connect(BtnPrintHalf, &QPushButton::clicked, this, [this] {
        // Printing the half-hours prints the chart picture through BarChart::Paint, not the list.
        PrintPictureWithDialog(
            this, [this](QPainter& painter, QRect area) { ChartHalf->Paint(painter, area); });
    });
}

void JournalPage::attach(const ui::PageContext& context)
{
    // Read uses link_, so a read before attach would dereference a null pointer.
    link_ = context.link;
}

void JournalPage::Read(link::Batch batch, QLabel* mark)
{
    // All three read buttons are disabled together, which keeps to one journal read at a time.
    for (QPushButton* button : {BtnReadJournalYear, BtnReadDiary, BtnReadHalf})
        button->setEnabled(false);
    LabelJournalProgress->setText(ReadProgressText(0, int(batch.requests.size())));
    LabelJournalProgress->show();
    BtnStopJournal->show();
    // The first callback reports progress as answers arrive. The second runs when the read ends,
    // however it ended, hides the progress row and restores the buttons.
    read_.queue(*link_, std::move(batch), mark,
                {[this](int done, int total) {
                     GaugeJournal->setVisible(true);
                     LabelJournalProgress->setText(ReadProgressText(done, total));
                 },
                 [this](ReadEnd) {
                     GaugeJournal->setVisible(false);
                     LabelJournalProgress->hide();
                     BtnStopJournal->hide();
                     EnableReadButtons();
                 }});
}

void JournalPage::EnableReadButtons()
{
    for (QPushButton* button : {BtnReadJournalYear, BtnReadDiary, BtnReadHalf})
        button->setEnabled(meterControls_ && !read_.running());
}

void JournalPage::BtnReadJournalYearClick()
{
    Read(YearJournalBatch([this](const YearJournalMonth& month) { ShowMonth(month); }),
         LabelYearMark);
    ClearDataCells(GridJournal);
    // One gauge step per month: ShowMonth sets the value from month.progress.
    GaugeJournal->setRange(0, kJournalMonths);
    GaugeJournal->setValue(0);
}

void JournalPage::ShowMonth(const YearJournalMonth& month)
{
    // When an answer carries a traffic log line, it is passed to the link's log.
    if (!month.trafficLogLine.isEmpty())
        link_->LogMessage(month.trafficLogLine);
    // Without a grid row, only the gauge moves. Columns are refitted after each month so that
    // longer values stay readable.
    if (month.row >= 0) {
        for (int column = 0; column < month.cells.size(); ++column)
            GridJournal->item(month.row, column)->setText(month.cells[column]);
        FitJournalColumns();
    }
    GaugeJournal->setValue(month.progress);
}

void JournalPage::BtnReadDiaryClick()
{
    // The range ends at kEventRecords − 1 because ShowEvent sets the gauge to the record's index,
    // not to a count.
    GaugeJournal->setRange(0, kEventRecords - 1);
    GaugeJournal->setValue(0);
    Read(EventJournalBatch([this](const EventRecord& record) { ShowEvent(record); }),
         LabelDiaryMark);
    ListDiary->clear();
}

void JournalPage::ShowEvent(const EventRecord& record)
{
    // The gauge moves even for an absent record; only present records get a row.
    GaugeJournal->setValue(record.index);
    if (!record.present)
        return;
    auto* item = new QTreeWidgetItem(record.columns);
    // The hint over the "Статус" column explains the status byte.
    item->setToolTip(EventColumnStatus, StatusHint(record.columns[EventColumnStatus]));
    InsertEvent(item, EventSortKey(record.columns[0]));
}

void JournalPage::InsertEvent(QTreeWidgetItem* item, int key)
{
    // The list stays sorted by record number: a binary search finds the place, no re-sort.
    const int position = SortedInsertPosition(ListDiary->topLevelItemCount(), key, [this](int i) {
        return EventSortKey(ListDiary->topLevelItem(i)->text(0));
    });
    // An item before the first row in view would push the rows the user looks at down.
    QTreeWidgetItem* top = ListDiary->itemAt(0, 0);
    const bool above = top && key < EventSortKey(top->text(0));
    const int topBefore = above ? ListDiary->visualItemRect(top).top() : 0;
    ListDiary->insertTopLevelItem(position, item);
    if (above) {
        QScrollBar* bar = ListDiary->verticalScrollBar();
        // The scroll bar shifts by how far the top row moved, so the view stays still. Example:
        // with 20 px rows, a record inserted above moves the top row from 0 to 20, and the bar
        // moves by 20. Per-pixel scrolling allows this exact shift.
        bar->setValue(bar->value() + ListDiary->visualItemRect(top).top() - topBefore);
    }
}

void JournalPage::BtnReadHalfClick()
{
    HalfHourRead read =
        HalfHourBatch(DTPHalf->date(), [this](const HalfHourItem& half) { ShowHalfHour(half); });
    // The date picker offers no earlier day.
    if (!read.ok())
        return;
    Read(std::move(read.batch), LabelHalfMark);
    ListHalf->clear();
    ChartHalf->Clear();
    ChartHalf->SetTitle(read.title);
    // ShowHalfHour adds one step per item, so the gauge reaches its end after kHalfHoursPerDay
    // items.
    GaugeJournal->setRange(0, kHalfHoursPerDay);
    GaugeJournal->setValue(0);
}

void JournalPage::ShowHalfHour(const HalfHourItem& half)
{
    // Rows are appended in arrival order, with no sorting, holding the caption and the power text.
    // The bar gets the numeric kilowatts.
    new QTreeWidgetItem(ListHalf, {half.caption, half.power});
    ChartHalf->AddBar(half.start, half.kilowatts, half.label);
    GaugeJournal->setValue(GaugeJournal->value() + 1);
}

void JournalPage::setMeterControlsEnabled(bool enabled)
{
    // The flag is kept so that the end of a running read restores the state chosen here, not a
    // plain enable.
    meterControls_ = enabled;
    EnableReadButtons();
}

void JournalPage::clearData()
{
    ClearDataCells(GridJournal);
    ListDiary->clear();
    ListHalf->clear();
    ChartHalf->Clear();
    for (QLabel* mark : {LabelYearMark, LabelDiaryMark, LabelHalfMark})
        TableRead::ShowMark(mark, {});
}

} // namespace zr::meter
