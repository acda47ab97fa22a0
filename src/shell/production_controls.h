#pragma once
// The window's side of the production line: the controls that drive it and the message boxes
// of its notices.

#include "production/db_options.h"
#include "production/notice.h"
#include "ui/message.h"

class QAction;
class QLabel;

namespace zr::meter
{
class DeviceState;
class SettingsPage;
} // namespace zr::meter

namespace zr::production
{
class ProductionLine;
}

namespace zr::shell
{

class ConnectionPanel;

struct ProductionControls {
    QWidget* window = nullptr;               // the notices' message boxes sit over it
    meter::SettingsPage* settings = nullptr; // SpinEdit_Number and BitBtn1
    ConnectionPanel* panel = nullptr;        // ComboScaner and CheckScaner
    QAction* fixDb = nullptr;                // ActionFixDb
    QLabel* records = nullptr;               // StatusPanelRecords: the records that wait
    QString recordsDirectory;                // beside the operation log
};

// The status bar's text for the records that wait and those set aside; empty when none.
QString WaitingText(int waiting, int setAside);

// A notice as its message box: one without a caption is a database error outside a record
// (error icon, the program's title); a stopping one has the exclamation icon.
ui::Message MessageOf(const production::Notice& notice);

// The line on the snapshot and the settings page's number field, a child of the window, with
// its controls connected and the scanner started when CheckScaner is ticked.
production::ProductionLine* CreateProductionLine(const ProductionControls& controls,
                                                 meter::DeviceState& device,
                                                 const production::DbOptions& options);

} // namespace zr::shell
