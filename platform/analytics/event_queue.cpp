/*
 * Keeps events in an SQLite table until they are explicitly removed, so they outlast the process
 * when the queue is a file. Append adds rows at the end and trims the oldest beyond the capacity,
 * Front reads the oldest without taking them out, and Remove deletes by id once the caller is done
 * with them. Both writers go through InTransaction, so a failure leaves the table as it was. The
 * connection is shared by all methods without a lock of its own, so calls must not overlap between
 * threads.
 */
#include "platform/analytics/event_queue.h"

#include "platform/core/date_time.h"
#include "platform/core/log.h"
#include "platform/storage/aside_copies.h"
#include "platform/storage/schema_migrations.h"

#include <filesystem>
#include <fmt/format.h>
#include <sqlite3.h>

namespace Platform::Analytics {

namespace {

// AUTOINCREMENT never hands out a number twice, so ordering by seq stays the order of arrival even
// after the newest rows are deleted. The 'dropped' row is created here because Append only updates
// it and would otherwise count nothing.
constexpr SchemaMigration kMigrations[] = {
    {1, "the analytics queue with its drop counter",
     "CREATE TABLE events (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, body TEXT NOT "
     "NULL);"
     "CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
     "INSERT INTO counters (name, value) VALUES ('dropped', 0);"},
};
constexpr int kBusyTimeoutMs = 5000;

/// A prepared statement, finalized on every path.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db(db) {
        code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Ask this before binding or stepping: the constructor cannot return an error and only stores
    // the result code.
    Status Prepared() const { return Check(code); }
    void Bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so callers may pass a temporary
        // such as the result of dump(). Parameter indexes start at 1, column indexes at 0.
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int index, std::int64_t number) { sqlite3_bind_int64(stmt, index, number); }
    /// One step: true for a row, false when done; an error otherwise.
    Result<bool> Step() {
        int step = sqlite3_step(stmt);
        if (step == SQLITE_ROW) {
            return true;
        }
        if (step == SQLITE_DONE) {
            return false;
        }
        return Error{fmt::format("analytics queue: {0}", sqlite3_errmsg(db))};
    }
    // A statement that has been stepped accepts new bindings only after a reset, so loops call
    // this after each row they write.
    void Reset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(stmt, column); }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        // The length comes from SQLite rather than from a terminator, so text with embedded zero
        // bytes stays whole; a NULL column reads as empty.
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : "";
    }

private:
    Status Check(int result) const {
        if (result == SQLITE_OK) {
            return Success();
        }
        return Error{fmt::format("analytics queue: {0}", sqlite3_errmsg(db))};
    }
    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
    int code;
};

Result<std::int64_t> Single(sqlite3* db, const char* sql) {
    Statement statement(db, sql);
    if (auto prepared = statement.Prepared(); !prepared) {
        return Error{prepared.ErrorMessage()};
    }
    auto row = statement.Step();
    if (!row) {
        return Error{row.ErrorMessage()};
    }
    // A missing row counts as 0. COUNT(*) always yields a row, so this matters only for lookups
    // such as the drop counter.
    return row.Value() ? statement.Int(0) : 0;
}

/// `damaged` is set when the file is there but no database SQLite can read.
Result<sqlite3*> OpenDatabase(const std::string& file, bool* damaged = nullptr) {
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, which leaves it to the caller to
    // use it from one thread at a time.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        // A failed open can still return a handle that must be closed; the message is copied first
        // because closing frees it.
        sqlite3_close(db);
        return Error{fmt::format("cannot open the analytics queue {0}: {1}", file, message)};
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // WAL with NORMAL sync: a commit survives a killed process (the OS has it); only a power cut may undo
    // the last few, which costs a few events, not a consistent file.
    const char* setup =
        file == ":memory:" ? "PRAGMA foreign_keys=ON" : "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL";
    // Opening does not yet read the file, so one that is no database is usually first noticed
    // here, when the journal mode is set.
    if (int code = sqlite3_exec(db, setup, nullptr, nullptr, nullptr); code != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db);
        if (damaged) {
            // The low byte of an extended code is its primary code: 267, a special case of
            // corruption, gives 11, which is SQLITE_CORRUPT. Other failures, such as a locked
            // file, leave the flag unset, so the file is not moved aside.
            int primary = sqlite3_extended_errcode(db) & 0xff;
            *damaged =
                primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
        }
        sqlite3_close(db);
        return Error{fmt::format("the analytics queue {0} is not a usable database: {1}", file, message)};
    }
    if (auto migrated = MigrateSchema(db, kMigrations); !migrated) {
        sqlite3_close(db);
        return Error{fmt::format("the analytics queue {0}: {1}", file, migrated.ErrorMessage())};
    }
    return db;
}

} // namespace

