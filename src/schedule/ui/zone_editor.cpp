/*
 * Edits the current cell's day profile. A minute slider and a time field choose a start time. Two
 * rows of tariff radio buttons and a spin box choose the tariff, the power limit and the tariff
 * above the limit. A list shows the profile's zones in time order. SetTime keeps the slider and
 * the time field equal with their signals blocked. Each change of either, or of the limit, runs
 * DayChoice: it selects the list row at that time or, when there is none, enables Добавить only
 * for a combination that LimitRuleHolds accepts. Добавить and Удалить change the model first and
 * then mirror the change in the list. Two tool buttons commit or revert the model's pending edits,
 * and GetSheduleDay rebuilds the list from the model.
 */
#include "schedule/ui/zone_editor.h"

#include "schedule/ui/day_bar.h"
#include "schedule/ui/tariff_colors.h"
#include "schedule/ui/time_field.h"
#include "ui/widgets.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QColorDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

namespace zr::schedule
{

namespace
{

// Eight bold radio buttons "1" … "8" named prefix1 … prefix8, the first one on.
QButtonGroup* AddTariffRow(QGroupBox* group, QBoxLayout* layout, QRadioButton* (&buttons)[8],
                           const QString& prefix)
{
    // The group's ids are the tariff numbers 1 … 8, so checkedId gives the tariff directly, or −1
    // when no button is checked.
    auto* row = new QHBoxLayout;
    auto* exclusive = new QButtonGroup(group);
    for (int i = 0; i < 8; ++i) {
        buttons[i] = new QRadioButton(QString::number(i + 1), group);
        buttons[i]->setObjectName(prefix + QString::number(i + 1));
        QFont font = buttons[i]->font();
        font.setBold(true);
        buttons[i]->setFont(font);
        // autoFillBackground lets the palette colour set by SetButtonColor show as the button's
        // background.
        buttons[i]->setAutoFillBackground(true);
        exclusive->addButton(buttons[i], i + 1);
        row->addWidget(buttons[i]);
    }
    // Tariff 1 starts checked, so the exclusive row has a checked button from the start.
    buttons[0]->setChecked(true);
    layout->addLayout(row);
    return exclusive;
}

QToolButton* NewButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                       const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(hint);
    return button;
}

// The button fills its background with its own role, the button colour.
void SetButtonColor(QRadioButton* button, const QColor& color)
{
    QPalette palette = button->palette();
    // An unchanged colour returns early, which spares the button a palette change and a repaint.
    if (palette.color(button->backgroundRole()) == color)
        return;
    palette.setColor(button->backgroundRole(), color);
    button->setPalette(palette);
}

QString RecordCountText(int records)
{
    // The record count against the kZoneSlots slots the meter has for zones.
    return QStringLiteral("Записей: %1 из %2").arg(records).arg(kZoneSlots);
}

void SetRow(QTreeWidgetItem* row, const Zone& zone)
{
    // The columns follow the captions: time, tariff, limit, limit tariff. The time text is the key
    // that RowOfTime and RowZone look rows up by.
    row->setText(0, zone.time);
    row->setText(1, QString::number(zone.tariff));
    row->setText(2, QString::number(zone.limit));
    row->setText(3, QString::number(zone.limitTariff));
}

} // namespace

