#pragma once
// The program's one main window: tool bar, menus, connection panel, the eight tabs, status bar.
// It composes: the pages and the connection panel own their widgets and handlers.

#include "shell/app_settings.h"
#include "shell/connection_panel.h"
#include "shell/page_set.h"
#include "shell/window_actions.h"
#include "ui/page.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QTimer;

namespace zr::meter
{
class DeviceState;
class StatusDialog;
} // namespace zr::meter

namespace zr::link
{
class MeterLink;
}

namespace zr::platform
{
class SerialPort;
}

namespace zr::sim
{
class SimPort;
}

namespace zr::production
{
class OperationLogWriter;
class ProductionLine;
} // namespace zr::production

namespace zr::shell
{

class AboutWindow;
class ConnectionPanel;
class IndicatorShape;
class LineController;
class LinkStatusController;
class NoticeBoard;
class ResultIndicator;
using ui::Modes;

// What the window keeps between runs and where its files lie.
struct StartUp {
    // Read when the window is created, written when it closes normally; null: neither.
    QSettings* settings = nullptr;
    // Holds the production marker, the help file and the operation log; empty: the current
    // directory.
    QString workingDirectory;
    // The user guide's possible places, opened by "&Справка" when the help file is missing.
    QStringList guideFiles{};
};

class MainWindow : public QMainWindow, public WindowActions
{
    Q_OBJECT
public:
    // The modes follow the settings' access flags and the production marker.
    explicit MainWindow(const StartUp& startUp, const PortOptions& ports = {},
                        QWidget* parent = nullptr);
    // Given modes, no kept settings, files in the current directory.
    explicit MainWindow(const Modes& modes, const PortOptions& ports = {},
                        QWidget* parent = nullptr);

    const Modes& OperatingModes() const { return modes_; }
    link::MeterLink* Link() const { return link_; }
    // The meter's values every feature reads.
    meter::DeviceState* Device() const { return device_; }
    platform::SerialPort* SerialLine() const { return serialPort_; }
    // The demonstration meter's line; null without the demo entry.
    sim::SimPort* DemoPort() const { return demoPort_; }

    // Display reset: forgets everything shown about the meter; fixed captions stay.
    void ResetMeterData();
    // Switches together every control that needs an answering meter.
    void SetMeterControlsEnabled(bool enabled);
    // Green or red circle in the tool bar for 2000 ms, followed by a display reset.
    void ShowResult(bool success);
    // An acknowledged write's line in the operation log, outside production mode; a line that
    // cannot be written is reported in the traffic log and the status bar.
    void LogOperation(const QString& event);
    // "&Справка": the help file, else the user guide, through the desktop's default viewer;
    // says so when there is neither.
    void N20Click();

    QString helpPath() const { return helpPath_; }
    QString logPath() const { return logPath_; }
    // Opens a file as the desktop does; tests replace it.
    std::function<void(const QString& path)> openFile;
    // In production mode, each time the window becomes the active one: identification of the
    // workstation, the operator and the installation.
    std::function<void()> identify;

    ConnectionPanel* Connection() const { return panel_; }
    meter::AboutPage* About() const { return pages_->about; }
    meter::SettingsPage* Settings() const { return pages_->settings; }
    schedule::SchedulePage* Sched() const { return pages_->schedule; }
    meter::ReadingsPage* Readings() const { return pages_->readings; }
    meter::JournalPage* Journal() const { return pages_->journal; }
    meter::PlcPage* Plc() const { return pages_->plc; }
    DbPage* Db() const { return pages_->db; }
    ProtocolPage* Protocol() const { return pages_->protocol; }
    // The production line's database and scanner; null outside production mode.
    production::ProductionLine* Production() const { return production_; }
    meter::StatusDialog* StatusForm() const { return statusDialog_; }
    AboutWindow* AboutBox() const { return aboutBox_; }
    // The owner of StatusPanelNotice: lasting notices under their keys, the newest shown.
    NoticeBoard* Notices() const { return notices_; }

    IndicatorShape* Shape1;

    QTabWidget* PageControl1;
    QLabel* StatusPanel[2];
    QLabel* StatusPanelNotice;  // a lasting notice, hidden while empty
    QLabel* StatusPanelRecords; // production records waiting for the database
    // Stays up while the operation log cannot be written.
    QLabel* StatusLogError;

    QTimer* Timer3;
    QTimer* TimerShape;

protected:
    // Closing the window offers to save an edited schedule, disconnects, then keeps the settings.
    void closeEvent(QCloseEvent* event) override;
    // Each activation identifies the workstation again in production mode.
    void changeEvent(QEvent* event) override;

private:
    MainWindow(const StartUp& startUp, const std::optional<Modes>& modes, PortOptions ports,
               QWidget* parent);
    // The actions, menus and tool bar, with the result indicator at the tool bar's end.
    void CreateToolBar();
    void CreatePages();
    void ApplyModes();
    void FitAndCentre();
    void Timer3Timer();
    void CreateLink(const PortOptions& ports);
    // The pages receive their context; what the window does when their batches end.
    void AttachPages();
    void CreateOperationLog();

    Modes modes_;
    QSettings* store_ = nullptr;
    AppSettings kept_;
    QString helpPath_;
    QStringList guideFiles_;
    QString logPath_;
    ResultIndicator* result_ = nullptr;
    ConnectionPanel* panel_ = nullptr;
    std::unique_ptr<PageSet> pages_;
    AboutWindow* aboutBox_ = nullptr;
    meter::StatusDialog* statusDialog_ = nullptr;
    meter::DeviceState* device_ = nullptr;
    platform::SerialPort* serialPort_ = nullptr;
    sim::SimPort* demoPort_ = nullptr;
    link::MeterLink* link_ = nullptr;
    LineController* line_ = nullptr;
    LinkStatusController* linkStatus_ = nullptr;
    NoticeBoard* notices_ = nullptr;
    production::ProductionLine* production_ = nullptr;
    production::OperationLogWriter* operationLog_ = nullptr;
};

} // namespace zr::shell
