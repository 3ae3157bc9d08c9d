#include "platform/storage/key_value_store.h"

#include "platform/core/date_time.h"
#include "platform/core/log.h"
#include "platform/storage/aside_copies.h"
#include "platform/storage/durable_sync.h"
#include "platform/storage/schema_migrations.h"

#include <filesystem>
#include <fmt/format.h>
#include <limits>
#include <sqlite3.h>

namespace Platform {

// One value on its way to or from the table. Only the field that matches `kind` carries meaning;
// the other two keep their defaults and are ignored by Write.
struct KeyValueStore::Stored {
    Kind kind = Kind::Text;
    std::string text;
    std::int64_t integer = 0;
    double real = 0;
};

namespace {

// A column without a declared type has no affinity, so SQLite keeps each value as the kind it was
// bound as: the text "5" stays text and the float 3.0 stays a float. Step 1 is the table as stores made
// before versioning have it (version 0), hence IF NOT EXISTS there and nowhere after.
constexpr SchemaMigration kMigrations[] = {
    {1, "the kv table", "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID"},
};
// How long SQLite keeps retrying a file locked by another connection before it gives up with
// SQLITE_BUSY: 5 seconds.
constexpr int kBusyTimeoutMs = 5000;

// The text belongs to the connection's latest failure, so it has to be taken before the connection
// is closed or used for another call.
std::string Message(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

/// A prepared statement that is finalized on every path.
class Statement {
public:
    // The length -1 makes SQLite read the SQL up to its terminator. A failed prepare leaves `stmt`
    // null, so callers check Prepared() before they bind or step.
    Statement(sqlite3* db, const char* sql) { result = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    // Finalizing a null statement does nothing, so this also holds after a failed prepare.
    ~Statement() { sqlite3_finalize(stmt); }
    // A copy would finalize the same statement a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Prepared() const { return result == SQLITE_OK; }
    sqlite3_stmt* Get() const { return stmt; }
    void BindText(int index, std::string_view text) {
        // The explicit length lets the view lack a terminator, and SQLITE_TRANSIENT makes SQLite
        // take its own copy, so the caller's buffer need not outlive this call.
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt* stmt = nullptr;
    int result;
};

/// Runs a statement that returns nothing (or whose rows are ignored); the SQLite result code.
int Execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

/// Sets the durability pragmas. Returns the SQLite code of the first failure.
int Configure(sqlite3* db, std::string& journalMode) {
    // Set before the first statement, so that the switch of journal mode already waits for a lock
    // instead of failing at once.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The first statement that reads the file is where a damaged file shows up (SQLITE_NOTADB).
    Statement mode(db, "PRAGMA journal_mode=WAL");
    if (!mode.Prepared()) {
        return sqlite3_errcode(db);
    }
    int step = sqlite3_step(mode.Get());
    if (step != SQLITE_ROW) {
        return step;
    }
    const unsigned char* text = sqlite3_column_text(mode.Get(), 0);
    // SQLite may decline WAL without an error and name the mode it stays in, so the answer is
    // passed on for Open to compare.
    journalMode = text ? reinterpret_cast<const char*>(text) : "";
    // FULL syncs the log on every commit: a committed write survives a killed process and a power cut.
    return Execute(db, "PRAGMA synchronous=FULL");
}

// Extended result codes keep the primary code in their low byte. For example SQLITE_CORRUPT_VTAB
// is 267, and 267 & 0xff is 11, which is SQLITE_CORRUPT. Other failures, such as a locked file or
// a full disk, must not count as damage, because Open moves a damaged file away.
bool IsDamaged(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

/// Removes the oldest copies of `file` kept aside, with their logs, so that the newest AsideCopies::KEEP
/// stay.
void RemoveOldCopies(const std::string& file) {
    namespace fs = std::filesystem;
    const fs::path path(file);
    // A bare name such as "store.sqlite3" has an empty parent path, which cannot be listed, so the
    // current folder is used.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        // Only the last path component is collected, to match the bare file name given to Surplus
        // below.
        names.push_back(entry.path().filename().string());
    }
    for (const std::string& name : AsideCopies::Surplus(path.filename().string(), names)) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            // A copy often has no log or index beside it; removing a missing file is not an error
            // here. Failures are ignored, since cleaning up must not stop the store from opening.
            fs::remove(folder / (name + suffix), ec);
        }
        Log::Info(fmt::format("KeyValueStore: removed the oldest damaged copy {0}; the newest {1} stay.",
                              (folder / name).string(), AsideCopies::KEEP));
    }
}

/// Moves the file and its log aside under a name of its own; the name it was moved to, or an error.
Result<std::string> MoveAside(const std::string& file) {
    namespace fs = std::filesystem;
    // A name also counts as taken when only a log is left under it; otherwise this copy would end
    // up beside a log that belongs to another one.
    std::string aside = AsideCopies::NewName(file, Clock::UtcNow(), [](const std::string& name) {
        std::error_code ec;
        return fs::exists(name, ec) || fs::exists(name + "-wal", ec);
    });
    std::error_code ec;
    // The database goes first: if this rename fails, its log and index are still in place beside
    // it and nothing has changed.
    fs::rename(file, aside, ec);
    if (ec) {
        return Error{fmt::format("could not move {0} aside: {1}", file, ec.message())};
    }
    // A log or index that belonged to the damaged file must not be replayed into the new one.
    for (const char* suffix : {"-wal", "-shm"}) {
        // The suffix is kept at the end, so "store.sqlite3-wal" lands next to the copy under the
        // name SQLite looks for, and commits still in the log stay with it.
        fs::path extra = file + suffix;
        if (fs::exists(extra, ec)) {
            fs::rename(extra, aside + suffix, ec);
            if (ec) {
                // When the leftover cannot be moved it is deleted, giving up its content to keep
                // it away from the new database.
                fs::remove(extra, ec);
            }
        }
    }
    // Runs after the move, so the new copy counts among the newest ones that stay.
    RemoveOldCopies(file);
    return aside;
}

// Opens and prepares a connection that the caller then owns. On failure the connection is closed
// and `code` tells the caller whether the file was damaged.
Result<sqlite3*> OpenFile(const std::string& file, int& code, std::string& journalMode) {
    sqlite3* db = nullptr;
    code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code == SQLITE_OK) {
        code = Configure(db, journalMode);
    }
    if (code != SQLITE_OK) {
        // Built before the close, which ends the life of the connection that holds the error text.
        // SQLite usually hands out a connection even when opening fails, so it has to be closed
        // here too.
        std::string message = fmt::format("cannot open key-value store {0}: {1}", file, Message(db));
        sqlite3_close(db);
        return Error{message};
    }
    // A damaged file may first show up here, in its schema; a file of a newer build is refused with
    // code SQLITE_OK, so that it is kept where it is rather than moved aside.
    auto migrated = MigrateSchema(db, kMigrations, &code);
    if (!migrated) {
        sqlite3_close(db);
        return Error{fmt::format("cannot open key-value store: {0}", migrated.ErrorMessage())};
    }
    return db;
}

} // namespace

// Only damage leads to the second attempt, and that attempt's result is final, so a file that
// keeps failing cannot cause a loop of moves.
Result<std::unique_ptr<KeyValueStore>> KeyValueStore::Open(const std::string& file) {
    int code = SQLITE_OK;
    std::string journalMode;
    auto opened = OpenFile(file, code, journalMode);
    if (!opened && IsDamaged(code)) {
        // OpenFile has already closed its connection, so nothing here holds the file while it is
        // renamed.
        auto aside = MoveAside(file);
        if (!aside) {
            return Error{fmt::format("{0}; {1}", opened.ErrorMessage(), aside.ErrorMessage())};
        }
        Log::Warning(fmt::format("KeyValueStore: {0} is not a readable database ({1}); kept it as {2} and "
                                 "started an empty store.",
                                 file, opened.ErrorMessage(), aside.Value()));
        // The path is free now, so SQLITE_OPEN_CREATE starts a new database there.
        opened = OpenFile(file, code, journalMode);
    }
    if (!opened) {
        return Error{opened.ErrorMessage()};
    }
    // A different journal mode is reported but accepted; the store still works.
    if (journalMode != "wal") {
        Log::Warning(fmt::format("KeyValueStore: {0} runs in journal mode '{1}' instead of 'wal'.", file,
                                 journalMode));
    }
    // The constructor is private, so std::make_unique could not call it. The connection now
    // belongs to the store.
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(opened.Value(), file));
}

