#pragma once
// The status bar: two panels for the link's state (rewritten by every exchange), a panel for
// notices that must stay readable while they matter, the production records waiting for the
// database, then the operation log's trouble.

class QLabel;
class QString;
class QStatusBar;

namespace zr::link
{
class MeterLink;
}

namespace zr::production
{
class OperationLogWriter;
}

namespace zr::shell
{

class LineController;
class NoticeBoard;

struct StatusPanels {
    QLabel* panel[2] = {};          // StatusPanel0, StatusPanel1
    QLabel* notice = nullptr;       // StatusPanelNotice: a lasting notice; hidden while empty
    NoticeBoard* notices = nullptr; // the owner of `notice`'s text
    QLabel* records = nullptr;      // StatusPanelRecords: records waiting; hidden while none wait
    QLabel* logError = nullptr;     // StatusLogError: stays up while the log cannot be written
};

StatusPanels CreateStatusPanels(QStatusBar& bar);

// Shows `text` in `label`, hiding the label while the text is empty.
void ShowNotice(QLabel* label, const QString& text);

// The link's status texts reach the panels at most ten times a second, the newest one always;
// its lasting state goes to the notices (ShowLinkNotices).
void ShowLinkStatus(link::MeterLink& link, const StatusPanels& panels, const LineController& line);

// A line the operation log could not take is reported in the traffic log and stays in
// `logError` until a line is written again.
void ShowOperationLogTrouble(production::OperationLogWriter& log, link::MeterLink& link,
                             QLabel* logError);

} // namespace zr::shell
