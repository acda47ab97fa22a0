#pragma once
// The window's side of the production line: the controls that drive it, the message boxes of
// its notices and its part in the ends of the pages' write batches.

#include "production/db_options.h"
#include "production/notice.h"
#include "ui/message.h"

#include <functional>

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
struct PageEnds;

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

// Adds the production line to the window's batch ends: a programmed meter is recorded before
// the display forgets it, a failed batch frees the number reserved for it (once the link has
// returned), and a settings batch starts only once the server's clock has been read (then
// `clockRead` runs) and a new number checked.
void JoinPageEnds(production::ProductionLine& line, PageEnds& ends,
                  std::function<void()> clockRead);

} // namespace zr::shell