Result<std::unique_ptr<KeyValueStore>> KeyValueStore::OpenReadOnly(const std::string& file) {
    sqlite3* db = nullptr;
    // Callers build the message as the argument, so Message still sees an open connection. `db` is
    // captured by reference because it is assigned only afterwards.
    const auto fail = [&db](std::string message) -> Result<std::unique_ptr<KeyValueStore>> {
        sqlite3_close(db);
        return Error{std::move(message)};
    };
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        return fail(fmt::format("cannot open key-value store {0}: {1}", file, Message(db)));
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Stays -1 when the version could not be read, which the check after the block treats as
    // failure.
    int version = -1;
    int code = SQLITE_OK;
    {
        // The first statement that reads the file is where a damaged file shows up.
        Statement pragma(db, "PRAGMA user_version");
        code = pragma.Prepared() ? sqlite3_step(pragma.Get()) : sqlite3_errcode(db);
        if (code == SQLITE_ROW) {
            version = sqlite3_column_int(pragma.Get(), 0);
        }
    }
    if (version < 0) {
        return fail(IsDamaged(code) ? fmt::format("{0} is not a readable database ({1})", file, Message(db))
                                    : fmt::format("cannot read key-value store {0}: {1}", file, Message(db)));
    }
    // The last migration must carry the highest version. With the single step above this is 1, so
    // a file at version 2 is refused, while one at 0 passes on to the table check.
    const int latest = std::end(kMigrations)[-1].version;
    if (version > latest) {
        return fail(
            fmt::format("{0} has schema version {1}, newer than version {2} that this build knows; it "
                        "was written by a newer version of the program",
                        file, version, latest));
    }
    Statement table(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kv'");
    if (!table.Prepared() || sqlite3_step(table.Get()) != SQLITE_ROW) {
        return fail(fmt::format("{0} holds no key-value table", file));
    }
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(db, file));
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    sqlite3* db = nullptr;
    // Configure is not run, as a database in memory has no file to log or sync.
    int code = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Only running out of memory can fail here, which nothing can recover from.
    if (code != SQLITE_OK || !MigrateSchema(db, kMigrations)) {
        Log::Error(fmt::format("KeyValueStore: cannot create an in-memory store: {0}", Message(db)));
    }
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(db, ":memory:"));
}

