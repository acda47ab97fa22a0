#pragma once
// The status bar: two panels for the link's state, then the operation log's trouble.

class QLabel;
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

struct StatusPanels {
    QLabel* panel[2] = {};      // StatusPanel0, StatusPanel1
    QLabel* logError = nullptr; // StatusLogError: stays up while the log cannot be written
};

StatusPanels CreateStatusPanels(QStatusBar& bar);

// The link's status texts reach the panels at most ten times a second, the newest one always.
void ShowLinkStatus(link::MeterLink& link, const StatusPanels& panels);

// A line the operation log could not take is reported in the traffic log and stays in
// `logError` until a line is written again.
void ShowOperationLogTrouble(production::OperationLogWriter& log, link::MeterLink& link,
                             QLabel* logError);

} // namespace zr::shell
