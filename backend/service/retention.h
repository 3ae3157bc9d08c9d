#pragma once

#include "backend/service/service_log.h"
#include "backend/service/unix_clock.h"
#include "backend/storage/store.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace Oozeway::Backend {

struct RetentionSettings {
    /// A stored idempotent answer is deleted this long after it was given, and a session this long
    /// after it expired (until then its ticket is refused as expired, not as unknown). Far longer than
    /// any client retries a call: a retry after it would be applied as a new request.
    std::int64_t seconds = 48 * 3600;
    std::chrono::milliseconds interval{std::chrono::minutes(10)}; ///< between purges
    /// Rows deleted per table in one write, so that a purge never holds the writer for long.
    std::int64_t batchRows = 500;
};

/// What one purge deleted.
struct Purged {
    std::int64_t sessions = 0;
    std::int64_t replies = 0;
};

/// Deletes expired sessions and stored idempotent answers past the retention, so that the database of
/// a steady load stops growing: SQLite reuses the pages they free (the file keeps its largest size).
/// Each batch is an ordinary write among the others, so writers wait for one batch at the most.
class Retention {
public:
    Retention(std::shared_ptr<IStore> store, RetentionSettings settings, UnixClock clock, ServiceLog log);
    /// Stops the background thread, if any, after the batch in progress.
    ~Retention();
    Retention(const Retention&) = delete;
    Retention& operator=(const Retention&) = delete;

    /// Deletes everything past the retention now, batch by batch. Any thread.
    Result<Purged> PurgeNow();
    /// Purges at once and then every `interval`, on a thread of its own, until destroyed; failures
    /// are logged and tried again at the next interval. Once, from the owner's thread.
    void RunInBackground();

private:
    std::shared_ptr<IStore> store;
    RetentionSettings settings;
    UnixClock clock;
    ServiceLog log;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;
};

} // namespace Oozeway::Backend
