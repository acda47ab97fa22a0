/*
 * Builds and wires the main window. The constructor loads the kept settings, plans the modes and
 * file paths, then creates in turn the tool bar, pages, status panels, clock timer, dialogs, link,
 * operation log and, in production mode, the production line. It then attaches the pages and fixes
 * the window's size. The order matters because each step uses members set by earlier ones: the
 * actions before the panel, the panel and pages before the link, and the link and device before
 * the log. The production line must exist before the pages are attached. Closing saves the
 * settings through the same store that loading read.
 */
#include "shell/main_window.h"

#include "link/meter_link.h"
#include "meter/device_state.h"
#include "meter/tables.h"
#include "meter/ui/settings_page.h"
#include "meter/ui/status_dialog.h"
#include "meter/ui/table_output.h"
#include "platform/port_list.h"
#include "production/operation_log_writer.h"
#include "production/production_line.h"
#include "shell/about_window.h"
#include "shell/application.h"
#include "shell/db_page.h"
#include "shell/kept_controls.h"
#include "shell/line_controller.h"
#include "shell/link_parts.h"
#include "shell/link_status_controller.h"
#include "shell/notice_board.h"
#include "shell/operating_modes.h"
#include "shell/page_wiring.h"
#include "shell/production_controls.h"
#include "shell/request_pause.h"
#include "shell/result_indicator.h"
#include "shell/start_up.h"
#include "shell/status_panels.h"
#include "ui/message.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace zr::shell
{

// No modes given: the start-up plan derives them from the loaded settings and the production
// marker.
MainWindow::MainWindow(const StartUp& startUp, const PortOptions& ports, QWidget* parent)
    : MainWindow(startUp, std::nullopt, ports, parent)
{
}

// An empty StartUp has no settings store, so nothing is loaded at start or saved at close.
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
    // Without a store, loaded stays empty and the plan works from defaults.
    if (store_)
        loaded = LoadAppSettings(*store_, platform::kWindowsPortRules);
    // The plan is told whether the production marker file exists in the working directory, and
    // gets any explicitly given modes.
    const StartUpPlan plan =
        PlanStartUp(directory, QFileInfo::exists(ProductionMarkerPath(directory)), loaded, modes);
    modes_ = plan.modes;
    kept_ = plan.kept;
    helpPath_ = plan.helpPath;
    logPath_ = plan.logPath;
    guideFiles_ = startUp.guideFiles;
    // The saved ports replace the caller's only when settings were loaded.
    if (store_) {
        ports.savedMeterPort = kept_.meterPort;
        ports.savedScannerPort = kept_.scannerPort;
    }
    // The default opener; tests may assign another before help is opened.
    openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(ProgramTitle());

    CreateToolBar();
    CreatePages();
    const StatusPanels panels = CreateStatusPanels(*statusBar());
    StatusPanel[0] = panels.panel[0];
    StatusPanel[1] = panels.panel[1];
    StatusPanelNotice = panels.notice;
    notices_ = panels.notices;
    StatusPanelRecords = panels.records;
    StatusLogError = panels.logError;

    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    // A 500 ms tick that keeps the settings page's clock fields following the current time.
    Timer3->setInterval(500);
    connect(Timer3, &QTimer::timeout, this, &MainWindow::Timer3Timer);
    Timer3->start();

    aboutBox_ = new AboutWindow(this);
    statusDialog_ = new meter::StatusDialog(this);
    // Both dialogs run modally each time their action fires.
    connect(N15, &QAction::triggered, aboutBox_, &QDialog::exec);
    connect(NStatus, &QAction::triggered, statusDialog_, &QDialog::exec);
    connect(N20, &QAction::triggered, this, &MainWindow::N20Click);

    // The database page learns the log path before the modes are applied to it.
    pages_->db->setLogPath(logPath_);
    // Needs the pages and panel from CreatePages and the actions from CreateToolBar.
    ApplyModes();
    if (store_)
        RestoreControls(kept_, *panel_, *pages_->settings);
    // Needs panel_ and pages_. It sets link_, device_ and line_, which ShowLinkStatus and
    // CreateOperationLog use next.
    CreateLink(ports);
    ShowLinkStatus(*link_, panels, *line_);
    CreateOperationLog();
    if (modes_.production) {
        // Built only in production mode. It is given the device state and the database chosen in
        // the kept settings.
        production_ = CreateProductionLine({this, pages_->settings, panel_, ActionFixDb,
                                            StatusPanelRecords, QFileInfo(logPath_).absolutePath()},
                                           *device_, kept_.database);
        connect(production_, &production::ProductionLine::recorded, this,
                [this] { ShowResult(true); });
        // identify is set only here, so it stays empty outside production mode and changeEvent
        // skips it.
        identify = [this] { production_->Identify(); };
    }
    // Runs after production_ is set, so AttachPages can join the production line to the page ends.
    AttachPages();
    // One immediate tick, so the clock fields do not wait 500 ms for their first value.
    Timer3Timer();
    PageControl1->setCurrentIndex(0);
    // Meter controls stay off until a meter answers.
    SetMeterControlsEnabled(false);
    ResetMeterData();
    // Runs last, so minimumSizeHint covers every widget already added.
    FitAndCentre();
    // A value of the wrong type has been replaced by its default; start-up goes on.
    if (!plan.problems.isEmpty())
        ui::ShowMessage(
            this, {QMessageBox::Warning, ProgramTitle(), plan.problems.join(QLatin1Char('\n'))});
}