ZoneEditor::ZoneEditor(Schedule* schedule, TariffColors* colors, QWidget* parent)
    : QWidget(parent), schedule_(schedule), colors_(colors)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* times = new QHBoxLayout;
    times->addWidget(new QLabel(QStringLiteral("0:00"), this));
    times->addStretch();
    times->addWidget(new QLabel(QStringLiteral("12:00"), this));
    times->addStretch();
    times->addWidget(new QLabel(QStringLiteral("23:59"), this));
    layout->addLayout(times);

    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // One slider step per minute of the day, from 0 (0:00) to 1439 (23:59). A page step moves 5
    // minutes, and there is a tick each hour.
    TrackBar1->setRange(0, 1439);
    TrackBar1->setPageStep(5);
    TrackBar1->setTickInterval(60);
    TrackBar1->setTickPosition(QSlider::TicksAbove);
    layout->addWidget(TrackBar1);

    auto* dayRow = new QHBoxLayout;
    dayRow->setContentsMargins(6, 0, 6, 0);
    // The day bar gets the same model and colours as this editor.
    PaintBoxDay = new DayBar(schedule, colors, this);
    dayRow->addWidget(PaintBoxDay);
    layout->addLayout(dayRow);

    auto* lower = new QHBoxLayout;
    layout->addLayout(lower);
    auto* left = new QVBoxLayout;
    lower->addLayout(left);

    GroupTariff = new QGroupBox(QStringLiteral(" Действующий тариф по расписанию : "), this);
    GroupTariff->setObjectName(QStringLiteral("GroupTariff"));
    auto* tariffLayout = new QHBoxLayout(GroupTariff);
    tariffLayout->setContentsMargins(6, 2, 6, 2);
    DateTimeZone = new TimeField(GroupTariff);
    DateTimeZone->setObjectName(QStringLiteral("DateTimeZone"));
    tariffLayout->addWidget(DateTimeZone);
    TariffButtons = AddTariffRow(GroupTariff, tariffLayout, Tariff, QStringLiteral("Tariff"));
    left->addWidget(GroupTariff);

    GroupLimit = new QGroupBox(QStringLiteral(" Действующий тариф при превышении лимита : "), this);
    GroupLimit->setObjectName(QStringLiteral("GroupLimit"));
    auto* limitLayout = new QHBoxLayout(GroupLimit);
    limitLayout->setContentsMargins(6, 2, 6, 2);
    SpinLimit = new QSpinBox(GroupLimit);
    SpinLimit->setObjectName(QStringLiteral("SpinLimit"));
    // The range fits the uint8_t in which the zone stores its limit; 0 means no limit (see
    // TariffClick).
    SpinLimit->setRange(0, 255);
    limitLayout->addWidget(SpinLimit);
    LimitButtons =
        AddTariffRow(GroupLimit, limitLayout, TariffLimit, QStringLiteral("TariffLimit"));
    left->addWidget(GroupLimit);
    // The buttons get their colours here once; later changes arrive through TariffColors::changed.
    for (int tariff = 1; tariff <= 8; ++tariff)
        ShowColor(tariff);

    ActionEdit = new QAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                             QStringLiteral("Добавить"), this);
    ActionEdit->setObjectName(QStringLiteral("ActionEdit"));
    ActionEdit->setShortcut(Qt::Key_Insert);
    // With WidgetWithChildrenShortcut, Insert and Delete act only while the focus is inside this
    // editor.
    ActionEdit->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ActionDelete =
        new QAction(style()->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("Удалить"), this);
    ActionDelete->setObjectName(QStringLiteral("ActionDelete"));
    ActionDelete->setShortcut(Qt::Key_Delete);
    ActionDelete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Удалить starts off because no row is selected yet.
    ActionDelete->setEnabled(false);
    addAction(ActionEdit);
    addAction(ActionDelete);

    auto* buttons = new QVBoxLayout;
    BitBtnRedo =
        NewButton(this, "BitBtnRedo", QStyle::SP_DialogApplyButton, QStringLiteral("Сохранить"));
    BitBtnUndo =
        NewButton(this, "BitBtnUndo", QStyle::SP_DialogCancelButton, QStringLiteral("Отменить"));
    // Сохранить and Отменить stay off until ShowState finds pending edits.
    BitBtnRedo->setEnabled(false);
    BitBtnUndo->setEnabled(false);
    BitBtnEdit = NewButton(this, "BitBtnEdit", QStyle::SP_FileDialogNewFolder, QString());
    // The tool buttons take over their actions' state, so enabling an action enables its button.
    BitBtnEdit->setDefaultAction(ActionEdit);
    BitBtnDelete = NewButton(this, "BitBtnDelete", QStyle::SP_TrashIcon, QString());
    BitBtnDelete->setDefaultAction(ActionDelete);
    for (QToolButton* button : {BitBtnRedo, BitBtnUndo, BitBtnEdit, BitBtnDelete})
        buttons->addWidget(button);
    buttons->addStretch();
    lower->addLayout(buttons);

    PanelList = new QWidget(this);
    PanelList->setObjectName(QStringLiteral("PanelList"));
    auto* listLayout = new QVBoxLayout(PanelList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    ListViewDays = new QTreeWidget(PanelList);
    ListViewDays->setObjectName(QStringLiteral("ListViewDays"));
    ui::SetupReportList(ListViewDays,
                        {QStringLiteral("время"), QStringLiteral("тариф"),
                         QStringLiteral("лимит мощности"),
                         QStringLiteral("тариф (превышение лимита)")},
                        true);
    ListViewDays->setSelectionMode(QAbstractItemView::SingleSelection);
    // Zones stay in time order ("HH:mm" sorts as text); the user cannot re-sort them.
    ListViewDays->setSortingEnabled(true);
    ListViewDays->sortByColumn(0, Qt::AscendingOrder);
    ListViewDays->header()->setSectionsClickable(false);
    ListViewDays->header()->setSortIndicatorShown(false);
    // Short texts only: every column as wide as its caption or its widest entry, so all four fit.
    ListViewDays->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QPalette listPalette = ListViewDays->palette();
    listPalette.setBrush(QPalette::Base, listPalette.toolTipBase());
    // The selected zone stays readable while the focus is elsewhere (the year table, a button).
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        listPalette.setColor(QPalette::Inactive, role, listPalette.color(QPalette::Active, role));
    ListViewDays->setPalette(listPalette);
    // The list's right-click menu offers the same two actions.
    ListViewDays->setContextMenuPolicy(Qt::ActionsContextMenu);
    ListViewDays->addAction(ActionEdit);
    ListViewDays->addAction(ActionDelete);
    listLayout->addWidget(ListViewDays);
    StatusBar1 = new QStatusBar(PanelList);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (QLabel*& panel : StatusPanel) {
        panel = new QLabel(StatusBar1);
        StatusBar1->addWidget(panel);
    }
    // The record count says what it counts and how many of the meter's slots it takes.
    StatusPanel[0]->setMinimumWidth(
        StatusPanel[0]->fontMetrics().horizontalAdvance(RecordCountText(kZoneSlots * 10)) + 8);
    StatusPanel[1]->setFixedWidth(50);
    listLayout->addWidget(StatusBar1);
    // The zone list takes the height of the tariff groups beside it, not its own wish.
    PanelList->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    lower->addWidget(PanelList, 1);

    for (int i = 0; i < 8; ++i) {
        for (QRadioButton* button : {Tariff[i], TariffLimit[i]}) {
            // A right-click on a button in either row opens the colour dialog for that button's
            // tariff, i + 1 captured per button.
            button->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(button, &QWidget::customContextMenuRequested, this,
                    [this, i] { TariffContextPopup(i + 1); });
        }
    }
    connect(colors, &TariffColors::changed, this, &ZoneEditor::ShowColor);
    connect(TrackBar1, &QSlider::valueChanged, this, &ZoneEditor::TrackBar1Change);
    connect(DateTimeZone, &QTimeEdit::timeChanged, this, &ZoneEditor::DateTimeZoneChange);
    connect(TariffButtons, &QButtonGroup::idClicked, this, &ZoneEditor::TariffClick);
    connect(LimitButtons, &QButtonGroup::idClicked, this, &ZoneEditor::LimitClick);
    // A new limit runs DayChoice again, which checks Добавить against the limit rule.
    connect(SpinLimit, &QSpinBox::valueChanged, this, &ZoneEditor::DayChoice);
    connect(ListViewDays, &QTreeWidget::itemSelectionChanged, this,
            &ZoneEditor::ListViewDaysSelectItem);
    connect(ActionEdit, &QAction::triggered, this, &ZoneEditor::ActionEditExecute);
    connect(ActionDelete, &QAction::triggered, this, &ZoneEditor::ActionDeleteExecute);
    connect(BitBtnRedo, &QToolButton::clicked, this, &ZoneEditor::BitBtnRedoClick);
    connect(BitBtnUndo, &QToolButton::clicked, this, &ZoneEditor::BitBtnUndoClick);
}