KeyValueStore::~KeyValueStore() {
    // Statements are local to the methods, so none is left open to make this close fail.
    sqlite3_close(db);
}

// Has three outcomes: an error when the database fails, an empty optional when the key is absent,
// and otherwise the value with the kind SQLite reports for it.
Result<std::optional<KeyValueStore::Stored>> KeyValueStore::Read(std::string_view key) const {
    Statement select(db, "SELECT value FROM kv WHERE key = ?1");
    if (!select.Prepared()) {
        return Error{fmt::format("cannot read '{0}' from {1}: {2}", key, file, Message(db))};
    }
    select.BindText(1, key);
    int step = sqlite3_step(select.Get());
    if (step == SQLITE_DONE) {
        return std::optional<Stored>{};
    }
    if (step != SQLITE_ROW) {
        return Error{fmt::format("cannot read '{0}' from {1}: {2}", key, file, Message(db))};
    }
    Stored stored;
    // The kind comes from the stored value itself, not from the column, which has no declared
    // type.
    switch (sqlite3_column_type(select.Get(), 0)) {
    case SQLITE_INTEGER:
        stored.kind = Kind::Integer;
        stored.integer = sqlite3_column_int64(select.Get(), 0);
        break;
    case SQLITE_FLOAT:
        stored.kind = Kind::Real;
        stored.real = sqlite3_column_double(select.Get(), 0);
        break;
    // Takes text and whatever is neither an integer nor a float.
    default: {
        stored.kind = Kind::Text;
        const unsigned char* text = sqlite3_column_text(select.Get(), 0);
        // Asked for after the text, because fetching the text may convert the value and change its
        // size. The explicit size keeps zero bytes inside a string.
        int size = sqlite3_column_bytes(select.Get(), 0);
        stored.text.assign(text ? reinterpret_cast<const char*>(text) : "", static_cast<std::size_t>(size));
        break;
    }
    }
    return std::optional<Stored>(std::move(stored));
}

Status KeyValueStore::Write(std::string_view key, const Stored& value) {
    // The key is the primary key, so an existing row is replaced whole, and a write may change the
    // kind stored under it.
    Statement insert(db, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)");
    if (!insert.Prepared()) {
        return Error{fmt::format("cannot write '{0}' to {1}: {2}", key, file, Message(db))};
    }
    insert.BindText(1, key);
    switch (value.kind) {
    case Kind::Integer:
        sqlite3_bind_int64(insert.Get(), 2, value.integer);
        break;
    case Kind::Real:
        sqlite3_bind_double(insert.Get(), 2, value.real);
        break;
    case Kind::Text:
        insert.BindText(2, value.text);
        break;
    }
    // Outside an explicit transaction the statement commits on its own before step returns.
    if (sqlite3_step(insert.Get()) != SQLITE_DONE) {
        return Error{fmt::format("cannot write '{0}' to {1}: {2}", key, file, Message(db))};
    }
    // Reached only after the commit, so a failed write starts no copy.
    SyncDurableWrites();
    return Success();
}

