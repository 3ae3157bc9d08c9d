#pragma once

#include "platform/core/result.h"

#include <span>

struct sqlite3;

namespace Platform {

/// One step of a database's schema: the SQL that turns a file at `version - 1` into one at `version`.
/// A list of steps is a plain table, versions 1, 2, 3 … in order. A step that shipped is never edited,
/// only followed by new ones: files in the field were made by it.
struct SchemaMigration {
    int version;
    const char* description; ///< what the step adds, for logs and errors
    const char* sql;         ///< one or more statements without parameters
};

/// Brings the file's schema to the last version of `migrations`, reading which version it has from
/// `PRAGMA user_version`. The missing steps run in one write transaction together with the new
/// version number, so a file is at one listed version or another, never between; a file another
/// process migrates meanwhile is waited for and not migrated twice. A file whose version is newer than
/// the list (written by a newer build) is refused, unchanged, with an error that says so.
/// When `sqliteCode` is given it receives the SQLite result code of the failure (SQLITE_OK when the
/// failure is the refusal of a newer file), so a caller can tell a damaged file from a refused one.
/// Any thread that owns `db`; `db` must not be inside a transaction.
Status MigrateSchema(sqlite3* db, std::span<const SchemaMigration> migrations, int* sqliteCode = nullptr);

} // namespace Platform