void ZoneEditor::ShowColor(int tariff)
{
    // Both rows show the same colour for a tariff.
    SetButtonColor(Tariff[tariff - 1], colors_->color(tariff));
    SetButtonColor(TariffLimit[tariff - 1], colors_->color(tariff));
}

void ZoneEditor::TariffContextPopup(int tariff)
{
    // An invalid colour means the dialog was cancelled, and nothing changes.
    const QColor color = QColorDialog::getColor(colors_->color(tariff), this);
    if (color.isValid())
        colors_->choose(tariff, color);
}

void ZoneEditor::DayChange()
{
    // Only a repaint; the day bar holds the model and the colours given to it at construction.
    PaintBoxDay->update();
}

void ZoneEditor::ShowState()
{
    // Both buttons follow the model's pending state; the record count comes from the model too.
    BitBtnRedo->setEnabled(schedule_->pending());
    BitBtnUndo->setEnabled(schedule_->pending());
    StatusPanel[0]->setText(RecordCountText(schedule_->recordCount()));
    emit stateShown();
}

void ZoneEditor::SetTime(int minutes)
{
    // Both signals are blocked so that setting one control does not call TrackBar1Change or
    // DateTimeZoneChange back and loop; callers run DayChoice themselves once. Example: 485 sets
    // the slider to 485 and the field to 08:05.
    const QSignalBlocker trackBlock(TrackBar1);
    const QSignalBlocker timeBlock(DateTimeZone);
    TrackBar1->setValue(minutes);
    DateTimeZone->setTime(QTime(minutes / 60, minutes % 60));
}

