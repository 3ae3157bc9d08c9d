#pragma once

#include "platform/core/result.h"
#include "platform/storage/schema_migrations.h"

#include <cstdint>
#include <memory>
#include <span>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Oozeway::Backend {

/// Bytes bound as a BLOB rather than as text (content files need not be UTF-8).
struct SqliteBlob {
    std::string_view bytes;
};

/// A prepared statement borrowed from a connection's cache. Binding is positional, from 1; the
/// statement is reset and its bindings cleared when this object goes away, so it can be reused.
/// Only ever touched by the thread that holds its connection.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : db(db), statement(statement) {}
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    SqliteStatement& Bind(int index, bool value) {
        return Bind(index, static_cast<std::int64_t>(value ? 1 : 0));
    }
    SqliteStatement& Bind(int index, std::string_view text);
    // Without this a string literal would bind as a bool.
    SqliteStatement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    SqliteStatement& Bind(int index, SqliteBlob blob);

    /// Binds every argument in order, starting at position 1.
    template <class... Args>
    SqliteStatement& BindAll(const Args&... args) {
        [[maybe_unused]] int index = 1;
        (Bind(index++, args), ...);
        return *this;
    }

    /// Advances; true when a row is available, false when the statement is done.
    Platform::Result<bool> Step();
    /// Runs a statement that returns no rows (or whose rows are ignored) to completion.
    Platform::Status Run();

    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    Platform::Error Failure() const;
    Platform::Status BindFailure() const;

    sqlite3* db;
    sqlite3_stmt* statement;
    int bindError = SQLITE_OK;
};

/// One SQLite connection with its statement cache. Used by one thread at a time (the pool hands it out).
class SqliteConnection {
public:
    struct Settings {
        std::string path;
        bool fullSync = true;
        int busyTimeoutMs = 10000;
    };

    static Platform::Result<std::unique_ptr<SqliteConnection>> Open(const Settings& settings);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    /// Runs one or more statements without parameters (schema, BEGIN, COMMIT).
    Platform::Status Execute(const char* sql);
    /// Brings the file's schema to the last step of `migrations` (see platform/storage/schema_migrations.h).
    Platform::Status Migrate(std::span<const Platform::SchemaMigration> migrations);
    /// The cached prepared statement for this SQL text. The text must stay alive as long as the
    /// connection (the store only uses string literals).
    Platform::Result<std::unique_ptr<SqliteStatement>> Prepare(const char* sql);
    /// The rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t Changes() const { return sqlite3_changes64(db); }
    /// Whether a transaction is open (SQLite ends one by itself after some failures).
    bool InTransaction() const { return sqlite3_get_autocommit(db) == 0; }

private:
    explicit SqliteConnection(sqlite3* db) : db(db) {}

    sqlite3* db;
    std::unordered_map<const char*, sqlite3_stmt*> cache;
};

} // namespace Oozeway::Backend
