#pragma once
// Tab "Параметры PLC": group, address and retransmission routes of the power-line modem.

#include "link/batch.h"
#include "meter/request.h"
#include "ui/page.h"
#include "ui_plc_page.h"

#include <QWidget>

namespace zr::meter
{

class PlcPage : public QWidget, public ui::Page
{
    Q_OBJECT
public:
    explicit PlcPage(QWidget* parent = nullptr);
    // Registers the idle cycle's answers of functions 10 and 32.
    void attach(const ui::PageContext& context) override;
    void setMeterControlsEnabled(bool enabled) override;

    // The three buttons.
    void BtnWriteAddressClick();
    void BtnWriteRouteClick();
    void ButtonDelRouteClick();

signals:
    // A write failed or was dropped: the text for the user (the reason is in the traffic log).
    void writeFailed(const QString& text);

private:
    // Queues the batch; its last request's acknowledgement logs `event`.
    void Queue(link::Batch batch);
    // The acknowledgement's operation-log event goes to the context's operation log.
    OperationLogged Logged();

    Ui::PlcPage ui;
    ui::PageContext context_;
    // SpinGroup and SpinAddress follow the meter's group and address until the user edits one,
    // and again after a write of them or a new session.
    bool addressEdited_ = false;
};

} // namespace zr::meter
