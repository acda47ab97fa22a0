#pragma once
// Tab "Параметры PLC": group, address and retransmission routes of the power-line modem.

#include "link/batch.h"
#include "meter/request.h"
#include "meter/ui/page.h"
#include "ui_plc_page.h"

#include <QWidget>

namespace zr::meter
{

class PlcPage : public QWidget, public Page
{
    Q_OBJECT
public:
    explicit PlcPage(QWidget* parent = nullptr);
    // Registers the idle cycle's answers of functions 10 and 32.
    void attach(link::MeterLink& link, DeviceState& device) override;
    void setMeterControlsEnabled(bool enabled) override;

    // The three buttons.
    void BtnWriteAddressClick();
    void BtnWriteRouteClick();
    void ButtonDelRouteClick();

signals:
    // An acknowledged write's operation-log event.
    void operationLogged(const QString& event);
    // A value the meter cannot take; nothing was queued.
    void refused(const QString& reason);

private:
    // Queues the batch; its last request's acknowledgement logs `event`.
    void Queue(link::Batch batch);
    // The acknowledgement's operation-log event leaves the page as operationLogged.
    OperationLogged Logged();

    Ui::PlcPage ui;
    link::MeterLink* link_ = nullptr;
};

} // namespace zr::meter
