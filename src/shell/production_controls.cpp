#include "shell/production_controls.h"

#include "meter/ui/settings_page.h"
#include "production/production_line.h"
#include "production/scanner.h"
#include "shell/application.h"
#include "shell/connection_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

namespace zr::shell
{

namespace
{

class SettingsNumberField : public production::NumberField
{
public:
    explicit SettingsNumberField(meter::SettingsPage& page) : page_(page) {}
    int number() const override { return page_.NumberFieldValue(); }
    void setNumber(int number) override { page_.setNumberFieldValue(number); }

private:
    meter::SettingsPage& page_;
};

} // namespace

ui::Message MessageOf(const production::Notice& notice)
{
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
    auto* line =
        new ProductionLine(device, std::make_unique<SettingsNumberField>(*controls.settings),
                           options, controls.window);
    QWidget* window = controls.window;
    QObject::connect(line, &ProductionLine::notice, window, [window](const production::Notice& n) {
        ui::ShowMessage(window, MessageOf(n));
    });
    QObject::connect(controls.settings, &meter::SettingsPage::numberProposalRequested, line,
                     &ProductionLine::BitBtn1Click);
    QObject::connect(controls.fixDb, &QAction::triggered, line,
                     &ProductionLine::ActionFixDbExecute);

    ConnectionPanel* panel = controls.panel;
    production::Scanner* scanner = line->scanner();
    scanner->setPortEntry(panel->ComboScaner->currentText());
    QObject::connect(panel->ComboScaner, &QComboBox::activated, line,
                     [line, panel] { line->SelectScannerPort(panel->ComboScaner->currentText()); });
    QObject::connect(panel->CheckScaner, &QCheckBox::clicked, scanner,
                     &production::Scanner::Enable);
    if (panel->CheckScaner->isChecked())
        scanner->StartUp();
    return line;
}

} // namespace zr::shell