void ZoneEditor::TrackBar1Change(int position)
{
    SetTime(position);
    // The slider drives the field, and the list follows the new time.
    DayChoice();
}

void ZoneEditor::DateTimeZoneChange()
{
    const QTime time = DateTimeZone->time();
    // Example: 08:05 gives 8 × 60 + 5 = 485, and the slider is set to it.
    SetTime(time.hour() * 60 + time.minute());
    DayChoice();
}

QString ZoneEditor::PickedTime() const
{
    const QTime time = DateTimeZone->time();
    // Formatted by TimeText, the same text that zones and list rows carry, so it can be compared
    // with them.
    return TimeText(time.hour(), time.minute());
}

int ZoneEditor::CheckedTariff() const
{
    // max(1, …) turns −1, when no button is checked, into tariff 1.
    return std::max(1, TariffButtons->checkedId());
}

int ZoneEditor::CheckedLimitTariff() const
{
    // May be −1 when no button is checked; ActionEditExecute raises it to 1.
    return LimitButtons->checkedId();
}

QTreeWidgetItem* ZoneEditor::RowOfTime(const QString& time) const
{
    // A linear search over the rows; at most one matches, because the profile holds one zone per
    // start time.
    for (int i = 0; i < ListViewDays->topLevelItemCount(); ++i) {
        if (ListViewDays->topLevelItem(i)->text(0) == time)
            return ListViewDays->topLevelItem(i);
    }
    return nullptr;
}

