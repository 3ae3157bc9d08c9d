/*
 * Deletes old sessions and replies in batches, on demand or from a background thread that
 * alternates between a purge and a timed wait. `mutex` guards `stopping`, and `wake` cuts the wait
 * short when the destructor sets it.
 */
#include "backend/service/retention.h"

#include <fmt/format.h>

namespace Oozeway::Backend {

Retention::Retention(std::shared_ptr<IStore> store, RetentionSettings settings, UnixClock clock,
                     ServiceLog log)
    : store(std::move(store)), settings(settings), clock(std::move(clock)), log(std::move(log)) {}

Retention::~Retention() {
    {
        // Setting the flag under the lock means the thread cannot miss it between testing and
        // sleeping. The lock must be released before the join, as the thread needs it to finish.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) {
        thread.join();
    }
}

Result<Purged> Retention::PurgeNow() {
    // Fixed for the whole call, so all batches share one cutoff: at time 1000000 with 172800
    // seconds kept, it is 827200.
    auto before = UnixNow(clock) - settings.seconds;
    Purged total;
    for (;;) {
        std::int64_t sessions = 0;
        std::int64_t replies = 0;
        auto status = store->Write([&](IWriteTransaction& tx) -> Status {
            auto purgedSessions = tx.PurgeSessions(before, settings.batchRows);
            if (!purgedSessions) {
                return Platform::Error{purgedSessions.ErrorMessage()};
            }
            auto purgedReplies = tx.PurgeReplies(before, settings.batchRows);
            if (!purgedReplies) {
                return Platform::Error{purgedReplies.ErrorMessage()};
            }
            sessions = purgedSessions.Value();
            replies = purgedReplies.Value();
            return Platform::Success();
        });
        if (!status) {
            return Platform::Error{status.ErrorMessage()};
        }
        total.sessions += sessions;
        total.replies += replies;
        // A full batch may have left rows behind. With 1200 sessions, 30 replies and batches of
        // 500, the third write deletes 200 and 0 and ends the loop. `batchRows` must be above
        // zero.
        if (sessions < settings.batchRows && replies < settings.batchRows) {
            return total;
        }
    }
}

void Retention::RunInBackground() {
    thread = std::thread([this] {
        std::unique_lock lock(mutex);
        while (!stopping) {
            // Purging without the lock lets the destructor set `stopping` meanwhile; the flag is
            // read again only after `PurgeNow` returns.
            lock.unlock();
            auto purged = PurgeNow();
            if (log && !purged) {
                log(Platform::LogType::Warning,
                    "Backend: purging old sessions and replies failed (tried again "
                    "later): " +
                        purged.ErrorMessage());
            } else if (log && (purged.Value().sessions > 0 || purged.Value().replies > 0)) {
                log(Platform::LogType::Info,
                    fmt::format("Backend: purged {0} expired sessions and {1} idempotent replies",
                                purged.Value().sessions, purged.Value().replies));
            }
            lock.lock();
            wake.wait_for(lock, settings.interval, [this] { return stopping; });
        }
    });
}

} // namespace Oozeway::Backend
