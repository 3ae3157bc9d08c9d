#pragma once

#include "platform/analytics/analytics_event.h"
#include "platform/core/result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct sqlite3;

namespace Platform::Analytics {

/// The on-device queue of analytics events not yet acknowledged by the backend: a SQLite file (WAL) in
/// the data folder, so that events outlive a killed process and a device that stays offline. Each event
/// is kept once by its id, in the order appended. The queue holds at most `capacity` events: appending
/// beyond that drops the oldest ones and counts them (the count is kept in the file too), so a device
/// offline for months does not fill its disk. One thread at a time.
class EventQueue {
public:
    /// Opens or creates the file and brings its schema up to date. A file that is no database (damaged)
    /// is moved aside ("<file>.corrupt-<UTC stamp>", see AsideCopies) with a warning and a new queue is
    /// begun; a file written by a newer build fails, left as it is. Main thread (it may log).
    static Result<std::unique_ptr<EventQueue>> Open(const std::string& file, std::size_t capacity);
    /// A queue that lives only in memory, for runs without a data folder and for tests.
    static std::unique_ptr<EventQueue> OpenInMemory(std::size_t capacity);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    /// Appends the events in one transaction (an id already queued is not added again); returns how many
    /// of the oldest events were dropped to stay within the capacity.
    Result<std::int64_t> Append(std::span<const AnalyticsEvent> events);
    /// Up to `limit` of the oldest events, oldest first. An entry that cannot be read back (written by
    /// hand, damaged) is removed and logged through `problems` rather than blocking the queue forever.
    Result<std::vector<AnalyticsEvent>> Front(std::size_t limit,
                                              std::vector<std::string>* problems = nullptr);
    /// Removes the events with these ids (acknowledged by the backend); ids not queued are ignored.
    Status Remove(std::span<const std::string> ids);

    Result<std::int64_t> Count() const;
    /// Events dropped over the file's whole life.
    Result<std::int64_t> Dropped() const;
    std::size_t Capacity() const { return capacity; }

private:
    EventQueue(sqlite3* db, std::size_t capacity) : db(db), capacity(capacity) {}
    Status Exec(const char* sql) const;
    Status InTransaction(const std::function<Status()>& work);

    sqlite3* db;
    std::size_t capacity;
};

} // namespace Platform::Analytics
