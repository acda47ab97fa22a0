#include "production/db_worker.h"

#include "production/production_db.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>

namespace zr::production
{

// A thread with its own event loop and its own connection, made and closed on the thread.
class DbWorker::Thread : public QThread
{
public:
    explicit Thread(const DbOptions& options) : options_(options) { inbox_.moveToThread(this); }
    // Queues the job; `done` runs on the caller's thread afterwards.
    void post(std::function<void(ProductionDb&)> job, std::function<void()> done)
    {
        QMetaObject::invokeMethod(
            &inbox_,
            [this, job = std::move(job), done = std::move(done)] {
                if (!db_)
                    db_ = std::make_unique<ProductionDb>(options_);
                job(*db_);
                QMetaObject::invokeMethod(qApp, done, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }

protected:
    void run() override
    {
        exec();
        db_.reset(); // closes the connection on the thread that opened it
    }

private:
    DbOptions options_;
    QObject inbox_;
    std::unique_ptr<ProductionDb> db_;
};

DbWorker::DbWorker(const DbOptions& options, QObject* parent) : QObject(parent), options_(options)
{
}

DbWorker::~DbWorker()
{
    if (!thread_)
        return;
    thread_->quit();
    // A worker still blocked in the driver is left to end on its own.
    if (!thread_->wait(2000))
        Abandon();
    else
        delete thread_;
}

void DbWorker::Abandon()
{
    Thread* thread = thread_;
    thread_ = nullptr;
    ++abandoned_;
    // Deleted once the blocked call has returned and the loop has ended; never while it runs.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->quit();
}

bool DbWorker::Run(std::function<void(ProductionDb&)> job)
{
    if (!thread_) {
        thread_ = new Thread(options_);
        thread_->start();
    }
    QEventLoop loop;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    QPointer<QEventLoop> waiting(&loop);
    thread_->post(
        [job = std::move(job), lost = lostAtMs_](ProductionDb& db) {
            job(db);
            if (db.lostAtMs() > *lost)
                *lost = db.lostAtMs();
        },
        [finished, waiting] {
            *finished = true;
            if (waiting)
                waiting->quit();
        });
    Thread* thread = thread_;
    QTimer::singleShot(timeoutMs_, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    // Window events are served meanwhile; the user's input waits for the answer.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (*finished)
        return true;
    *lostAtMs_ = QDateTime::currentMSecsSinceEpoch();
    if (thread_ == thread)
        Abandon();
    return false;
}

} // namespace zr::production