void MainWindow::CreateToolBar()
{
    // Fills the WindowActions base with the built actions. Everything that later uses ActionReset,
    // NPort or the tool bar depends on this running first.
    static_cast<WindowActions&>(*this) = BuildWindowActions(*this);
    connect(ActionReset, &QAction::triggered, this, &MainWindow::ResetMeterData);
    connect(NExit, &QAction::triggered, this, &QWidget::close);
    result_ = new ResultIndicator(*ToolBar1, this);
    Shape1 = result_->shape();
    TimerShape = result_->timer();
    // When the result indicator's time runs out, the display reset runs through ActionReset.
    connect(result_, &ResultIndicator::expired, ActionReset, &QAction::trigger);
}

void MainWindow::CreatePages()
{
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The panel uses the NPort and NBaud menus, so CreateToolBar must run first.
    panel_ = new ConnectionPanel(NPort, NBaud);
    layout->addWidget(panel_);
    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setUsesScrollButtons(false);
    // PageSet adds its tabs to PageControl1 in its constructor.
    pages_ = std::make_unique<PageSet>(*PageControl1);
    // Stretch factor 1: the tabs take all spare height below the connection panel.
    layout->addWidget(PageControl1, 1);
    setCentralWidget(central);
}

void MainWindow::ApplyModes()
{
    pages_->applyModes(modes_);
    ShowModeActions(*this, modes_.production);
    // The scanner fields appear only in production mode.
    panel_->setScannerVisible(modes_.production);
}

