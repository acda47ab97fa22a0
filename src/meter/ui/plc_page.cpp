/*
 * Shows and writes the meter's PLC modem settings: the group and address, and a fixed table of
 * routes. attach registers two decoders on the link, so idle-cycle answers fill the read-only
 * address fields and the route rows. The address spin boxes follow those answers until the user
 * edits them. addressEdited_ records that edit and is cleared when a session starts or an address
 * write batch is drained. Each write button builds a batch, and Queue attaches its failure
 * messages and passes it to context_.enqueueWrite. attach sets context_, which Logged and Queue
 * use.
 */
#include "meter/ui/plc_page.h"

#include "link/function_code.h"
#include "link/meter_link.h"
#include "meter/decode.h"
#include "meter/plc.h"
#include "ui/widgets.h"

#include <QSignalBlocker>

namespace zr::meter
{

using ui::MakeParentColoured;
using ui::SetupReportList;

PlcPage::PlcPage(QWidget* parent) : QWidget(parent)
{
    ui.setupUi(this);
    SetupReportList(ui.ListRoute,
                    {QStringLiteral("№"), QStringLiteral("Адрес"), QStringLiteral("Номер")}, false);
    // The meter holds exactly four routes; their rows exist before anything is read.
    for (int route = 0; route < kPlcRoutes; ++route)
        new QTreeWidgetItem(ui.ListRoute, {QString::number(route), QString(), QString()});
    MakeParentColoured(ui.EditGroup);
    MakeParentColoured(ui.EditAddress);
}

void PlcPage::attach(const ui::PageContext& context)
{
    context_ = context;
    link::MeterLink& link = *context.link;
    // Idle-cycle answers: shown here, not kept in the snapshot.
    link.RegisterDecoder(link::ReadPlcAddress,
                         Taking([](const QByteArray& f) { return DecodePlcAddress(f); },
                                [this](const PlcAddressInfo& info) {
                                    // The read-only text fields always show the meter's latest
                                    // address, even while the user is editing the spin boxes.
                                    ui.EditGroup->setText(info.groupText);
                                    ui.EditAddress->setText(info.addressText);
                                    if (addressEdited_)
                                        return;
                                    // The blockers keep these setValue calls from firing
                                    // valueChanged, which would set addressEdited_ and stop later
                                    // updates.
                                    const QSignalBlocker group(ui.SpinGroup);
                                    const QSignalBlocker address(ui.SpinAddress);
                                    ui.SpinGroup->setValue(info.group);
                                    ui.SpinAddress->setValue(info.address);
                                }));
    link.RegisterDecoder(link::ReadRoute,
                         Taking([](const QByteArray& f) { return DecodePlcRoute(f); },
                                [this](const PlcRouteInfo& info) {
                                    // Answers without a row are ignored.
                                    if (!info.hasRow)
                                        return;
                                    QTreeWidgetItem* row = ui.ListRoute->topLevelItem(info.route);
                                    row->setText(1, info.addressText);
                                    row->setText(2, info.numberText);
                                }));
    for (QSpinBox* spin : {ui.SpinGroup, ui.SpinAddress})
        connect(spin, &QSpinBox::valueChanged, this, [this] { addressEdited_ = true; });
    // A new session resets the flag, so the newly connected meter's address fills the spin boxes.
    connect(&link, &link::MeterLink::sessionStarted, this, [this] { addressEdited_ = false; });
    connect(ui.BtnWriteAddress, &QPushButton::clicked, this, &PlcPage::BtnWriteAddressClick);
    connect(ui.BtnWriteRoute, &QPushButton::clicked, this, &PlcPage::BtnWriteRouteClick);
    connect(ui.ButtonDelRoute, &QPushButton::clicked, this, &PlcPage::ButtonDelRouteClick);
}

void PlcPage::setMeterControlsEnabled(bool enabled)
{
    for (QWidget* button : {ui.BtnWriteAddress, ui.BtnWriteRoute, ui.ButtonDelRoute})
        button->setEnabled(enabled);
}

void PlcPage::BtnWriteAddressClick()
{
    link::Batch batch =
        BuildPlcAddressWrite(ui.SpinGroup->value(), ui.SpinAddress->value(), Logged());
    // The flag clears once the write batch is drained, so the next address answer updates the spin
    // boxes again.
    batch.drained = [this] { addressEdited_ = false; };
    Queue(std::move(batch));
}

void PlcPage::BtnWriteRouteClick()
{
    Queue(BuildRouteWrite(ui.SpinRoute->value(), ui.SpinAddrRep->value(), ui.EditNumb->text(),
                          Logged()));
}

void PlcPage::ButtonDelRouteClick()
{
    Queue(BuildRouteDeletion(ui.SpinRoute->value(), Logged()));
}

OperationLogged PlcPage::Logged()
{
    // The lambda captures this and reads context_ at call time, so the batch logs through the
    // context that attach stored.
    return [this](const QString& event) { context_.logOperation(event); };
}

void PlcPage::Queue(link::Batch batch)
{
    // SayWriteTrouble is given three failure texts and a sink that re-emits any text as
    // writeFailed. Which text applies is decided there.
    ui::SayWriteTrouble(
        batch,
        QStringLiteral("Во время записи параметров PLC произошла ошибка. "
                       "Описание смотрите на закладке Протокол."),
        QStringLiteral("Параметры PLC не записаны"),
        QStringLiteral(
            "Запись параметров PLC прервана: проверьте параметры модема и запишите их снова."),
        [this](const QString& text) { emit writeFailed(text); });
    // window() is passed along with the batch to enqueueWrite.
    context_.enqueueWrite(window(), std::move(batch));
}

} // namespace zr::meter
