#pragma once

#include "platform/core/result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace Platform {

/// Strings, 32-bit integers and floats under string keys, kept in one SQLite database file so that they
/// survive restarts and crashes. Every write is committed (write-ahead log, full sync) before it returns,
/// so a killed process leaves the last completed write readable and never a half-written value.
/// A value is read back only as the kind it was written as (an integer is not a float, "5" is not 5).
/// Main thread only; one store per file per process, and never carried across fork.
class KeyValueStore {
public:
    /// Opens or creates the database file. A file that is not a database (damaged, or something else) is
    /// moved aside to a name of its own, "<file>.corrupt-<UTC stamp>" (see `AsideCopies`: never replacing
    /// an earlier copy, the newest five kept), with a warning, and an empty store is started, so the game
    /// can go on saving. The table is versioned (`PRAGMA user_version`): an older file is brought up to
    /// date, one written by a newer build is refused and left as it is. Fails when the file cannot be
    /// created or opened at all.
    static Result<std::unique_ptr<KeyValueStore>> Open(const std::string& file);
    /// Opens an existing database file only to read it, for commands that report what is stored: nothing
    /// is created, migrated or moved aside, and every write fails. Fails, leaving the file as it is, when
    /// it is missing, damaged ("… is not a readable database (…)"), written by a newer build, or holds no
    /// key-value table.
    static Result<std::unique_ptr<KeyValueStore>> OpenReadOnly(const std::string& file);
    /// A store that lives only in memory, for runs where no file could be opened, and for tests.
    static std::unique_ptr<KeyValueStore> OpenInMemory();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// Whether any value is stored under the key (false when reading fails; the failure is logged).
    bool HasKey(std::string_view key) const;
    /// Removes the key; nothing when it is absent.
    Status DeleteKey(std::string_view key);

    /// Each write replaces whatever was under the key and is durable when it returns Success. On an error
    /// (full disk, read-only file) the previous value stays as it was.
    Status SetString(std::string_view key, std::string_view value);
    Status SetInt(std::string_view key, std::int32_t value);
    Status SetFloat(std::string_view key, float value);

    /// The string under the key; none when the key is absent or holds another kind of value; an error
    /// when the database cannot be read.
    Result<std::optional<std::string>> ReadString(std::string_view key) const;

    /// Every key that begins with `prefix`, in byte order; an error when the database cannot be read.
    Result<std::vector<std::string>> KeysStartingWith(std::string_view prefix) const;

    /// The stored value of that kind, or `defaultValue` when the key is absent, holds another kind, or
    /// cannot be read (logged).
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;

    /// The database file (":memory:" for an in-memory store).
    const std::string& File() const { return file; }

private:
    KeyValueStore(sqlite3* db, std::string file) : db(db), file(std::move(file)) {}
    enum class Kind { Text, Integer, Real };
    struct Stored;
    Result<std::optional<Stored>> Read(std::string_view key) const;
    Status Write(std::string_view key, const Stored& value);

    sqlite3* db;
    std::string file;
};

} // namespace Platform