void MainWindow::FitAndCentre()
{
    // The client area below the menu bar is 724 × 598 unless the fonts need more room.
    const QSize wanted(724, 598 + menuBar()->sizeHint().height());
    // Each dimension grows to the minimum size hint if that is larger. Example: with a 22-pixel
    // menu bar and a minimum hint of 700×650, the wanted size is 724×620, which becomes 724×650.
    setFixedSize(wanted.expandedTo(minimumSizeHint()));
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void MainWindow::ResetMeterData()
{
    // Clears the device state first, then every page, then the production line's data when there
    // is one.
    device_->reset();
    pages_->clearData();
    if (production_)
        production_->clearData();
}

void MainWindow::SetMeterControlsEnabled(bool enabled)
{
    linkStatus_->setMeterControlsEnabled(enabled);
}

void MainWindow::ShowResult(bool success)
{
    result_->show(success);
}

void MainWindow::Timer3Timer()
{
    // On the production line the server's time, when the computer's clock could not take it.
    pages_->settings->FollowClock(production_ ? production_->serverNow()
                                              : QDateTime::currentDateTime());
}

void MainWindow::CreateLink(const PortOptions& ports)
{
    // The window is passed twice because it serves both as parent and as the action set.
    const LinkParts parts = CreateLinkParts(*this, modes_, ports, *panel_, *this);
    serialPort_ = parts.serialPort;
    demoPort_ = parts.demoPort;
    link_ = parts.link;
    device_ = parts.device;
    line_ = parts.line;
    using link::MeterLink;
    const QList<QAction*> lineMenus{NPort->menuAction(), NBaud->menuAction()};
    // The controller receives every control that depends on the connection and switches them as
    // the link's state changes.
    linkStatus_ = new LinkStatusController({ActionConnect, ActionDisconnect, ActionSetting,
                                            ActionFixDb, ActionFindAddress, ActionWriteSched,
                                            ActionReadSched, panel_->lineFields(), lineMenus,
                                            pages_->pages(), ActionStopSearch},
                                           this);
    linkStatus_->attach(*link_);
    connect(link_, &MeterLink::displayResetRequested, this, &MainWindow::ResetMeterData);
    connect(link_, &MeterLink::failureMessage, this,
            [this](const QString& caption, const QString& text) {
                ui::ShowMessage(this, {QMessageBox::Critical, caption, text});
            });
    // Each tick of the send timer: no grid cell stays highlighted while the meter is polled.
    connect(link_, &MeterLink::sendTick, this, [this] { pages_->hideGridSelections(); });
    // The pause is kept in kept_.requestPauseMs, so the value chosen is saved when the window
    // closes.
    ConnectRequestPause(NPause, link_, &kept_.requestPauseMs, this);
}

void MainWindow::CreateOperationLog()
{
    // The factory number is read through the callback at each write, not once here.
    operationLog_ = new production::OperationLogWriter(
        logPath_, modes_.production, [this] { return device_->factoryNumberText(); }, this);
    ShowOperationLogTrouble(*operationLog_, *link_, StatusLogError);
    // Each written log line makes the database page apply its filter again.
    connect(operationLog_, &production::OperationLogWriter::written, pages_->db,
            &DbPage::SpinFilterChange);
}

void MainWindow::AttachPages()
{
    ui::PageContext context;
    context.link = link_;
    context.device = device_;
    context.logOperation = [this](const QString& event) { LogOperation(event); };
    // The output is shared; its number callback combines the settings page's number field with the
    // device's factory number.
    context.output = &meter::Output();
    context.output->numberField = [this] {
        return meter::TitleNumber(pages_->settings->NumberFieldValue(), device_->factoryNumber());
    };
    pages_->attach(context);

    PageEnds ends;
    // A drained write shows green, a failed one red with its text.
    ends.settingsWritten = [this](const meter::SettingsWriteInput&) {
        ShowResult(true);
        // After a settings write, the display is reset as well as shown green.
        ResetMeterData();
    };
    ends.scheduleWritten = [this] { ShowResult(true); };
    ends.writeFailed = [this](const QString& text) {
        ShowResult(false);
        ui::ShowMessage(this, {QMessageBox::Critical, QStringLiteral("Ошибка"), text});
    };
    // A queued batch keeps the meter-dependent controls off until the queue drains.
    ends.transferQueued = [this] { SetMeterControlsEnabled(false); };
    if (production_) // the clock fields follow the server's time just read
        JoinPageEnds(*production_, ends, [this] { Timer3Timer(); });
    ConnectPages(*pages_, *this, *panel_, *PageControl1, ends);
    // The notice goes under its own key; an empty text removes it and brings back the previous
    // notice.
    connect(pages_->settings, &meter::SettingsPage::notice, notices_,
            [this](const QString& text, bool shown) {
                notices_->set(QStringLiteral("queued write"), shown ? text : QString());
            });
}

void MainWindow::LogOperation(const QString& event)
{
    operationLog_->write(event);
}

void MainWindow::N20Click()
{
    OpenHelp(this, helpPath_, guideFiles_, openFile);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Returning here leaves the line connected and the settings unsaved.
    if (!pages_->mayClose())
        return event->ignore(); // the user keeps an edited schedule
    // Disconnects before the settings are saved.
    line_->ActionDisconnectExecute();
    if (store_)
        SaveAppSettings(*store_, ControlsToKeep(kept_, *panel_, *pages_->settings),
                        modes_.production, platform::kWindowsPortRules);
    QMainWindow::closeEvent(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    // The base class handles the event first. Identification runs only when the window has just
    // become active, not when it loses activation.
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && modes_.production &&
        identify)
        identify();
}

} // namespace zr::shell
