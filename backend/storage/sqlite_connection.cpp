/*
 * Wraps a SQLite connection and its prepared statements, turning return codes into `Result` and
 * `Status` values. `Open` configures the connection, and `Prepare` compiles each SQL text once and
 * lends the cached statement to a `SqliteStatement`. The caller binds, steps and reads columns;
 * destroying the wrapper readies the statement for its next use. The connection owns the compiled
 * statements, so wrappers must be destroyed before it.
 */
#include "backend/storage/sqlite_connection.h"

#include <fmt/format.h>

namespace Oozeway::Backend {

using Platform::Error;
using Platform::Result;
using Platform::Status;

namespace {

// Reads the connection's latest error, so call it before any other SQLite call on `db`.
Error SqliteError(sqlite3* db, std::string_view what) {
    return Error{
        fmt::format("SQLite {0}: {1} (code {2})", what, sqlite3_errmsg(db), sqlite3_extended_errcode(db))};
}

} // namespace

// Resets instead of finalizing, because the cache keeps the statement. Clearing is separate: a
// reset alone would leave old values bound for the next user.
SqliteStatement::~SqliteStatement() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

// Parameter indexes start at 1, while column indexes start at 0. The first failure is kept and
// reported by `Step`, which lets calls be chained unchecked.
SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    int rc = sqlite3_bind_int64(statement, index, value);
    if (rc != SQLITE_OK && bindError == SQLITE_OK) {
        bindError = rc;
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    // `SQLITE_TRANSIENT` makes SQLite copy the bytes, so `text` need not outlive this call.
    int rc = sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK && bindError == SQLITE_OK) {
        bindError = rc;
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, SqliteBlob blob) {
    int rc = sqlite3_bind_blob64(statement, index, blob.bytes.data(), blob.bytes.size(), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK && bindError == SQLITE_OK) {
        bindError = rc;
    }
    return *this;
}

Error SqliteStatement::Failure() const {
    return SqliteError(db, sqlite3_sql(statement));
}

Status SqliteStatement::BindFailure() const {
    return Error{fmt::format("SQLite bind failed with code {0} in {1}", bindError, sqlite3_sql(statement))};
}

Result<bool> SqliteStatement::Step() {
    // A failed bind stops here, before the statement can run with a parameter missing.
    if (bindError != SQLITE_OK) {
        return Error{BindFailure().ErrorMessage()};
    }
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    return Failure();
}

// Steps to the end and discards any rows.
Status SqliteStatement::Run() {
    for (;;) {
        auto row = Step();
        if (!row) {
            return Error{row.ErrorMessage()};
        }
        if (!row.Value()) {
            return Platform::Success();
        }
    }
}

std::int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(statement, column);
}

std::string SqliteStatement::Text(int column) const {
    const void* data = sqlite3_column_blob(statement, column);
    // Asked after the blob call, so it gives the length of those bytes. Using the length keeps
    // embedded zero bytes. NULL and empty text both return an empty string; `IsNull` tells them
    // apart.
    int size = sqlite3_column_bytes(statement, column);
    if (data == nullptr || size <= 0) {
        return {};
    }
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(statement, column) == SQLITE_NULL;
}

Result<std::unique_ptr<SqliteConnection>> SqliteConnection::Open(const Settings& settings) {
    sqlite3* db = nullptr;
    // `SQLITE_OPEN_NOMUTEX` drops SQLite's own lock on the connection, so two threads must not use
    // it at the same time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(settings.path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. The message is copied before
        // the close that invalidates it.
        std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return Error{fmt::format("Cannot open database {0}: {1}", settings.path, message)};
    }
    // From here the connection owns `db`, so the early return below closes it.
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db));
    // Writers queue on the busy handler instead of failing at once.
    sqlite3_busy_timeout(db, settings.busyTimeoutMs);
    // The page size only takes effect on a new, empty database, before journal_mode creates the WAL:
    // files made with another size keep theirs.
    auto status =
        connection->Execute(settings.fullSync ? "PRAGMA page_size=4096; PRAGMA journal_mode=WAL; "
                                                "PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;"
                                              : "PRAGMA page_size=4096; PRAGMA journal_mode=WAL; "
                                                "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    if (!status) {
        return Error{fmt::format("Cannot configure database {0}: {1}", settings.path, status.ErrorMessage())};
    }
    return connection;
}

SqliteConnection::~SqliteConnection() {
    // Statements go first, since `sqlite3_close` refuses to close a connection that still has
    // some.
    for (auto& [sql, statement] : cache) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}

Status SqliteConnection::Execute(const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string text = message != nullptr ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return Error{fmt::format("SQLite {0}: {1} (code {2})", sql, text, rc)};
    }
    return Platform::Success();
}

Status SqliteConnection::Migrate(std::span<const Platform::SchemaMigration> migrations) {
    return Platform::MigrateSchema(db, migrations);
}

// Wrappers for the same SQL share one compiled statement, so finish with one before preparing that
// text again; destroying either resets both.
Result<std::unique_ptr<SqliteStatement>> SqliteConnection::Prepare(const char* sql) {
    auto found = cache.find(sql);
    if (found == cache.end()) {
        sqlite3_stmt* statement = nullptr;
        // The length -1 means read up to the terminating zero. A failed prepare caches nothing, so
        // a later call compiles again.
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            return SqliteError(db, fmt::format("prepare of {0}", sql));
        }
        found = cache.emplace(sql, statement).first;
    }
    return std::make_unique<SqliteStatement>(db, found->second);
}

} // namespace Oozeway::Backend
