/*
 * Builds the "О счетчике" tab: a bold type label, two columns of read-only fields with captions,
 * the indication check list and the ДДМ grid. attach() connects the device state's read signals to
 * Show* handlers, which set each field only when its text changes. It also connects the link's
 * connection signal to ShowConnected, which disables the values and shows "нет связи" while
 * disconnected. applyModes shows the daily drift field only in production mode, and clearData
 * empties every field and the grid's data cells.
 */
#include "meter/ui/about_page.h"

#include "link/meter_link.h"
#include "meter/device_state.h"
#include "meter/encodings.h"
#include "ui/widgets.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

namespace zr::meter
{

using ui::ClearDataCells;
using ui::FitGridToContents;
using ui::FitListToContents;
using ui::HideSelection;
using ui::MakeParentColoured;
using ui::SetCheckedIfChanged;
using ui::SetColumnCaptions;
using ui::SetRowCaptions;
using ui::SetTextIfChanged;
using ui::SetupGrid;

AboutPage::AboutPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabAbout"));
    auto* layout = new QGridLayout(this);

    LabelType = new QLabel(this);
    LabelType->setObjectName(QStringLiteral("LabelType"));
    QFont typeFont = LabelType->font();
    typeFont.setBold(true);
    // The type label's font is bold and 1.6 times the default size.
    typeFont.setPointSizeF(typeFont.pointSizeF() * 1.6);
    LabelType->setFont(typeFont);
    LabelType->setStyleSheet(QStringLiteral("color: navy"));
    // Keeps the top row's height while the label is empty, so the fields below do not move when a
    // type arrives or is cleared.
    LabelType->setMinimumHeight(QFontMetrics(typeFont).height());
    layout->addWidget(LabelType, 0, 0, 1, 3);
    LabelNoLink = new QLabel(QStringLiteral("нет связи"), this);
    LabelNoLink->setObjectName(QStringLiteral("LabelNoLink"));
    LabelNoLink->setFont(typeFont);
    LabelNoLink->setStyleSheet(QStringLiteral("color: #c00000"));
    layout->addWidget(LabelNoLink, 0, 3, Qt::AlignRight);

    // Holds a reference to the member pointer, so place() stores each new edit in its member.
    struct Field {
        QLineEdit*& edit;
        const char* name;
        QString label;
    };
    const Field left[] = {
        {EditVersion, "EditVersion", QStringLiteral("Версия ПО : ")},
        {EditNumber, "EditNumber", QStringLiteral("Заводской номер : ")},
        {EditDate, "EditDate", QStringLiteral("Дата : ")},
        {EditTime, "EditTime", QStringLiteral("Время : ")},
        {EditTest, "EditTest", QStringLiteral("Тест часов : ")},
        {EditSummer, "EditSummer", QStringLiteral("Автопереход на летнее время : ")},
        {EditDay, "EditDay", QStringLiteral("Расчетный день : ")},
        {EditHour, "EditHour", QStringLiteral("Расчетный час : ")},
        {EditWork, "EditWork", QStringLiteral("Время работы : ")},
        {EditNCorrect, "EditNCorrect", QStringLiteral("Счетчик коррекций : ")},
    };
    const Field right[] = {
        {EditIntegra, "EditIntegra",
         QStringLiteral("Время интегрирования пиковой мощности (мин) : ")},
        {EditCheckSum, "EditCheckSum", QStringLiteral("Контрольная сумма тарифного расписания : ")},
        {EditPower, "EditPower", QStringLiteral("Текущая мощность, Вт :")},
        {EditTariff, "EditTariff", QStringLiteral("Текущий тариф : ")},
        {EditValue, "EditValue", QStringLiteral("Показания (тек. тариф) : ")},
        {EditDelta, "EditDelta", QStringLiteral("Уход за сутки (сек.) : ")},
    };
    // Every edit is read-only and joins fields_, which ShowConnected and clearData walk. The label
    // is returned so that the drift field's label can be hidden along with it.
    auto place = [&](const Field& field, int row, int column) -> QLabel* {
        auto* label = new QLabel(field.label, this);
        field.edit = new QLineEdit(this);
        field.edit->setObjectName(QLatin1String(field.name));
        field.edit->setReadOnly(true);
        field.edit->setFocusPolicy(Qt::ClickFocus);
        MakeParentColoured(field.edit);
        label->setBuddy(field.edit);
        layout->addWidget(label, row, column, Qt::AlignRight);
        layout->addWidget(field.edit, row, column + 1);
        fields_.append(field.edit);
        return label;
    };
    // Both columns start at row 1, under the type label. The ten left fields end at row 10, so the
    // bottom strip goes in row 11.
    int row = 1;
    for (const Field& field : left)
        place(field, row++, 0);
    row = 1;
    for (const Field& field : right) {
        QLabel* label = place(field, row++, 2);
        if (field.edit == EditDelta)
            deltaLabel_ = label;
    }
    // Needs deltaLabel_, which is set just above. The drift stays hidden until applyModes reports
    // production mode.
    SetDeltaVisible(false);

