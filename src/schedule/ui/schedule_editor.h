#pragma once
// Schedule editor panel: the year table above, the current cell's day profile below (the zone
// editor with its day bar), all showing the one model and the one set of tariff colours. All
// schedule logic is the model's; the parts turn user input into model calls and draw the model.

#include <QWidget>

namespace zr::schedule
{

class Schedule;
class TariffColors;
class YearTable;
class ZoneEditor;

class ScheduleEditor : public QWidget
{
    Q_OBJECT
public:
    explicit ScheduleEditor(Schedule* schedule, QWidget* parent = nullptr);

    // Draws the model afresh after it was replaced or changed from outside (new, load, save,
    // read, write): the current profile, the day bar, the record count, the year table.
    void ShowSchedule();

    YearTable* yearTable() const { return yearTable_; }
    ZoneEditor* zoneEditor() const { return zoneEditor_; }
    TariffColors* colors() const { return colors_; }

private:
    // After a click in the year table: pending copies are committed or dropped as the user
    // answers, then the new current cell's profile is listed and copied to the selected cells.
    void CellsPicked();

    Schedule* schedule_;
    TariffColors* colors_;
    YearTable* yearTable_;
    ZoneEditor* zoneEditor_;
};

} // namespace zr::schedule
