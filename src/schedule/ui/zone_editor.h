#pragma once
// The current cell's day profile below the year table: the time track, the day bar, the tariff
// and limit buttons, the zone list with its add and delete actions, and the commit and cancel
// buttons. Every edit goes into the model; the list and the bar show the model's profile.

#include "schedule/model.h"

#include <QWidget>
#include <optional>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStatusBar;
class QTimeEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zr::schedule
{

class DayBar;
class TariffColors;

class ZoneEditor : public QWidget
{
    Q_OBJECT
public:
    // The buttons take their colours from `colors` and follow its changes; a right click on a
    // button offers to choose another.
    ZoneEditor(Schedule* schedule, TariffColors* colors, QWidget* parent = nullptr);

    // Lists the current cell's profile afresh and selects its first zone.
    void GetSheduleDay();
    // Repaints the day bar after the profile changed.
    void DayChange();
    // Commit and cancel buttons and the record count as the model stands.
    void ShowState();
    void BitBtnRedoClick();
    void BitBtnUndoClick();

    QSlider* TrackBar1;
    DayBar* PaintBoxDay;
    QGroupBox* GroupTariff;
    QTimeEdit* DateTimeZone;
    QRadioButton* Tariff[8];
    QButtonGroup* TariffButtons;
    QGroupBox* GroupLimit;
    QSpinBox* SpinLimit;
    QRadioButton* TariffLimit[8];
    QButtonGroup* LimitButtons;
    QToolButton* BitBtnRedo;
    QToolButton* BitBtnUndo;
    QToolButton* BitBtnEdit;
    QToolButton* BitBtnDelete;
    QAction* ActionEdit;
    QAction* ActionDelete;
    QWidget* PanelList;
    QTreeWidget* ListViewDays;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel[2];

signals:
    // The model's records or pending state may have changed: the year table draws them afresh.
    void stateShown();

private:
    void TrackBar1Change(int position);
    void DateTimeZoneChange();
    void TariffClick(int tariff);
    void LimitClick(int limitTariff);
    void ListViewDaysSelectItem();
    void ActionEditExecute();
    void ActionDeleteExecute();
    void TariffContextPopup(int tariff);

    void DayChoice();
    void SetTime(int minutes);
    QString PickedTime() const;
    int CheckedTariff() const;
    int CheckedLimitTariff() const;
    QTreeWidgetItem* RowOfTime(const QString& time) const;
    QTreeWidgetItem* SelectedRow() const;
    // The model's zone of the current profile that a row lists.
    std::optional<Zone> RowZone(const QTreeWidgetItem* row) const;
    // Whether the selected row already holds these values: then there is nothing to apply.
    bool SelectedRowHolds(int tariff, int limitTariff) const;
    void UpdateAddAction(int tariff, int limitTariff);
    void ShowColor(int tariff);

    Schedule* schedule_;
    TariffColors* colors_;
};

} // namespace zr::schedule