    auto* bottom = new QHBoxLayout;
    auto* indicatorLabel = new QLabel(QStringLiteral("Индикатор :"), this);
    CheckListIndi = new QListWidget(this);
    CheckListIndi->setObjectName(QStringLiteral("CheckListIndi"));
    for (const QString& text : IndicationItems()) {
        auto* item = new QListWidgetItem(text, CheckListIndi);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    // Shows the meter's indication items; the user cannot tick them.
    CheckListIndi->setEnabled(false);
    FitListToContents(CheckListIndi);
    indicatorLabel->setBuddy(CheckListIndi);
    bottom->addWidget(indicatorLabel, 0, Qt::AlignTop);
    bottom->addWidget(CheckListIndi, 0, Qt::AlignTop);
    bottom->addSpacing(12);

    GridDdm = new QTableWidget(this);
    GridDdm->setObjectName(QStringLiteral("GridDdm"));
    SetupGrid(GridDdm, 4, 5);
    SetColumnCaptions(GridDdm, 0, 1, DdmPhaseCaptions());
    SetRowCaptions(GridDdm, 0, 1, DdmRowCaptions());
    // Room for the last session's date and time in the user's locale.
    const QDateTime widest(QDate(2026, 12, 28), QTime(23, 59, 59));
    // The column width is the sample's formatted text width plus an 8 px margin.
    FitGridToContents(GridDdm,
                      GridDdm->fontMetrics().horizontalAdvance(FormatDateTime(widest)) + 8);
    bottom->addWidget(GridDdm, 1, Qt::AlignTop);
    layout->addLayout(bottom, 11, 0, 1, 4);
    // Row 12 takes the spare height, and columns 1 and 3, the edits, take the spare width.
    layout->setRowStretch(12, 1);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);
    LabelNoLink->hide(); // nothing shown yet, so nothing old
}

void AboutPage::ShowConnected(bool connected)
{
    // While disconnected, the last values stay shown, only disabled.
    LabelNoLink->setVisible(!connected);
    LabelType->setEnabled(connected);
    for (QLineEdit* field : fields_)
        field->setEnabled(connected);
    GridDdm->setEnabled(connected);
}

void AboutPage::SetDeltaVisible(bool visible)
{
    deltaLabel_->setVisible(visible);
    EditDelta->setVisible(visible);
}

void AboutPage::applyModes(const ui::Modes& modes)
{
    SetDeltaVisible(modes.production);
}

void AboutPage::clearData()
{
    // LabelNoLink is left as it is; only the data is cleared.
    LabelType->clear();
    for (QLineEdit* field : fields_)
        field->clear();
    ClearDataCells(GridDdm);
}

void AboutPage::hideGridSelections()
{
    HideSelection(GridDdm);
}

