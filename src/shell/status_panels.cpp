/*
 * Lays out the status bar from left to right: two fixed-size link panels, the notice and records
 * labels, which stay hidden while empty, and the log error label, which stretches. It then
 * connects the link's status texts through a throttle, and the operation log's outcomes to the
 * error label. CreateStatusPanels must run before the other functions, which use the labels it
 * makes.
 */
#include "shell/status_panels.h"

#include "link/frame.h"
#include "link/meter_link.h"
#include "production/operation_log_writer.h"
#include "shell/link_notices.h"
#include "shell/notice_board.h"
#include "shell/status_throttle.h"

#include <QLabel>
#include <QStatusBar>
#include <algorithm>

namespace zr::shell
{

StatusPanels CreateStatusPanels(QStatusBar& bar)
{
    StatusPanels panels;
    bar.setObjectName(QStringLiteral("StatusBar1"));
    bar.setSizeGripEnabled(false);
    // Each panel as wide as its widest text (eight digits of the counter, the longest request
    // name), so the notice after them has the rest of the bar.
    const QFontMetrics metrics = bar.fontMetrics();
    // widths[1] ends as the widest name over all 256 function codes.
    int widths[] = {metrics.horizontalAdvance(QStringLiteral("00000000")), 0};
    for (int code = 0; code < 256; ++code)
        widths[1] =
            std::max(widths[1], metrics.horizontalAdvance(frame::FunctionName(uint8_t(code))));
    for (int i = 0; i < 2; ++i) {
        QLabel* panel = panels.panel[i] = new QLabel(&bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The exchange counter changes many times a second: a fixed size keeps a new text from
        // laying out the bar and the window again, an own background from repainting theirs.
        panel->setAutoFillBackground(true);
        // The frame and the margin count once on each side.
        const int border = 2 * panel->frameWidth() + 2 * panel->margin();
        // One average character of slack is added to each width.
        panel->setFixedSize(widths[i] + border + metrics.averageCharWidth(),
                            panel->fontMetrics().height() + border);
        bar.addWidget(panel);
    }
    const char* const notices[] = {"StatusPanelNotice", "StatusPanelRecords"};
    QLabel** noticePanels[] = {&panels.notice, &panels.records};
    for (int i = 0; i < 2; ++i) {
        QLabel* panel = *noticePanels[i] = new QLabel(&bar);
        panel->setObjectName(QLatin1String(notices[i]));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Hidden until ShowNotice gives it text.
        panel->hide();
        bar.addWidget(panel);
    }
    panels.notices = new NoticeBoard(panels.notice, &bar);
    panels.logError = new QLabel(&bar);
    panels.logError->setObjectName(QStringLiteral("StatusLogError"));
    panels.logError->setStyleSheet(QStringLiteral("color: #c00000;"));
    // A stretch of 1 gives the error label all the remaining width.
    bar.addWidget(panels.logError, 1);
    return panels;
}

void ShowNotice(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

void ShowLinkStatus(link::MeterLink& link, const StatusPanels& panels, const LineController& line)
{
    ShowLinkNotices(link, *panels.notices, line);
    // Throttles two panels. Its parent is the link, so it is deleted with the link.
    auto* status = new StatusThrottle(2, &link);
    QObject::connect(&link, &link::MeterLink::statusText, status, &StatusThrottle::setText);
    QObject::connect(
        status, &StatusThrottle::textShown, status,
        [panels](int panel, const QString& text) { panels.panel[panel]->setText(text); });
}

void ShowOperationLogTrouble(production::OperationLogWriter& log, link::MeterLink& link,
                             QLabel* logError)
{
    using production::OperationLogWriter;
    // Each successful write clears the error.
    QObject::connect(&log, &OperationLogWriter::written, logError, &QLabel::clear);
    QObject::connect(&log, &OperationLogWriter::failed, logError,
                     [&link, logError](const QString& text) {
                         // The failure text also goes into the link's traffic log.
                         link.LogMessage(text);
                         logError->setText(text);
                     });
}

} // namespace zr::shell
