#pragma once
// The production database away from the window's thread: statements run on a worker thread with
// a connection of its own while the caller's event loop goes on (the window repaints, the meter
// link keeps polling; the user's input waits until the answer). A worker that has not answered
// within the time-out is given up on: it is left to finish on its own, its connection closed
// when the blocked call returns, and the next call starts a fresh worker and connection.

#include "production/db_options.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace zr::production
{

class ProductionDb;

class DbWorker : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 10000;

    explicit DbWorker(const DbOptions& options, QObject* parent = nullptr);
    ~DbWorker() override;

    void setTimeout(int ms) { timeoutMs_ = ms; }

    // Runs `job` on the worker and returns its result, or nothing when the worker did not
    // answer in time. The job must capture only what it owns: a job given up on runs on.
    template <typename T> std::optional<T> call(std::function<T(ProductionDb&)> job)
    {
        auto result = std::make_shared<std::optional<T>>();
        if (!Run([result, job](ProductionDb& db) { *result = job(db); }))
            return std::nullopt;
        return std::move(*result);
    }

    // When (ms since the epoch) a statement last failed for want of the server or a worker was
    // given up on; 0: never.
    qint64 lostAtMs() const { return *lostAtMs_; }

    // How many workers were given up on so far.
    int abandoned() const { return abandoned_; }

private:
    class Thread;
    bool Run(std::function<void(ProductionDb&)> job);
    void Abandon();

    DbOptions options_;
    int timeoutMs_ = kDefaultTimeoutMs;
    Thread* thread_ = nullptr;
    int abandoned_ = 0;
    std::shared_ptr<std::atomic<qint64>> lostAtMs_ = std::make_shared<std::atomic<qint64>>(0);
};

} // namespace zr::production
