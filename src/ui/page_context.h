#pragma once
// What a tab page receives when it joins the window: the line, the meter's snapshot and the
// ways out of the page (message boxes, the operation log, the export and print hooks).

#include "link/batch.h"
#include "ui/message.h"
#include "ui/output_hooks.h"

#include <functional>

namespace zr::link
{
class MeterLink;
}

namespace zr::meter
{
class DeviceState;
}

namespace zr::ui
{

// The caption of a refusal unless the page has its own.
inline const QString kRefusalCaption = QStringLiteral("Ошибка");

struct PageContext {
    link::MeterLink* link = nullptr;
    meter::DeviceState* device = nullptr;
    // Every message box a page shows.
    MessageHandler message = ShowMessage;
    // The event of a write the meter acknowledged, for the operation log.
    std::function<void(const QString& event)> logOperation = [](const QString&) {};
    // The save and print dialogs and the desktop's "Open"; null: the pages' defaults.
    OutputHooks* output = nullptr;

    // A value the meter cannot take: a warning saying why, and nothing is queued.
    void refuse(QWidget* page, const QString& reason,
                const QString& caption = kRefusalCaption) const
    {
        message(page, {QMessageBox::Warning, caption, reason});
    }
    // Queues a write batch, or refuses it (false, nothing queued) when its builder refused its
    // input or when it enters the access password and the one given cannot be sent.
    bool enqueueWrite(QWidget* page, link::Batch batch,
                      const QString& caption = kRefusalCaption) const;
};

// A write dropped, unsent, behind an exchange that failed: `result` says what stays undone
// ("Установки не записаны").
QString DroppedWriteText(const QString& result);

// What a write batch says when it does not end well, through `report`: `failedText` when its
// exchange failed, DroppedWriteText(`notDone`) when it was dropped unsent behind another batch's
// failure; `cutOffText` is added to the box of a line lost while it ran.
void SayWriteTrouble(link::Batch& batch, const QString& failedText, const QString& notDone,
                     const QString& cutOffText, std::function<void(const QString&)> report);

} // namespace zr::ui
