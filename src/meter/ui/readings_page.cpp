/*
 * Runs the readings tab. The read button starts one readings batch through read_ (a TableRead);
 * its callbacks write each tariff value straight into its cell, and pass each phase value through
 * phaseSums_ before a cell is set. The reset button builds a reset batch for the billing readings,
 * attaches its three user texts and hands it to the context's write queue. Export turns the tariff
 * grid into a report table. meterControls_ keeps the last state given by setMeterControlsEnabled,
 * so the end of a read restores the read button to that state. Both meter actions use context_, so
 * attach comes first.
 */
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
    TableRead::SetUpMark(ui.LabelReadMark);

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
    // Without a link nothing is started, and the values already shown stay, because clearData runs
    // only after this check.
    if (!context_.link)
        return;
    clearData();
    // One read at a time: the phase sums take each tariff once.
    ui.BtnReadCounter->setEnabled(false);
    // The end callback restores the button from meterControls_ rather than to true, so a button
    // switched off while the read ran stays off.
    read_.queue(*context_.link,
                ReadingsBatch([this](const GridReading& reading) { ShowReading(reading); },
                              [this](const PeaksInfo& peaks) { ShowPeaks(peaks); }),
                ui.LabelReadMark,
                {{}, [this](ReadEnd) { ui.BtnReadCounter->setEnabled(meterControls_); }});
}

void ReadingsPage::ShowReading(const GridReading& reading)
{
    if (reading.target == ReadingTarget::Tariff) {
        // A tariff reading names its own row and column, and its text replaces whatever the cell
        // showed.
        ui.GridValueTarif->item(reading.row, reading.column)->setText(reading.text);
    } else if (reading.target == ReadingTarget::Phase) {
        // A phase's cell shows its total only: a read cut short leaves it empty.
        const QString sum = phaseSums_.add(reading);
        // Until complete(column) holds, the running sum is computed but not shown.
        if (phaseSums_.complete(reading.column))
            ui.GridActive->item(reading.row, reading.column)->setText(sum);
    }
}

void ReadingsPage::ShowPeaks(const PeaksInfo& peaks)
{
    // With shown false, the four fields stay as clearData left them, that is, empty when a read
    // has just started.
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
    link::Batch reset = ResetBillingReadingsBatch(context_.logOperation);
    ui::SayWriteTrouble(
        reset,
        QStringLiteral("Во время сброса показаний на РЧД произошла ошибка. "
                       "Описание смотрите на закладке Протокол."),
        QStringLiteral("Показания на РЧД не сброшены"),
        QStringLiteral(
            "Сброс показаний на РЧД прерван: прочитайте показания, чтобы узнать, выполнен ли он."),
        [this](const QString& text) { emit writeFailed(text); });
    context_.enqueueWrite(window(), std::move(reset));
}

void ReadingsPage::BtnExportClick()
{
    // The title's number comes from the replaceable numberField hook.
    ExportWithDialog(this, TableOfGrid(*ui.GridValueTarif, ReadingsTitle(Output().numberField())));
}

void ReadingsPage::clearData()
{
    ClearDataCells(ui.GridValueTarif);
    ClearDataCells(ui.GridActive);
    for (QLineEdit* field : {ui.EditPeak, ui.EditTimePeak, ui.EditPeak_1, ui.EditTimePeak_1})
        field->clear();
    phaseSums_.clear();
    // An empty mark withdraws the mark of the previous read.
    TableRead::ShowMark(ui.LabelReadMark, {});
}

void ReadingsPage::setMeterControlsEnabled(bool enabled)
{
    meterControls_ = enabled;
    // While a read runs, the button stays off even when the meter controls are enabled, so a
    // second read cannot start and add its values to the same phase sums.
    ui.BtnReadCounter->setEnabled(enabled && !read_.running());
    ui.BtnResetDayHour->setEnabled(enabled);
}

void ReadingsPage::hideGridSelections()
{
    HideSelection(ui.GridValueTarif);
    HideSelection(ui.GridActive);
}

} // namespace zr::meter