Result<std::unique_ptr<EventQueue>> EventQueue::Open(const std::string& file, std::size_t capacity) {
    bool damaged = false;
    auto db = OpenDatabase(file, &damaged);
    if (!db && damaged) {
        // Its events cannot be read any more; a new queue keeps the ones to come, the old file stays
        // aside for whoever wants to look.
        namespace fs = std::filesystem;
        std::string aside = AsideCopies::NewName(file, Clock::UtcNow(), [](const std::string& name) {
            std::error_code ec;
            return fs::exists(name, ec);
        });
        std::error_code ec;
        fs::rename(file, aside, ec);
        // These side files belong to the old database; left in place, they would be found next to
        // the new one of the same name.
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::remove(file + suffix, ec);
        }
        Log::Warning(fmt::format(
            "Analytics: the queue {0} was damaged; it was moved to {1} and a new one begun", file, aside));
        // Called without the flag, so there is one attempt at a replacement and a second failure
        // goes to the caller.
        db = OpenDatabase(file);
    }
    if (!db) {
        return Error{db.ErrorMessage()};
    }
    // A capacity of 0 becomes 1, so Append always leaves at least the newest event.
    return std::unique_ptr<EventQueue>(new EventQueue(db.Value(), std::max<std::size_t>(1, capacity)));
}

std::unique_ptr<EventQueue> EventQueue::OpenInMemory(std::size_t capacity) {
    auto db = OpenDatabase(":memory:");
    // An in-memory database fails only without memory, where nothing else would work either.
    return std::unique_ptr<EventQueue>(
        new EventQueue(db ? db.Value() : nullptr, std::max<std::size_t>(1, capacity)));
}

EventQueue::~EventQueue() {
    // SQLite refuses to close a connection with open statements; here they are all locals of the
    // methods, finalized before this runs.
    sqlite3_close(db);
}

Status EventQueue::Exec(const char* sql) const {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Error{fmt::format("analytics queue: {0}", sqlite3_errmsg(db))};
    }
    return Success();
}

// IMMEDIATE takes the write lock at the start, so waiting for another connection happens before
// any work is done. The work reports failure through its status, which rolls everything back, as
// does a failed commit. SQLite does not nest transactions, so the work must not call Append or
// Remove.
Status EventQueue::InTransaction(const std::function<Status()>& work) {
    if (auto begun = Exec("BEGIN IMMEDIATE"); !begun) {
        return begun;
    }
    Status outcome = work();
    if (outcome) {
        outcome = Exec("COMMIT");
    }
    if (!outcome) {
        // A failed rollback leaves SQLite to roll back itself when the connection closes.
        (void)Exec("ROLLBACK");
    }
    return outcome;
}

