#include "meter/ui/readings_page.h"

#include "link/meter_link.h"
#include "meter/tables.h"
#include "meter/ui/table_output.h"
#include "ui/widgets.h"

namespace zr::meter
{

using ui::ClearDataCells;
using ui::FitGridToContents;
using ui::HideSelection;
using ui::MakeParentColoured;
using ui::SetColumnCaptions;
using ui::SetRowCaptions;
using ui::SetupGrid;

ReadingsPage::ReadingsPage(QWidget* parent) : QWidget(parent)
{
    ui.setupUi(this);
    SetupGrid(ui.GridValueTarif, 3, 9);
    SetRowCaptions(ui.GridValueTarif, 0, 1, TariffRowCaptions());
    SetColumnCaptions(ui.GridValueTarif, 0, 1, TariffReadingCaptions());
    FitGridToContents(ui.GridValueTarif, 120);

    SetupGrid(ui.GridActive, 7, 2);
    SetColumnCaptions(ui.GridActive, 0, 1, PhaseCaptions());
    FitGridToContents(ui.GridActive, 80);

    for (QLineEdit* field : {ui.EditPeak, ui.EditTimePeak, ui.EditPeak_1, ui.EditTimePeak_1})
        MakeParentColoured(field);

    connect(ui.BtnReadCounter, &QPushButton::clicked, this, &ReadingsPage::BtnReadCounterClick);
    connect(ui.BtnResetDayHour, &QPushButton::clicked, this, &ReadingsPage::BtnResetDayHourClick);
    connect(ui.BtnExport, &QPushButton::clicked, this, &ReadingsPage::BtnExportClick);
}

void ReadingsPage::attach(const ui::PageContext& context)
{
    context_ = context;
}

void ReadingsPage::BtnReadCounterClick()
{
    clearData();
    context_.link->Enqueue(
        ReadingsBatch([this](const GridReading& reading) { ShowReading(reading); },
                      [this](const PeaksInfo& peaks) { ShowPeaks(peaks); }));
}

void ReadingsPage::ShowReading(const GridReading& reading)
{
    if (reading.target == ReadingTarget::Tariff)
        ui.GridValueTarif->item(reading.row, reading.column)->setText(reading.text);
    else if (reading.target == ReadingTarget::Phase)
        ui.GridActive->item(reading.row, reading.column)->setText(phaseSums_.add(reading));
}

void ReadingsPage::ShowPeaks(const PeaksInfo& peaks)
{
    if (!peaks.shown)
        return;
    ui.EditPeak->setText(peaks.peakText);
    ui.EditTimePeak->setText(peaks.peakTimeText);
    ui.EditPeak_1->setText(peaks.billingPeakText);
    ui.EditTimePeak_1->setText(peaks.billingPeakTimeText);
}

void ReadingsPage::BtnResetDayHourClick()
{
    // No confirmation: the button says what it does.
    context_.link->Enqueue(ResetBillingReadingsBatch(context_.logOperation));
}

void ReadingsPage::BtnExportClick()
{
    ExportWithDialog(this, TableOfGrid(*ui.GridValueTarif, ReadingsTitle(Output().numberField())));
}

void ReadingsPage::clearData()
{
    ClearDataCells(ui.GridValueTarif);
    ClearDataCells(ui.GridActive);
    for (QLineEdit* field : {ui.EditPeak, ui.EditTimePeak, ui.EditPeak_1, ui.EditTimePeak_1})
        field->clear();
    phaseSums_.clear();
}

void ReadingsPage::setMeterControlsEnabled(bool enabled)
{
    ui.BtnReadCounter->setEnabled(enabled);
    ui.BtnResetDayHour->setEnabled(enabled);
}

void ReadingsPage::hideGridSelections()
{
    HideSelection(ui.GridValueTarif);
    HideSelection(ui.GridActive);
}

} // namespace zr::meter