void AboutPage::attach(const ui::PageContext& context)
{
    // Without a link, the no-link label stays hidden. The device is always dereferenced, so it
    // must be set.
    if (context.link)
        connect(context.link, &link::MeterLink::connectionChanged, this, &AboutPage::ShowConnected);
    DeviceState& device = *context.device;
    connect(&device, &DeviceState::versionRead, this, &AboutPage::ShowVersion);
    connect(&device, &DeviceState::factoryNumberRead, this, &AboutPage::ShowFactoryNumber);
    // The drift a handler of the same answer measured before this one stays shown.
    connect(&device, &DeviceState::clockRead, this,
            [this, &device](const ClockInfo& info) { ShowClock(info, device.values().drift); });
    connect(&device, &DeviceState::powerRead, this,
            [this](const PowerInfo& info) { SetTextIfChanged(EditPower, info.text); });
    connect(&device, &DeviceState::indicationRead, this, &AboutPage::ShowIndication);
    connect(&device, &DeviceState::idleReadingRead, this,
            [this](const TariffReadingInfo& info) { SetTextIfChanged(EditValue, info.text); });
    connect(&device, &DeviceState::ddmStatusRead, this, &AboutPage::ShowDdmStatus);
    connect(&device, &DeviceState::runningTimeRead, this, &AboutPage::ShowRunningTime);
    connect(&device, &DeviceState::integrationRead, this,
            [this](const IntegrationInfo& info) { SetTextIfChanged(EditIntegra, info.text); });
    connect(&device, &DeviceState::billingRead, this, &AboutPage::ShowBilling);
    connect(&device, &DeviceState::ddmNumbersRead, this, &AboutPage::ShowDdmNumbers);
    connect(&device, &DeviceState::driftMeasured, this,
            [this](double secondsPerDay) { EditDelta->setText(FormatDrift(secondsPerDay)); });
    connect(
        &device, &DeviceState::scheduleChecksumRead, this,
        [this](const ScheduleChecksumInfo& info) { SetTextIfChanged(EditCheckSum, info.text); });
}

void AboutPage::ShowVersion(const VersionInfo& info)
{
    SetTextIfChanged(EditVersion, info.version);
    SetTextIfChanged(LabelType, info.type);
}

void AboutPage::ShowFactoryNumber(const FactoryNumberInfo& info)
{
    SetTextIfChanged(EditNumber, info.text);
}

void AboutPage::ShowClock(const ClockInfo& info, std::optional<double> drift)
{
    // Clears the drift field when no drift was measured.
    SetTextIfChanged(EditDelta, drift ? FormatDrift(*drift) : QString());
    SetTextIfChanged(EditSummer, info.summer);
    SetTextIfChanged(EditTariff, info.tariffText);
    SetTextIfChanged(EditTest, info.test);
    SetTextIfChanged(EditDate, info.date);
    SetTextIfChanged(EditTime, info.time);
}

void AboutPage::ShowIndication(const IndicationInfo& info)
{
    // The list holds IndicationItems() in order, so position i matches info.checked[i].
    for (int i = 0; i < CheckListIndi->count(); ++i)
        SetCheckedIfChanged(CheckListIndi->item(i), info.checked[size_t(i)]);
}

void AboutPage::ShowDdmStatus(const DdmStatusInfo& info)
{
    for (int phase = 0; phase < 3; ++phase) {
        SetCell(DdmRowStatus, phase, info.phases[size_t(phase)].status);
        SetCell(DdmRowSession, phase, info.phases[size_t(phase)].lastSession);
    }
}

void AboutPage::ShowRunningTime(const RunningTimeInfo& info)
{
    SetTextIfChanged(EditWork, info.work);
    SetTextIfChanged(EditNCorrect, info.correctionText);
}

void AboutPage::ShowBilling(const BillingInfo& info)
{
    SetTextIfChanged(EditDay, info.dayText);
    SetTextIfChanged(EditHour, info.hourText);
}

void AboutPage::ShowDdmNumbers(const DdmNumbersInfo& info)
{
    // The mode is a single value, shown in all three phase columns.
    for (int phase = 0; phase < 3; ++phase) {
        SetCell(DdmRowNumber, phase, info.numberTexts[size_t(phase)]);
        SetCell(DdmRowMode, phase, info.modeText);
    }
}

void AboutPage::SetCell(int row, int phase, const QString& text)
{
    // Phase 0..2 maps to grid column 1..3.
    SetTextIfChanged(GridDdm->item(row, phase + 1), text);
}

} // namespace zr::meter