QTreeWidgetItem* ZoneEditor::SelectedRow() const
{
    const QList<QTreeWidgetItem*> rows = ListViewDays->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

std::optional<Zone> ZoneEditor::RowZone(const QTreeWidgetItem* row) const
{
    // No row, no zone.
    if (!row)
        return std::nullopt;
    // A profile holds one zone per start time: the row's time names it.
    for (const Zone& zone : schedule_->profile(schedule_->current())) {
        if (zone.time == row->text(0))
            return zone;
    }
    return std::nullopt;
}

bool ZoneEditor::SelectedRowHolds(int tariff, int limitTariff) const
{
    const std::optional<Zone> zone = RowZone(SelectedRow());
    // The zone's own time is used, so only the tariff, the limit from the spin box and the limit
    // tariff are compared. When all three match, adding would change nothing.
    return zone && *zone == Zone{zone->time, uint8_t(tariff), uint8_t(SpinLimit->value()),
                                 uint8_t(limitTariff)};
}

void ZoneEditor::GetSheduleDay()
{
    {
        // Signals are blocked while the list is refilled, so ListViewDaysSelectItem does not run
        // on half-built rows.
        const QSignalBlocker block(ListViewDays);
        ListViewDays->clear();
        for (const Zone& zone : schedule_->profile(schedule_->current()))
            SetRow(new QTreeWidgetItem(ListViewDays), zone);
    }
    // Set by hand, because the blocked selection signal did not update Удалить.
    ActionDelete->setEnabled(false);
    // Selecting the first row loads its values into the controls through ListViewDaysSelectItem.
    // An empty profile leaves the controls as they were.
    if (ListViewDays->topLevelItemCount() > 0)
        ListViewDays->setCurrentItem(ListViewDays->topLevelItem(0));
    // Then the list is matched to the time now in the controls.
    DayChoice();
}

void ZoneEditor::DayChoice()
{
    // A row at the picked time is selected unless it already is; selecting it loads its values
    // into the controls through ListViewDaysSelectItem.
    if (QTreeWidgetItem* row = RowOfTime(PickedTime())) {
        if (!row->isSelected()) {
            ListViewDays->setCurrentItem(row);
            row->setSelected(true);
        }
        return;
    }
    // No zone starts at this time: the list keeps no selection, and Добавить follows the rule for
    // the checked buttons and the limit.
    ListViewDays->clearSelection();
    UpdateAddAction(CheckedTariff(), CheckedLimitTariff());
}

void ZoneEditor::UpdateAddAction(int tariff, int limitTariff)
{
    // Only the tariff, the limit and the limit tariff are checked; the time is left empty.
    ActionEdit->setEnabled(LimitRuleHolds(
        {QString(), uint8_t(tariff), uint8_t(SpinLimit->value()), uint8_t(limitTariff)}));
}

void ZoneEditor::ListViewDaysSelectItem()
{
    QTreeWidgetItem* row = SelectedRow();
    // Also reached when the selection is cleared; then only Удалить changes.
    ActionDelete->setEnabled(row != nullptr);
    if (!row)
        return;
    if (const std::optional<Zone> zone = RowZone(row)) {
        // SetTime moves the slider and the field without their signals, so no DayChoice runs from
        // here.
        SetTime(MinuteOfDay(zone->time));
        {
            // The spin box is blocked too, since its valueChanged would run DayChoice.
            const QSignalBlocker block(SpinLimit);
            SpinLimit->setValue(zone->limit);
        }
        // A tariff outside 1 … kTariffs leaves its row of buttons as it was. setChecked does not
        // emit idClicked, so TariffClick and LimitClick do not run.
        if (zone->tariff >= 1 && zone->tariff <= kTariffs)
            Tariff[zone->tariff - 1]->setChecked(true);
        if (zone->limitTariff >= 1 && zone->limitTariff <= kTariffs)
            TariffLimit[zone->limitTariff - 1]->setChecked(true);
    }
    // The selected row already holds these values, so Добавить stays off until the user changes
    // something.
    ActionEdit->setEnabled(false);
}

void ZoneEditor::TariffClick(int tariff)
{
    int limitTariff = CheckedLimitTariff();
    // Example: with a limit of 0, a click on tariff 3 also checks limit tariff 3 and uses it for
    // the check below.
    if (SpinLimit->value() == 0) {
        // Without a limit the limit tariff follows the tariff.
        TariffLimit[tariff - 1]->setChecked(true);
        limitTariff = tariff;
    }
    // The same rule is applied as in LimitClick, with the limit tariff adjusted above.
    if (SelectedRowHolds(tariff, limitTariff))
        ActionEdit->setEnabled(false);
    else
        UpdateAddAction(tariff, limitTariff);
}

void ZoneEditor::LimitClick(int limitTariff)
{
    const int tariff = CheckedTariff();
    if (SelectedRowHolds(tariff, limitTariff))
        ActionEdit->setEnabled(false);
    else
        UpdateAddAction(tariff, limitTariff);
}

void ZoneEditor::ActionEditExecute()
{
    // Switched off at once; the next change of the controls decides it anew.
    ActionEdit->setEnabled(false);
    // The limit tariff goes through max(1, …), so an unchecked row stores 1, never −1.
    const Zone zone{PickedTime(), uint8_t(CheckedTariff()), uint8_t(SpinLimit->value()),
                    uint8_t(std::max(1, CheckedLimitTariff()))};
    // The model first: a row that becomes selected loads its values from the model.
    if (QTreeWidgetItem* row = RowOfTime(zone.time)) {
        // An existing zone at this time is replaced in the model, and its row is rewritten in
        // place.
        schedule_->UpdateTZone(zone);
        SetRow(row, zone);
    } else {
        // A new zone gets a row that sorting puts in time order. Making it current selects it,
        // which runs ListViewDaysSelectItem with the zone already in the model.
        schedule_->InsertTZone(zone);
        auto* added = new QTreeWidgetItem;
        SetRow(added, zone);
        ListViewDays->addTopLevelItem(added);
        ListViewDays->setCurrentItem(added);
    }
    // The day bar and the state show the changed profile.
    DayChange();
    ShowState();
}

void ZoneEditor::ActionDeleteExecute()
{
    QTreeWidgetItem* row = SelectedRow();
    if (!row)
        return;
    // The model loses the zone, named by the row's time text, before the row is deleted.
    schedule_->DeleteTZone(row->text(0));
    {
        // No other row is selected in its place: the zone list keeps no selection.
        const QSignalBlocker block(ListViewDays);
        // Deleting the item removes it from the list.
        delete row;
        ListViewDays->clearSelection();
    }
    DayChange();
    ShowState();
    // With the selection signal blocked above, Удалить is set here from the list's state.
    ActionDelete->setEnabled(SelectedRow() != nullptr);
    // The controls still hold the deleted zone's time, so no row matches and Добавить is checked
    // again, ready to add the zone back.
    DayChoice();
}

void ZoneEditor::BitBtnRedoClick()
{
    // Only the state is shown afresh; the list is not rebuilt.
    schedule_->Commit();
    ShowState();
}

void ZoneEditor::BitBtnUndoClick()
{
    // After Revert the list is rebuilt from the model and the day bar repainted, since the current
    // profile may differ.
    schedule_->Revert();
    GetSheduleDay();
    DayChange();
    ShowState();
}

} // namespace zr::schedule
