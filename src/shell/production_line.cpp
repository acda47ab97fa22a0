/*
 * Connects the production database to the main window. The constructor finds the settings page's
 * number spin box and "+" button by object name, subscribes to the device's factory-number and
 * clock answers and to the fix action, and builds the scanner. Device answers update the cached
 * number text, last-programmed date and clock drift. Records carry the identity_ that Identify
 * last obtained. Every database result is a Notice routed through Show, which ignores empty ones.
 */
#include "shell/production_line.h"

#include "meter/device_state.h"
#include "meter/settings_write.h"
#include "meter/ui/settings_page.h"
#include "platform/system_names.h"
#include "production/meter_record.h"
#include "production/record.h"
#include "production/scanner.h"
#include "shell/application.h"
#include "shell/main_window.h"
#include "shell/message.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

namespace zr::shell
{

namespace
{

} // namespace

// The window is the QObject parent, so the window deletes this object.
ProductionLine::ProductionLine(MainWindow& window, const production::DbOptions& options)
    : QObject(&window), window_(window), db_(options)
{
    setObjectName(QStringLiteral("ProductionLine"));
    meter::SettingsPage* settings = window.Settings();
    // The settings page must contain both named children. Q_ASSERT checks this only in debug
    // builds.
    number_ = settings->findChild<QSpinBox*>(QStringLiteral("SpinEdit_Number"));
    auto* propose = settings->findChild<QAbstractButton*>(QStringLiteral("BitBtn1"));
    Q_ASSERT(number_ && propose);

    connect(propose, &QAbstractButton::clicked, this, &ProductionLine::BitBtn1Click);
    // The pages have shown the answer by now: these handlers run after theirs.
    connect(window.Device(), &meter::DeviceState::factoryNumberRead, this,
            &ProductionLine::FactoryNumberRead);
    connect(window.Device(), &meter::DeviceState::clockRead, this, &ProductionLine::ClockRead);
    connect(window.ActionFixDb, &QAction::triggered, this, &ProductionLine::ActionFixDbExecute);
    ConnectScanner();
}

ProductionLine::~ProductionLine() = default;

void ProductionLine::ConnectScanner()
{
    ConnectionPanel* panel = window_.Connection();
    // A child of this object, so it is deleted with the line.
    scanner_ = new production::Scanner(this);
    scanner_->setPortEntry(panel->ComboScaner->currentText());
    connect(panel->ComboScaner, &QComboBox::activated, this, [this, panel] {
        // SelectPort returns an empty string on success. Any error text is shown as a caption-less
        // notice: an error box under the program's title.
        const QString error = scanner_->SelectPort(panel->ComboScaner->currentText());
        if (!error.isEmpty())
            Show({QString(), error});
    });
    connect(panel->CheckScaner, &QCheckBox::clicked, scanner_, &production::Scanner::Enable);
    // The value is set even while the field is read-only or disabled.
    connect(scanner_, &production::Scanner::numberScanned, number_, &QSpinBox::setValue);
    // A rejected code sets the number field to 0, so the previous number does not stay in it.
    connect(scanner_, &production::Scanner::codeRejected, number_,
            [this] { number_->setValue(0); });
    if (panel->CheckScaner->isChecked())
        scanner_->StartUp();
}

void ProductionLine::Show(const production::Notice& notice)
{
    // Because empty notices are ignored, callers may pass every result through Show.
    if (notice.isEmpty())
        return;
    Message message;
    message.text = notice.text;
    if (notice.caption.isEmpty()) {
        message.icon = QMessageBox::Critical;
        message.caption = ProgramTitle();
    } else {
        message.icon = notice.stop ? QMessageBox::Warning : QMessageBox::Critical;
        message.caption = notice.caption;
    }
    ShowMessage(&window_, message);
}

void ProductionLine::Identify()
{
    // Our own message box takes the activation away and gives it back when it closes.
    if (identifying_)
        return;
    identifying_ = true;
    // identity_ takes the result even when the notice stops the program.
    const production::Identification result =
        production::Identify(db_, platform::ComputerName(), platform::LoginName());
    identity_ = result.identity;
    // A stopping notice is always shown, even if it repeats, and identifyError_ keeps its earlier
    // value.
    if (result.notice.stop) {
        Show(result.notice);
        identifying_ = false;
        emit stopRequested();
        return;
    }
    // A server out of reach is reported once, not at every activation after the box closes.
    if (result.notice.text != identifyError_)
        Show(result.notice);
    // A success stores an empty text, so an error that returns after a success is shown again. For
    // example, the texts A, A, empty, A show A only the first and last time.
    identifyError_ = result.notice.text;
    identifying_ = false;
}

bool ProductionLine::SetClockFromServer()
{
    const production::Notice notice = production::SetClockFromServer(db_);
    Show(notice);
    // True only when setting the clock produced no notice.
    return notice.isEmpty();
}

void ProductionLine::BitBtn1Click()
{
    const production::Proposal proposal = production::ProposeNumber(db_);
    Show(proposal.notice);
    // Without a proposed number, the field keeps its value.
    if (proposal.number)
        number_->setValue(*proposal.number);
}

void ProductionLine::FactoryNumberRead(const meter::FactoryNumberInfo& info)
{
    // Failed reads are skipped. So is a repeat of the same number text, which avoids repeating the
    // lookup and its notice when the same meter is read again.
    if (!info.ok() || info.text == numberText_)
        return;
    numberText_ = info.text;
    // The field takes the meter's number only when info.assignable is false; otherwise it keeps
    // what it holds.
    if (!info.assignable)
        number_->setValue(int(info.number));
    // Stored even when the lookup finds no date, since the drift measurement in ClockRead reads
    // it.
    const production::LastProgrammed last = production::LookupLastProgrammed(db_, int(info.number));
    lastProgrammed_ = last.date;
    Show(last.notice);
}

void ProductionLine::ClockRead(const meter::ClockInfo& info)
{
    // Each clock answer empties the snapshot's drift; it holds the average again after each
    // measurement.
    if (!info.ok() || !info.clockShown)
        return;
    // The snapshot gets the average only when Measure reports that the answer counted.
    if (drift_.Measure(info.clock, QDateTime::currentDateTime(), lastProgrammed_))
        window_.Device()->setDrift(drift_.average());
}

void ProductionLine::RecordAfterSettings(const meter::SettingsWriteInput& written)
{
    // The record combines the device's values, the number in the field when the batch ended, and
    // what the batch wrote.
    Show(production::AutomaticRecord(
        db_, identity_,
        production::RecordInputOf(window_.Device()->values(), number_->value(), &written)));
}

void ProductionLine::ActionFixDbExecute()
{
    const production::Notice notice = production::ManualRecord(
        db_, identity_, production::RecordInputOf(window_.Device()->values(), number_->value()));
    Show(notice);
    // The indicator follows a record made or attempted, not a number missing from the register
    // or a failed look-up.
    if (notice.isEmpty() || notice.recordFailed)
        window_.ShowResult(true);
}

// Clearing numberText_ makes the next reading of the same number look it up again.
void ProductionLine::clearData()
{
    numberText_.clear();
    lastProgrammed_ = QDateTime();
    drift_.reset();
}

} // namespace zr::shell
