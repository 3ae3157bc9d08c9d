#include "platform/storage/schema_migrations.h"

#include <cassert>
#include <fmt/format.h>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace Platform {

namespace {

std::string FileName(sqlite3* db) {
    const char* name = sqlite3_db_filename(db, "main");
    return name != nullptr && *name != '\0' ? name : ":memory:";
}

/// Remembers the first failure of a migration with SQLite's code and message, taken before a ROLLBACK
/// replaces them.
class Attempt {
public:
    Attempt(sqlite3* db, int* sqliteCode) : db(db), code(sqliteCode != nullptr ? *sqliteCode : ignored) {
        code = SQLITE_OK;
    }

    /// Runs statements without parameters; false (and the failure kept) when SQLite refuses them.
    bool Run(const char* sql) {
        char* message = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            Keep(rc, message != nullptr ? message : sqlite3_errstr(rc));
        }
        sqlite3_free(message);
        return rc == SQLITE_OK;
    }

    /// The file's `PRAGMA user_version`, or nothing (and the failure kept).
    std::optional<int> ReadVersion() {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(statement);
        }
        std::optional<int> version;
        if (rc == SQLITE_ROW) {
            version = sqlite3_column_int(statement, 0);
        } else {
            Keep(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
        }
        sqlite3_finalize(statement);
        return version;
    }

    /// The error for `what` failing, with SQLite's reason; ends the transaction when one is open.
    Error Fail(std::string_view what) {
        if (sqlite3_get_autocommit(db) == 0) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return Error{
            fmt::format("cannot bring the schema of {0} up to date: {1}: {2}", FileName(db), what, reason)};
    }

    /// A file written by a newer build: its tables may mean what this build does not know, so it is
    /// left exactly as it is.
    Error Refuse(int version, int latest) {
        if (sqlite3_get_autocommit(db) == 0) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return Error{fmt::format("{0} has schema version {1}, newer than version {2} that this build knows; "
                                 "it was written by a newer version of the program and is left unchanged",
                                 FileName(db), version, latest)};
    }

private:
    void Keep(int rc, const char* message) {
        code = rc;
        reason = fmt::format("{0} (code {1})", message, rc);
    }

    sqlite3* db;
    int ignored = SQLITE_OK;
    int& code;
    std::string reason;
};

} // namespace

Status MigrateSchema(sqlite3* db, std::span<const SchemaMigration> migrations, int* sqliteCode) {
    for (std::size_t i = 0; i < migrations.size(); ++i) {
        assert(migrations[i].version == static_cast<int>(i) + 1 &&
               "migration versions are 1, 2, 3 … in order");
    }
    const int latest = migrations.empty() ? 0 : migrations.back().version;
    Attempt attempt(db, sqliteCode);
    // Most starts find the file up to date; they read its version without taking the write lock.
    auto version = attempt.ReadVersion();
    if (!version) {
        return attempt.Fail("cannot read its version");
    }
    if (*version == latest) {
        return Success();
    }
    if (*version > latest) {
        return attempt.Refuse(*version, latest);
    }
    // IMMEDIATE takes the write lock before the version is read again, so a second process starting at
    // the same time waits here and then finds the file migrated.
    if (!attempt.Run("BEGIN IMMEDIATE")) {
        return attempt.Fail("cannot start the migration");
    }
    version = attempt.ReadVersion();
    if (!version) {
        return attempt.Fail("cannot read its version");
    }
    if (*version > latest) {
        return attempt.Refuse(*version, latest);
    }
    for (const auto& step : migrations) {
        if (step.version > *version && !attempt.Run(step.sql)) {
            return attempt.Fail(fmt::format("step {0} ({1}) failed", step.version, step.description));
        }
    }
    // The version lives in the file's header, which the transaction writes with the steps.
    if (!attempt.Run(fmt::format("PRAGMA user_version = {0}", latest).c_str())) {
        return attempt.Fail("cannot record the version");
    }
    if (!attempt.Run("COMMIT")) {
        return attempt.Fail("cannot commit the migration");
    }
    return Success();
}

} // namespace Platform
