#pragma once
// Tab "Показания": energy readings per tariff and per phase, peak powers.

#include "meter/readings.h"
#include "meter/ui/table_read.h"
#include "ui/page.h"
#include "ui_readings_page.h"

#include <QWidget>

namespace zr::meter
{

class ReadingsPage : public QWidget, public ui::Page
{
    Q_OBJECT
public:
    explicit ReadingsPage(QWidget* parent = nullptr);

    // Empties the data cells of both grids and the four peak fields.
    void clearData() override;
    void setMeterControlsEnabled(bool enabled) override;
    void hideGridSelections() override;
    // The acknowledged reset of the billing readings goes to the context's operation log.
    void attach(const ui::PageContext& context) override;

signals:
    // The reset of the billing readings failed or was dropped: the text for the user.
    void writeFailed(const QString& text);

private:
    void BtnReadCounterClick();
    void BtnResetDayHourClick();
    void BtnExportClick();
    void ShowReading(const GridReading& reading);
    void ShowPeaks(const PeaksInfo& peaks);

    Ui::ReadingsPage ui;
    ui::PageContext context_;
    PhaseSums phaseSums_;
    TableRead read_;
    bool meterControls_ = true; // as the buttons start
};

} // namespace zr::meter