Result<std::int64_t> EventQueue::Append(std::span<const AnalyticsEvent> events) {
    std::int64_t dropped = 0;
    auto status = InTransaction([&]() -> Status {
        // An id already in the table is skipped without an error, so appending the same event
        // twice keeps the first copy.
        Statement insert(db, "INSERT OR IGNORE INTO events (id, body) VALUES (?, ?)");
        if (auto prepared = insert.Prepared(); !prepared) {
            return prepared;
        }
        for (const AnalyticsEvent& event : events) {
            insert.Bind(1, event.id);
            insert.Bind(2, ToJson(event).dump());
            if (auto step = insert.Step(); !step) {
                return Error{step.ErrorMessage()};
            }
            insert.Reset();
        }
        auto count = Single(db, "SELECT COUNT(*) FROM events");
        if (!count) {
            return Error{count.ErrorMessage()};
        }
        // With a capacity of 50000, 49990 events queued and 30 new ones, the count is 50020 and
        // the 20 oldest go. The count is taken after the inserts, so skipped duplicates push
        // nothing out.
        dropped = std::max<std::int64_t>(0, count.Value() - static_cast<std::int64_t>(capacity));
        if (dropped == 0) {
            return Success();
        }
        Statement drop(db, "DELETE FROM events WHERE seq IN (SELECT seq FROM events ORDER BY seq LIMIT ?)");
        Statement counted(db, "UPDATE counters SET value = value + ? WHERE name = 'dropped'");
        // Both statements take the same number and share the transaction, so the counter cannot
        // drift from what was really deleted.
        for (Statement* statement : {&drop, &counted}) {
            if (auto prepared = statement->Prepared(); !prepared) {
                return prepared;
            }
            statement->Bind(1, dropped);
            if (auto step = statement->Step(); !step) {
                return Error{step.ErrorMessage()};
            }
        }
        return Success();
    });
    if (!status) {
        return Error{status.ErrorMessage()};
    }
    return dropped;
}

// Returned events stay queued, so calling again without Remove gives the same ones. Rows that
// cannot be turned into an event are deleted, since they would otherwise stay at the front for
// good. They count towards the limit: with a limit of 3 and one such row, 2 events come back.
Result<std::vector<AnalyticsEvent>> EventQueue::Front(std::size_t limit, std::vector<std::string>* problems) {
    std::vector<AnalyticsEvent> events;
    std::vector<std::string> unreadable;
    {
        // The inner block finalizes the select before Remove changes the table it reads from.
        Statement select(db, "SELECT id, body FROM events ORDER BY seq LIMIT ?");
        if (auto prepared = select.Prepared(); !prepared) {
            return Error{prepared.ErrorMessage()};
        }
        select.Bind(1, static_cast<std::int64_t>(limit));
        for (;;) {
            auto row = select.Step();
            if (!row) {
                return Error{row.ErrorMessage()};
            }
            if (!row.Value()) {
                break;
            }
            // With exceptions off, malformed JSON yields a discarded value instead of a throw.
            auto event = EventFromJson(nlohmann::json::parse(select.Text(1), nullptr, false));
            if (event) {
                events.push_back(std::move(event).Value());
            } else {
                unreadable.push_back(select.Text(0));
                if (problems) {
                    problems->push_back(event.ErrorMessage());
                }
            }
        }
    }
    if (!unreadable.empty()) {
        if (auto removed = Remove(unreadable); !removed) {
            return Error{removed.ErrorMessage()};
        }
    }
    return events;
}

// Removes all the ids or, on an error, none; an id that is no longer queued is no error.
Status EventQueue::Remove(std::span<const std::string> ids) {
    return InTransaction([&]() -> Status {
        Statement remove(db, "DELETE FROM events WHERE id = ?");
        if (auto prepared = remove.Prepared(); !prepared) {
            return prepared;
        }
        for (const std::string& id : ids) {
            remove.Bind(1, id);
            if (auto step = remove.Step(); !step) {
                return Error{step.ErrorMessage()};
            }
            remove.Reset();
        }
        return Success();
    });
}

Result<std::int64_t> EventQueue::Count() const {
    return Single(db, "SELECT COUNT(*) FROM events");
}

// Read from the stored counter, so it includes drops from earlier runs on the same file.
Result<std::int64_t> EventQueue::Dropped() const {
    return Single(db, "SELECT value FROM counters WHERE name = 'dropped'");
}

} // namespace Platform::Analytics
