/*
 * Runs one table read as a MeterLink batch. queue wraps the batch's progress callback and its four
 * end callbacks. Each ending clears running_, shows a mark built from done_ and the batch size,
 * and then calls the page's ended hook. stop asks the link to stop the batch by the id Enqueue
 * returned, and does so only while a read is running.
 */
#include "meter/ui/table_read.h"

#include <QLabel>

namespace zr::meter
{

void TableRead::SetUpMark(QLabel* mark)
{
    mark->setWordWrap(true);
    QPalette palette = mark->palette();
    palette.setColor(QPalette::WindowText, QColor(176, 0, 0));
    mark->setPalette(palette);
    mark->hide();
}

void TableRead::ShowMark(QLabel* mark, const QString& text)
{
    mark->setText(text);
    mark->setVisible(!text.isEmpty());
}

void TableRead::queue(link::MeterLink& link, link::Batch batch, QLabel* mark, Hooks hooks)
{
    ShowMark(mark, {});
    link_ = &link;
    done_ = 0;
    running_ = true;
    // Taken before the batch is moved into Enqueue, because the end mark compares done_ with it.
    const int total = int(batch.requests.size());
    const auto end = [this, mark, total, ended = hooks.ended](ReadEnd how) {
        running_ = false;
        ShowMark(mark, ReadMarkText(done_, total, how));
        if (ended)
            ended(how);
    };
    batch.progress = [this, progress = hooks.progress](int done, int size) {
        done_ = done;
        if (progress)
            progress(done, size);
    };
    batch.drained = [end] { end(ReadEnd::Complete); };
    // A read dropped behind a failed exchange is marked as one that failed itself: nothing came.
    batch.failed = [end](const QString&) { end(ReadEnd::Failed); };
    batch.stopped = [end] { end(ReadEnd::Stopped); };
    batch.cancelled = [end] { end(ReadEnd::Cut); };
    // A batch queued while disconnected ends inside Enqueue.
    id_ = link.Enqueue(std::move(batch));
}

void TableRead::stop()
{
    if (running_ && link_)
        link_->Stop(id_);
}

} // namespace zr::meter
