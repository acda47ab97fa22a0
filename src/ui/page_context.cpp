/*
 * Queues write batches for pages after checking them, and fills in what a batch reports when it
 * fails or is dropped.
 */
#include "ui/page_context.h"

#include "link/meter_link.h"
#include "link/password.h"

namespace zr::ui
{

QString DroppedWriteText(const QString& result)
{
    return result + QStringLiteral(": команда ждала в очереди, а обмен со счетчиком перед ней "
                                   "завершился ошибкой, и она не отправлена. Описание смотрите на "
                                   "закладке Протокол.");
}

bool PageContext::enqueueWrite(QWidget* page, link::Batch batch, const QString& caption) const
{
    QString refusal = batch.refusal;
    // A refusal from the batch's builder wins; the password is checked only without one, and only
    // when a link exists.
    if (refusal.isEmpty() && batch.entersPassword() && link)
        refusal = link::AccessPasswordRefusal(link->accessPassword());
    if (!refusal.isEmpty()) {
        refuse(page, refusal, caption);
        return false;
    }
    // Without a link nothing is queued and no warning is shown.
    if (!link)
        return false;
    link->Enqueue(std::move(batch));
    return true;
}

void SayWriteTrouble(link::Batch& batch, const QString& failedText, const QString& notDone,
                     const QString& cutOffText, std::function<void(const QString&)> report)
{
    // The lambdas hold their own copies of report and the texts, so they outlive the caller's
    // arguments; the batch's own text is ignored.
    batch.failed = [report, failedText](const QString&) { report(failedText); };
    batch.dropped = [report, notDone](const QString&) { report(DroppedWriteText(notDone)); };
    batch.cutOffText = cutOffText;
}

} // namespace zr::ui