bool KeyValueStore::HasKey(std::string_view key) const {
    // Looks at no kind: a key holding text counts as present even though GetInt would return its
    // default for it.
    auto read = Read(key);
    if (!read) {
        Log::Error(fmt::format("KeyValueStore: {0}", read.ErrorMessage()));
        return false;
    }
    return read.Value().has_value();
}

Status KeyValueStore::DeleteKey(std::string_view key) {
    Statement remove(db, "DELETE FROM kv WHERE key = ?1");
    if (!remove.Prepared()) {
        return Error{fmt::format("cannot delete '{0}' from {1}: {2}", key, file, Message(db))};
    }
    remove.BindText(1, key);
    // Deleting an absent key also ends in SQLITE_DONE and is therefore a success.
    if (sqlite3_step(remove.Get()) != SQLITE_DONE) {
        return Error{fmt::format("cannot delete '{0}' from {1}: {2}", key, file, Message(db))};
    }
    SyncDurableWrites();
    return Success();
}

Status KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Stored stored;
    stored.kind = Kind::Text;
    stored.text = std::string(value);
    return Write(key, stored);
}

Status KeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    Stored stored;
    stored.kind = Kind::Integer;
    stored.integer = value;
    return Write(key, stored);
}

Status KeyValueStore::SetFloat(std::string_view key, float value) {
    Stored stored;
    stored.kind = Kind::Real;
    // Widening a float to double is exact, so GetFloat narrows it back to the same float.
    stored.real = value;
    return Write(key, stored);
}

Result<std::optional<std::string>> KeyValueStore::ReadString(std::string_view key) const {
    auto read = Read(key);
    if (!read) {
        return Error{read.ErrorMessage()};
    }
    // Another kind looks the same as an absent key to the caller; only a failed read is an error.
    if (!read.Value() || read.Value()->kind != Kind::Text) {
        return std::optional<std::string>{};
    }
    return std::optional<std::string>(std::move(read.Value()->text));
}

Result<std::vector<std::string>> KeyValueStore::KeysStartingWith(std::string_view prefix) const {
    // substr rather than LIKE or GLOB, whose wildcards a key may hold.
    Statement select(db, "SELECT key FROM kv WHERE substr(key, 1, length(?1)) = ?1 ORDER BY key");
    if (!select.Prepared()) {
        return Error{fmt::format("cannot list keys of {0}: {1}", file, Message(db))};
    }
    // With the prefix "level_" the first 6 characters are compared, so "level_2" matches and
    // "levelX2" does not, though LIKE would accept both.
    select.BindText(1, prefix);
    std::vector<std::string> keys;
    int step;
    while ((step = sqlite3_step(select.Get())) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(select.Get(), 0);
        int size = sqlite3_column_bytes(select.Get(), 0);
        keys.emplace_back(text ? reinterpret_cast<const char*>(text) : "", static_cast<std::size_t>(size));
    }
    // The loop also ends on a failure partway; the keys gathered so far are then dropped, so a
    // caller never takes a partial list for a full one.
    if (step != SQLITE_DONE) {
        return Error{fmt::format("cannot list keys of {0}: {1}", file, Message(db))};
    }
    return keys;
}

// Folds ReadString's outcomes into one string: a failure is logged, while an absent key or another
// kind gives the default silently.
std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto read = ReadString(key);
    if (!read) {
        Log::Error(fmt::format("KeyValueStore: {0}", read.ErrorMessage()));
        return std::string(defaultValue);
    }
    return read.Value() ? *read.Value() : std::string(defaultValue);
}

std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto read = Read(key);
    if (!read) {
        Log::Error(fmt::format("KeyValueStore: {0}", read.ErrorMessage()));
        return defaultValue;
    }
    const auto& stored = read.Value();
    // The column holds 64-bit integers, so the range is checked before narrowing: 2147483648 gives
    // the default instead of a wrapped value.
    if (!stored || stored->kind != Kind::Integer ||
        stored->integer < std::numeric_limits<std::int32_t>::min() ||
        stored->integer > std::numeric_limits<std::int32_t>::max()) {
        return defaultValue;
    }
    return static_cast<std::int32_t>(stored->integer);
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    auto read = Read(key);
    if (!read) {
        Log::Error(fmt::format("KeyValueStore: {0}", read.ErrorMessage()));
        return defaultValue;
    }
    const auto& stored = read.Value();
    // An integer is not converted: after SetInt with 3, this returns the default, not 3.0.
    if (!stored || stored->kind != Kind::Real) {
        return defaultValue;
    }
    return static_cast<float>(stored->real);
}

} // namespace Platform
