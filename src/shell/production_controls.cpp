/*
 * Builds the production line for the window and wires it to the settings page's number field, the
 * connection panel's scanner controls, the fix-database action and the status bar's records label,
 * then splices it into the pages' write-batch ends. CreateProductionLine must run first, because
 * JoinPageEnds needs the line it returns. JoinPageEnds wraps the window's existing end handlers so
 * that the line's step runs before them. The line's notices become message boxes through
 * MessageOf.
 */
#include "shell/production_controls.h"

#include "meter/ui/settings_page.h"
#include "production/production_line.h"
#include "production/scanner.h"
#include "shell/application.h"
#include "shell/connection_panel.h"
#include "shell/page_wiring.h"
#include "shell/status_panels.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace zr::shell
{

namespace
{

// Lets the line read and set the number through the NumberField interface, so the line never
// touches the settings page itself.
class SettingsNumberField : public production::NumberField
{
public:
    explicit SettingsNumberField(meter::SettingsPage& page) : page_(page) {}
    int number() const override { return page_.NumberFieldValue(); }
    void setNumber(int number) override { page_.setNumberFieldValue(number); }

private:
    // Held by reference, so the settings page must outlive this field.
    meter::SettingsPage& page_;
};

} // namespace

// Each part is added only when its count is positive: (3, 0) gives the waiting part alone, (3, 2)
// joins both parts with ", ", and (0, 0) gives an empty string, which ShowNotice turns into a
// hidden label.
QString WaitingText(int waiting, int setAside)
{
    QStringList parts;
    if (waiting > 0)
        parts << QStringLiteral("Записей ждут БД: %1").arg(waiting);
    if (setAside > 0)
        parts << QStringLiteral("отклонено сервером: %1").arg(setAside);
    return parts.join(QStringLiteral(", "));
}

ui::Message MessageOf(const production::Notice& notice)
{
    // A notice without a caption always gets the error icon under the program's title; a captioned
    // one gets the exclamation icon only when it stops.
    if (notice.caption.isEmpty())
        return {QMessageBox::Critical, ProgramTitle(), notice.text};
    return {notice.stop ? QMessageBox::Warning : QMessageBox::Critical, notice.caption,
            notice.text};
}

production::ProductionLine* CreateProductionLine(const ProductionControls& controls,
                                                 meter::DeviceState& device,
                                                 const production::DbOptions& options)
{
    using production::ProductionLine;
    // The window is passed as the parent, so the window deletes the line.
    auto* line =
        new ProductionLine(device, std::make_unique<SettingsNumberField>(*controls.settings),
                           options, controls.recordsDirectory, controls.window);
    QWidget* window = controls.window;
    // Any answer other than Yes counts as a refusal.
    line->setConfirm([window](const production::Notice& question) {
        return ui::ShowMessage(window, {QMessageBox::Question, question.caption, question.text,
                                        QMessageBox::Yes | QMessageBox::No}) == QMessageBox::Yes;
    });
    // The records label is optional. When it is present, it is filled at once from the line's
    // current counts, so it is correct before the first waitingChanged.
    if (QLabel* label = controls.records) {
        QObject::connect(line, &ProductionLine::waitingChanged, label,
                         [label](int waiting, int setAside) {
                             ShowNotice(label, WaitingText(waiting, setAside));
                         });
        ShowNotice(label, WaitingText(line->waiting().waiting(), line->waiting().setAsideCount()));
    }
    QObject::connect(line, &ProductionLine::notice, window, [window](const production::Notice& n) {
        ui::ShowMessage(window, MessageOf(n));
    });
    // The clock a settings batch writes is the server's time, also when the computer's clock
    // could not be set from it.
    controls.settings->setClock([line] { return line->serverNow(); });
    // The page's request for a number proposal runs the same handler as the "+" button.
    QObject::connect(controls.settings, &meter::SettingsPage::numberProposalRequested, line,
                     &ProductionLine::BitBtn1Click);
    QObject::connect(controls.fixDb, &QAction::triggered, line,
                     &ProductionLine::ActionFixDbExecute);

    ConnectionPanel* panel = controls.panel;
    production::Scanner* scanner = line->scanner();
    // The scanner starts with the port currently chosen in the combo. Later choices go through
    // SelectScannerPort.
    scanner->setPortEntry(panel->ComboScaner->currentText());
    QObject::connect(panel->ComboScaner, &QComboBox::activated, line,
                     [line, panel] { line->SelectScannerPort(panel->ComboScaner->currentText()); });
    QObject::connect(panel->CheckScaner, &QCheckBox::clicked, scanner,
                     &production::Scanner::Enable);
    // The scanner starts here only if the box is already ticked; later clicks go through Enable.
    if (panel->CheckScaner->isChecked())
        scanner->StartUp();
    return line;
}

// settingsWritten and writeFailed must already be set, because each wrapper calls the previous
// handler unconditionally after the line's step. The previous settingsMayStart is replaced, not
// kept.
void JoinPageEnds(production::ProductionLine& line, PageEnds& ends, std::function<void()> clockRead)
{
    using production::ProductionLine;
    ends.settingsWritten =
        [&line, written = ends.settingsWritten](const meter::SettingsWriteInput& input) {
            line.RecordAfterSettings(input);
            written(input);
        };
    ends.writeFailed = [&line, failed = ends.writeFailed](const QString& text) {
        // Queued, so SettingsFailed runs on a later turn of the event loop rather than inside the
        // failing batch's call chain.
        QMetaObject::invokeMethod(&line, &ProductionLine::SettingsFailed, Qt::QueuedConnection);
        failed(text);
    };
    // When PrepareSettings refuses, clockRead does not run and nothing is written.
    ends.settingsMayStart = [&line, clockRead] {
        if (!line.PrepareSettings())
            return false;
        clockRead();
        return true;
    };
}

} // namespace zr::shell
