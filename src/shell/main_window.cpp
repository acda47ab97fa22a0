#include "shell/main_window.h"

#include "link/meter_link.h"
#include "link/port_name.h"
#include "meter/device_state.h"
#include "meter/ui/about_page.h"
#include "meter/ui/journal_page.h"
#include "meter/ui/plc_page.h"
#include "meter/ui/readings_page.h"
#include "meter/ui/settings_page.h"
#include "meter/ui/status_dialog.h"
#include "meter/ui/table_output.h"
#include "platform/port_list.h"
#include "platform/serial_port.h"
#include "print/printers.h"
#include "production/operation_log_writer.h"
#include "schedule/ui/schedule_message.h"
#include "schedule/ui/schedule_page.h"
#include "shell/about_window.h"
#include "shell/application.h"
#include "shell/db_page.h"
#include "shell/help_file.h"
#include "shell/indicator_shape.h"
#include "shell/line_controller.h"
#include "shell/link_status_controller.h"
#include "shell/message.h"
#include "shell/operating_modes.h"
#include "shell/production_line.h"
#include "shell/protocol_page.h"
#include "shell/start_up.h"
#include "shell/status_throttle.h"
#include "sim/demo.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace zr::shell
{

namespace
{

const QSize kClientSize(724, 598);

} // namespace

MainWindow::MainWindow(const StartUp& startUp, const PortOptions& ports, QWidget* parent)
    : MainWindow(startUp, std::nullopt, ports, parent)
{
}

MainWindow::MainWindow(const Modes& modes, const PortOptions& ports, QWidget* parent)
    : MainWindow(StartUp{}, modes, ports, parent)
{
}

MainWindow::MainWindow(const StartUp& startUp, const std::optional<Modes>& modes, PortOptions ports,
                       QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      store_(startUp.settings)
{
    const QString directory =
        startUp.workingDirectory.isEmpty() ? QDir::currentPath() : startUp.workingDirectory;
    std::optional<LoadedSettings> loaded;
    if (store_)
        loaded = LoadAppSettings(*store_, platform::kWindowsPortRules);
    const StartUpPlan plan =
        PlanStartUp(directory, QFileInfo::exists(ProductionMarkerPath(directory)), loaded, modes);
    modes_ = plan.modes;
    kept_ = plan.kept;
    helpPath_ = plan.helpPath;
    logPath_ = plan.logPath;
    guideFiles_ = startUp.guideFiles;
    if (store_) {
        ports.savedMeterPort = kept_.meterPort;
        ports.savedScannerPort = kept_.scannerPort;
    }
    openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(ProgramTitle());

    CreateToolBar();
    CreatePages();
    CreateStatusBar();

    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(500);
    connect(Timer3, &QTimer::timeout, this, &MainWindow::Timer3Timer);
    Timer3->start();
    TimerShape = new QTimer(this);
    TimerShape->setObjectName(QStringLiteral("TimerShape"));
    TimerShape->setInterval(2000);
    connect(TimerShape, &QTimer::timeout, this, &MainWindow::TimerShapeTimer);

    aboutBox_ = new AboutWindow(this);
    statusDialog_ = new meter::StatusDialog(this);
    connect(N15, &QAction::triggered, aboutBox_, &QDialog::exec);
    connect(NStatus, &QAction::triggered, statusDialog_, &QDialog::exec);
    connect(N20, &QAction::triggered, this, &MainWindow::N20Click);

    db_->setLogPath(logPath_);
    ApplyModes();
    if (store_)
        RestoreSettings();
    CreateLink(ports);
    if (modes_.production) {
        production_ = new ProductionLine(*this, kept_.database);
        identify = [this] { production_->Identify(); };
    }
    journal_->SetPrintersInstalled(print::PrintersInstalled());
    meter::Output().numberField = [this] { return settings_->NumberFieldValue(); };
    meter::Output().warn = [](QWidget* parent, const QString& caption, const QString& text) {
        ShowMessage(parent, {QMessageBox::Warning, caption, text});
    };
    Timer3Timer();
    PageControl1->setCurrentIndex(0);
    SetMeterControlsEnabled(false);
    ResetMeterData();
    FitAndCentre();
    // A value of the wrong type has been replaced by its default; start-up goes on.
    if (!plan.problems.isEmpty())
        ShowMessage(this,
                    {QMessageBox::Warning, ProgramTitle(), plan.problems.join(QLatin1Char('\n'))});
}

void MainWindow::RestoreSettings()
{
    panel_->ComboBaud->setCurrentIndex(kept_.baudIndex);
    panel_->SpinTimer->setValue(kept_.timeoutMs);
    panel_->CheckScaner->setChecked(kept_.scanner);
    settings_->setDdmNumbers(kept_.ddmNumbers);
}

AppSettings MainWindow::CurrentSettings() const
{
    const auto kept = [](const QString& portText) {
        return platform::kWindowsPortRules ? QString::number(link::PortNumber(portText)) : portText;
    };
    const LineSettings line = panel_->settings();
    AppSettings values = kept_;
    values.meterPort = kept(line.portText);
    values.scannerPort = kept(panel_->ComboScaner->currentText());
    values.baudIndex = line.speedIndex;
    values.timeoutMs = line.timeoutMs;
    values.ddmNumbers = settings_->ddmNumbers();
    values.scanner = panel_->CheckScaner->isChecked();
    return values;
}

void MainWindow::CreateToolBar()
{
    static_cast<WindowActions&>(*this) = BuildWindowActions(*this);
    connect(ActionReset, &QAction::triggered, this, &MainWindow::ResetMeterData);
    connect(NExit, &QAction::triggered, this, &QWidget::close);
    Shape1 = new IndicatorShape(ToolBar1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    shapeItem_ = ToolBar1->addWidget(Shape1);
    shapeItem_->setVisible(false);
}

template <typename T> T* MainWindow::AddPage(T* page, const QString& caption)
{
    PageControl1->addTab(page, caption);
    pages_.append(page);
    return page;
}

void MainWindow::CreatePages()
{
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    panel_ = new ConnectionPanel(NPort, NBaud);
    layout->addWidget(panel_);

    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setUsesScrollButtons(false);
    about_ = AddPage(new meter::AboutPage, QStringLiteral("О счетчике"));
    settings_ = AddPage(new meter::SettingsPage, QStringLiteral("Установка"));
    sched_ = AddPage(new schedule::SchedulePage, QStringLiteral("Тарифное расписание"));
    ConnectSchedule();
    readings_ = AddPage(new meter::ReadingsPage, QStringLiteral("Показания"));
    journal_ = AddPage(new meter::JournalPage, QStringLiteral("Журналы"));
    plc_ = AddPage(new meter::PlcPage, QStringLiteral("Параметры PLC"));
    db_ = AddPage(new DbPage, QStringLiteral("База данных"));
    protocol_ = AddPage(new ProtocolPage, QStringLiteral("Протокол"));
    layout->addWidget(PageControl1, 1);
    setCentralWidget(central);
}

void MainWindow::ConnectSchedule()
{
    using schedule::SchedulePage;
    schedule::SetScheduleMessageHandler([](QWidget* parent, QMessageBox::Icon icon,
                                           const QString& caption, const QString& text,
                                           QMessageBox::StandardButtons buttons) {
        return ShowMessage(parent, {icon, caption, text, buttons});
    });
    connect(sched_, &SchedulePage::showRequested, this,
            [this] { PageControl1->setCurrentWidget(sched_); });
    connect(ActionNewSched, &QAction::triggered, sched_, &SchedulePage::ActionNewSchedExecute);
    connect(ActionLoadTariff, &QAction::triggered, sched_, &SchedulePage::ActionLoadTariffExecute);
    connect(ActionSaveTariff, &QAction::triggered, sched_, &SchedulePage::ActionSaveTariffExecute);
    // A queued batch keeps the meter-dependent controls off until the queue drains.
    connect(ActionWriteSched, &QAction::triggered, this, [this] {
        if (sched_->ActionWriteSchedExecute())
            SetMeterControlsEnabled(false);
    });
    connect(ActionReadSched, &QAction::triggered, this, [this] {
        if (sched_->ActionReadSchedExecute())
            SetMeterControlsEnabled(false);
    });
}

void MainWindow::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    const int widths[] = {160, 420};
    for (int i = 0; i < 2; ++i) {
        StatusPanel[i] = new QLabel(bar);
        StatusPanel[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanel[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The exchange counter changes many times a second: a fixed size keeps a new text from
        // laying out the bar and the window again, an own background from repainting theirs.
        StatusPanel[i]->setAutoFillBackground(true);
        StatusPanel[i]->setFixedSize(widths[i], StatusPanel[i]->fontMetrics().height() +
                                                    2 * StatusPanel[i]->frameWidth());
        bar->addWidget(StatusPanel[i]);
    }
    StatusLogError = new QLabel(bar);
    StatusLogError->setObjectName(QStringLiteral("StatusLogError"));
    StatusLogError->setStyleSheet(QStringLiteral("color: #c00000;"));
    bar->addWidget(StatusLogError, 1);
}

void MainWindow::ApplyModes()
{
    for (meter::Page* page : pages_)
        page->applyModes(modes_);
    const bool office = !modes_.production;
    for (QWidget* tab :
         {static_cast<QWidget*>(db_), static_cast<QWidget*>(sched_), static_cast<QWidget*>(plc_)})
        PageControl1->setTabVisible(PageControl1->indexOf(tab), office);
    NSched->menuAction()->setVisible(office);
    for (QAction* action :
         {ActionNewSched, ActionLoadTariff, ActionSaveTariff, ActionWriteSched, ActionReadSched})
        action->setVisible(office);
    ActionFixDb->setVisible(modes_.production);
    panel_->setScannerVisible(modes_.production);
}

void MainWindow::FitAndCentre()
{
    // The client area below the menu bar is 724 × 598 unless the fonts need more room.
    const int menuHeight = menuBar()->sizeHint().height();
    const QSize wanted(kClientSize.width(), kClientSize.height() + menuHeight);
    setFixedSize(wanted.expandedTo(minimumSizeHint()));
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void MainWindow::ResetMeterData()
{
    device_->reset();
    for (meter::Page* page : pages_)
        page->clearData();
    if (production_)
        production_->clearData();
}

void MainWindow::SetMeterControlsEnabled(bool enabled)
{
    linkStatus_->setMeterControlsEnabled(enabled);
}

void MainWindow::ShowResult(bool success)
{
    Shape1->SetColor(success ? QColor(0, 255, 0) : QColor(255, 0, 0));
    shapeItem_->setVisible(true);
    TimerShape->start();
}

void MainWindow::TimerShapeTimer()
{
    TimerShape->stop();
    shapeItem_->setVisible(false);
    ActionReset->trigger();
}

void MainWindow::Timer3Timer()
{
    settings_->FollowClock(QDateTime::currentDateTime());
}

void MainWindow::CreateLink(const PortOptions& ports)
{
    serialPort_ = new platform::SerialPort(this);
    if (ports.demo)
        demoPort_ = sim::CreateDemoPort(this);
    link_ = new link::MeterLink(*serialPort_, this);
    link_->setObjectName(QStringLiteral("MeterLink"));
    link_->setMasterMode(modes_.master);
    link_->setAddressResetOnSilence(modes_.production);
    device_ = new meter::DeviceState(this);
    device_->attach(*link_);
    using link::MeterLink;

    line_ = new LineController(*link_, *serialPort_, demoPort_, this);
    panel_->listPorts(ports);
    line_->apply(panel_->settings());
    connect(panel_, &ConnectionPanel::settingsChanged, line_, &LineController::apply);
    connect(link_, &MeterLink::addressChanged, panel_, &ConnectionPanel::setAddress);
    connect(ActionConnect, &QAction::triggered, line_, &LineController::ActionConnectExecute);
    connect(ActionDisconnect, &QAction::triggered, line_, &LineController::ActionDisconnectExecute);
    connect(ActionFindAddress, &QAction::triggered, link_, &MeterLink::ActionFindAddressExecute);
    const QList<QAction*> lineMenus{NPort->menuAction(), NBaud->menuAction()};
    linkStatus_ = new LinkStatusController(
        {ActionConnect, ActionDisconnect, ActionSetting, ActionFixDb, ActionFindAddress,
         ActionWriteSched, ActionReadSched, panel_->lineFields(), lineMenus, pages_},
        this);
    linkStatus_->attach(*link_);
    auto* status = new StatusThrottle(2, this);
    connect(link_, &MeterLink::statusText, status, &StatusThrottle::setText);
    connect(status, &StatusThrottle::textShown, this,
            [this](int panel, const QString& text) { StatusPanel[panel]->setText(text); });
    connect(link_, &MeterLink::displayResetRequested, this, &MainWindow::ResetMeterData);
    const auto fail = [this](const QString& caption, const QString& text) {
        ShowMessage(this, {QMessageBox::Critical, caption, text});
    };
    connect(link_, &MeterLink::failureMessage, this, fail);
    // Each tick of the send timer: no grid cell stays highlighted while the meter is polled.
    connect(link_, &MeterLink::sendTick, this, [this] {
        for (meter::Page* page : pages_)
            page->hideGridSelections();
    });
    for (meter::Page* page : pages_)
        page->attach(*link_, *device_);

    // On the production line the PC clock comes from the server first, since the batch writes it
    // into the meter; without the server's time nothing is written.
    connect(ActionSetting, &QAction::triggered, this, [this] {
        if (production_ && !production_->SetClockFromServer())
            return;
        settings_->ActionSettingExecute();
    });
    const auto refuse = [this](const QString& reason) {
        ShowMessage(this, {QMessageBox::Warning, QStringLiteral("Ошибка"), reason});
    };
    connect(settings_, &meter::SettingsPage::refused, this, refuse);
    connect(plc_, &meter::PlcPage::refused, this, refuse);
    operationLog_ = new production::OperationLogWriter(
        logPath_, modes_.production, [this] { return device_->factoryNumberText(); }, this);
    connect(operationLog_, &production::OperationLogWriter::written, this, [this] {
        StatusLogError->clear();
        db_->SpinFilterChange();
    });
    connect(operationLog_, &production::OperationLogWriter::failed, this,
            [this](const QString& text) {
                link_->LogMessage(text);
                StatusLogError->setText(text);
            });
    connect(settings_, &meter::SettingsPage::operationLogged, this, &MainWindow::LogOperation);
    connect(plc_, &meter::PlcPage::operationLogged, this, &MainWindow::LogOperation);
    connect(readings_, &meter::ReadingsPage::operationLogged, this, &MainWindow::LogOperation);
    connect(sched_, &schedule::SchedulePage::operationLogged, this, &MainWindow::LogOperation);
    // Later exchanges of the batch already talk at the new address and speed.
    connect(settings_, &meter::SettingsPage::linkParametersWritten, panel_,
            &ConnectionPanel::setLinkParameters);
    connect(settings_, &meter::SettingsPage::accessPasswordWritten, panel_,
            &ConnectionPanel::setAccessPassword);
    // A drained write shows green; on the production line the programmed meter is recorded
    // before the display forgets it. A failed one shows red and says so.
    connect(settings_, &meter::SettingsPage::written, this,
            [this](const meter::SettingsWriteInput& batch) {
                ShowResult(true);
                if (production_)
                    production_->RecordAfterSettings(batch);
                ResetMeterData();
            });
    connect(sched_, &schedule::SchedulePage::written, this, [this] { ShowResult(true); });
    const auto writeFailed = [this, fail](const QString& text) {
        ShowResult(false);
        fail(QStringLiteral("Ошибка"), text);
    };
    connect(settings_, &meter::SettingsPage::writeFailed, this, writeFailed);
    connect(sched_, &schedule::SchedulePage::writeFailed, this, writeFailed);
}

void MainWindow::LogOperation(const QString& event)
{
    operationLog_->write(event);
}

void MainWindow::N20Click()
{
    const QString file = ChooseHelpFile(helpPath_, guideFiles_);
    if (file.isEmpty()) {
        ShowMessage(this,
                    {QMessageBox::Information, QStringLiteral("Справка"), NoHelpText(helpPath_)});
        return;
    }
    openFile(file);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    line_->ActionDisconnectExecute();
    if (store_)
        SaveAppSettings(*store_, CurrentSettings(), modes_.production, platform::kWindowsPortRules);
    QMainWindow::closeEvent(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && modes_.production &&
        identify)
        identify();
}

} // namespace zr::shell
