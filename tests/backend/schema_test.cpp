/*
 * Checks how the store opens database files whose schema version differs from its own. An
 * unversioned file, built from a fixed copy of the early schema with one player's rows, must be
 * migrated with its data readable and usable, and end up with the schema of a new file. A file
 * marked as newer must be refused and stay as it was. The helpers open a separate connection for
 * each look, so the checks see what is in the file and not what a store holds in memory.
 */
#include "backend/storage/sqlite_migrations.h"
#include "tests/backend/support/test_backend.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace Oozeway::Backend::Testing {
namespace {

// The schema exactly as the service created it before it had a version; such files read as version 0.
// It is a copy on purpose: the files in the field were made by this text, whatever the code says now.
constexpr const char* kSchemaBeforeVersioning = R"sql(
CREATE TABLE IF NOT EXISTS players (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    player_id TEXT NOT NULL UNIQUE,
    device_hash TEXT NOT NULL UNIQUE,
    os TEXT NOT NULL,
    device_model TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
    ticket_hash TEXT PRIMARY KEY,
    player INTEGER NOT NULL REFERENCES players(id),
    expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS sessions_player ON sessions(player, expires_at);
CREATE TABLE IF NOT EXISTS balances (
    player INTEGER NOT NULL REFERENCES players(id),
    currency TEXT NOT NULL,
    amount INTEGER NOT NULL CHECK (amount >= 0),
    PRIMARY KEY (player, currency)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS ledger (
    id INTEGER PRIMARY KEY,
    player INTEGER NOT NULL REFERENCES players(id),
    currency TEXT NOT NULL,
    delta INTEGER NOT NULL,
    balance_after INTEGER NOT NULL CHECK (balance_after >= 0),
    reason TEXT NOT NULL,
    request_id TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS ledger_player ON ledger(player, currency, id);
CREATE TRIGGER IF NOT EXISTS ledger_no_update BEFORE UPDATE ON ledger
    BEGIN SELECT RAISE(ABORT, 'the ledger is append-only'); END;
CREATE TRIGGER IF NOT EXISTS ledger_no_delete BEFORE DELETE ON ledger
    BEGIN SELECT RAISE(ABORT, 'the ledger is append-only'); END;
CREATE TABLE IF NOT EXISTS idempotent_replies (
    player INTEGER NOT NULL REFERENCES players(id),
    idempotency_key TEXT NOT NULL,
    request_hash TEXT NOT NULL,
    status INTEGER NOT NULL,
    body TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    PRIMARY KEY (player, idempotency_key)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS inventory (
    instance_id TEXT PRIMARY KEY,
    player INTEGER NOT NULL REFERENCES players(id),
    catalog_version TEXT NOT NULL,
    item_id TEXT NOT NULL,
    acquired_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS inventory_player ON inventory(player);
CREATE TABLE IF NOT EXISTS level_records (
    player INTEGER NOT NULL REFERENCES players(id),
    level INTEGER NOT NULL,
    best_stars INTEGER NOT NULL,
    completions INTEGER NOT NULL,
    PRIMARY KEY (player, level)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS notifications (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    receiver INTEGER NOT NULL REFERENCES players(id),
    sender INTEGER NOT NULL REFERENCES players(id),
    sender_name TEXT NOT NULL,
    title TEXT NOT NULL,
    body TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS notifications_receiver ON notifications(receiver, id);
CREATE TABLE IF NOT EXISTS push_devices (
    player INTEGER NOT NULL REFERENCES players(id),
    token TEXT NOT NULL,
    confirmation INTEGER NOT NULL,
    updated_at INTEGER NOT NULL,
    PRIMARY KEY (player, token)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS seed_info (id INTEGER PRIMARY KEY CHECK (id = 1), loaded_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS catalogs (catalog_version TEXT PRIMARY KEY) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS catalog_items (
    catalog_version TEXT NOT NULL,
    position INTEGER NOT NULL,
    item TEXT NOT NULL,
    PRIMARY KEY (catalog_version, position)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS stores (
    catalog_version TEXT NOT NULL,
    store_id TEXT NOT NULL,
    PRIMARY KEY (catalog_version, store_id)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS store_items (
    catalog_version TEXT NOT NULL,
    store_id TEXT NOT NULL,
    position INTEGER NOT NULL,
    item TEXT NOT NULL,
    PRIMARY KEY (catalog_version, store_id, position)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS title_data (key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS currencies (
    code TEXT PRIMARY KEY,
    initial_balance INTEGER NOT NULL CHECK (initial_balance >= 0)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS initial_inventory (
    position INTEGER PRIMARY KEY,
    catalog_version TEXT NOT NULL,
    item_id TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS content (key TEXT PRIMARY KEY, body BLOB NOT NULL);
)sql";

// One player as the service of that time stored it: a session, 500 starting coins and a 30-coin level
// award in the ledger, the award's idempotent reply, the level record, and a seed.
constexpr const char* kRowsBeforeVersioning = R"sql(
INSERT INTO players (player_id, device_hash, os, device_model, created_at)
    VALUES ('a1aa49d33e48d4e2', 'device-hash', 'Android 14', 'Pixel 8', 1700000000);
INSERT INTO sessions (ticket_hash, player, expires_at) VALUES ('ticket-hash', 1, 1700086400);
INSERT INTO balances (player, currency, amount) VALUES (1, 'SC', 530);
INSERT INTO ledger (player, currency, delta, balance_after, reason, request_id, created_at) VALUES
    (1, 'SC', 500, 500, 'initial balance', 'svc-1', 1700000000),
    (1, 'SC', 30, 530, 'levelComplete', 'win-1-a', 1700000100);
INSERT INTO idempotent_replies (player, idempotency_key, request_hash, status, body, created_at)
    VALUES (1, 'win-1-a', 'request-hash', 200,
            '{"FunctionName":"levelComplete","FunctionResult":{"Currency":30}}', 1700000100);
INSERT INTO level_records (player, level, best_stars, completions) VALUES (1, 1, 2, 1);
INSERT INTO seed_info (id, loaded_at) VALUES (1, 1700000000);
INSERT INTO catalogs (catalog_version) VALUES ('Store');
INSERT INTO catalog_items (catalog_version, position, item) VALUES ('Store', 0, '{"ItemId":"coins250"}');
INSERT INTO currencies (code, initial_balance) VALUES ('SC', 500);
INSERT INTO content (key, body) VALUES ('B_Levels/Level1.json', CAST('{"Steps":10}' AS BLOB));
)sql";

// The caller owns the connection, and the file is closed when the pointer goes. A failed open is
// recorded as a test failure and gives null.
std::unique_ptr<SqliteConnection> Connect(const std::filesystem::path& file) {
    auto opened = SqliteConnection::Open({file.string()});
    EXPECT_TRUE(opened.Ok()) << opened.ErrorMessage();
    return opened.Ok() ? std::move(opened.Value()) : nullptr;
}

// SQLite keeps user_version as a number in the file itself and reads it as 0 when nobody has set
// it, which is how a file without a version is recognised. The statement has to be stepped to its
// row before the column can be read.
std::int64_t UserVersion(const std::filesystem::path& file) {
    auto connection = Connect(file);
    auto statement = connection->Prepare("PRAGMA user_version");
    EXPECT_TRUE(statement.Ok());
    EXPECT_TRUE(statement.Value()->Step().Ok());
    return statement.Value()->Int(0);
}

/// Every table, index and trigger with its SQL, by name.
std::vector<std::string> SchemaOf(const std::filesystem::path& file) {
    auto connection = Connect(file);
    // SQLite lists the indexes it makes itself, such as those for a UNIQUE column, with a null
    // sql. Joining text to null gives null, so without coalesce the type and name of such an index
    // would be lost too. Sorting by name makes two files comparable whatever order their objects
    // were created in.
    auto statement = connection->Prepare(
        "SELECT type || ' ' || name || ': ' || coalesce(sql, '') FROM sqlite_master ORDER BY name");
    EXPECT_TRUE(statement.Ok());
    std::vector<std::string> rows;
    // A step gives true while there is a row to read, so the loop ends after the last row or at
    // the first error.
    for (auto row = statement.Value()->Step(); row.Ok() && row.Value(); row = statement.Value()->Step()) {
        rows.push_back(statement.Value()->Text(0));
    }
    return rows;
}

// Taken from the last migration in the list, so the tests follow along when one is added at the
// end. This relies on the list being in ascending order.
const int kLatest = SqliteMigrations().back().version;

TEST(backendSchema, ADatabaseMadeBeforeVersioningMigratesWithNothingLost) {
    TempDir dir;
    auto file = dir.Path() / "backend.sqlite3";
    {
        // The inner block closes this connection before the store opens the file, so the store
        // meets a finished database and no open handle. The schema goes in first because the rows
        // need its tables.
        auto old = Connect(file);
        ASSERT_TRUE(old->Execute(kSchemaBeforeVersioning).Ok());
        ASSERT_TRUE(old->Execute(kRowsBeforeVersioning).Ok());
    }
    // Confirms the starting point: if the file already had a version, the opening below would not
    // exercise the step from version 0.
    ASSERT_EQ(UserVersion(file), 0);

    auto opened = SqliteStore::Open({file.string()});
    ASSERT_TRUE(opened.Ok()) << opened.ErrorMessage();
    // This refers to the store held by opened, which therefore has to live to the end of the test.
    auto& store = *opened.Value();
    // Opening the store is enough to migrate the file; no separate call is made.
    EXPECT_EQ(UserVersion(file), kLatest);

    auto player = store.FindPlayerById("a1aa49d33e48d4e2");
    ASSERT_TRUE(player.Ok() && player.Value());
    // The player was the first row in an empty table, so its id is 1. The other rows were inserted
    // with that number, and it must survive for them to still belong to the player.
    EXPECT_EQ(player.Value()->key, 1);
    auto session = store.FindSession("ticket-hash");
    ASSERT_TRUE(session.Ok() && session.Value());
    // One day of 86400 seconds after the player's creation at 1700000000; a migration must not
    // shift or rescale times.
    EXPECT_EQ(session.Value()->expiresAt, 1700086400);
    auto balances = store.ReadBalances(1);
    ASSERT_TRUE(balances.Ok());
    // 500 starting coins and 30 from the level award. Comparing the whole map also shows that no
    // other currency has appeared.
    EXPECT_EQ(balances.Value(), (std::map<std::string, std::int64_t>{{"SC", 530}}));
    auto ledger = store.ReadLedger(1);
    ASSERT_TRUE(ledger.Ok());
    ASSERT_EQ(ledger.Value().size(), 2u);
    // Index 1 is the level award, after the row for the starting coins.
    EXPECT_EQ(ledger.Value()[1].requestId, "win-1-a");
    EXPECT_EQ(ledger.Value()[1].balanceAfter, 530);
    auto catalog = store.ReadCatalog("Store");
    ASSERT_TRUE(catalog.Ok() && catalog.Value());
    // The item is stored as JSON text and compared as a parsed value, so spacing and key order in
    // the text do not matter.
    EXPECT_EQ(*catalog.Value(), (std::vector<nlohmann::json>{{{"ItemId", "coins250"}}}));
    auto content = store.ReadContent("B_Levels/Level1.json");
    ASSERT_TRUE(content.Ok() && content.Value());
    // The body was stored as a blob and must come back byte for byte.
    EXPECT_EQ(*content.Value(), R"({"Steps":10})");
    auto economy = store.ReadEconomy();
    ASSERT_TRUE(economy.Ok());
    EXPECT_EQ(economy.Value().initialBalances.at("SC"), 500);

    // The old rows work on: the reply replays, the level record is found, coins move with a ledger row.
    ASSERT_TRUE(store
                    .Write([](IWriteTransaction& tx) -> Status {
                        // The lookups in this block use EXPECT with a guard before each value is
                        // used, because ASSERT leaves with a bare return, which a lambda returning
                        // Status cannot do.
                        auto reply = tx.FindReply(1, "win-1-a");
                        EXPECT_TRUE(reply.Ok() && reply.Value());
                        if (reply.Ok() && reply.Value()) {
                            // The request hash has to survive along with the body, as it is stored
                            // to tell a true retry from a reused key.
                            EXPECT_EQ(reply.Value()->requestHash, "request-hash");
                            EXPECT_EQ(reply.Value()->body,
                                      R"({"FunctionName":"levelComplete","FunctionResult":{"Currency":30}})");
                        }
                        // Player 1 and level 1, stored with two stars.
                        auto record = tx.ReadLevelRecord(1, 1);
                        EXPECT_TRUE(record.Ok() && record.Value() && record.Value()->bestStars == 2);
                        // 530 - 30 = 500. The change must work on the migrated balance and add a
                        // ledger row, which is counted after the write.
                        auto after = tx.ApplyBalanceChange({1, "SC", -30, "test", "spend-1", 1700000200});
                        EXPECT_TRUE(after.Ok() && after.Value() == 500);
                        return Platform::Success();
                    })
                    .Ok());
    // The two old rows and the one just written, read after the write has finished.
    EXPECT_EQ(store.ReadLedger(1).Value().size(), 3u);
    // This goes through a separate connection, so the refusal shows that the guard lives in the
    // migrated file and not just in the store's code.
    EXPECT_FALSE(Connect(file)->Execute("DELETE FROM ledger").Ok()) << "the ledger is still append-only";

    // The migrated file has exactly the schema a new one gets, so no later step can tell them apart.
    auto fresh = dir.Path() / "fresh.sqlite3";
    // The new store is a temporary and is gone at the end of the line; what matters is the file it
    // leaves behind for the comparison.
    ASSERT_TRUE(SqliteStore::Open({fresh.string()}).Ok());
    // The SQL text of the objects is compared as well as their names, so a column or check that
    // differs in wording is noticed.
    EXPECT_EQ(SchemaOf(file), SchemaOf(fresh));
    EXPECT_EQ(UserVersion(fresh), kLatest);
}

TEST(backendSchema, ADatabaseOfANewerBuildIsRefusedAndLeftUnchanged) {
    TempDir dir;
    auto file = dir.Path() / "backend.sqlite3";
    {
        // Opening a path with no file creates a database at the latest version. One player is
        // added so that there is data to look for at the end, and the block closes the store
        // before the file is changed.
        auto opened = SqliteStore::Open({file.string()});
        ASSERT_TRUE(opened.Ok()) << opened.ErrorMessage();
        ASSERT_TRUE(opened.Value()
                        ->Write([](IWriteTransaction& tx) -> Status {
                            auto created = tx.CreatePlayer({"device-hash", "P1", "", "", 0});
                            return created.Ok() ? Platform::Success()
                                                : Platform::Error{created.ErrorMessage()};
                        })
                        .Ok());
    }
    // Taken before the version is raised, as the reference for what the refused opening must leave
    // alone.
    auto schema = SchemaOf(file);
    // Only the number is raised, by one; the tables remain those of the latest version. The
    // refusal must therefore rest on the version and not on an unknown table.
    const std::string newer = "PRAGMA user_version = " + std::to_string(kLatest + 1);
    ASSERT_TRUE(Connect(file)->Execute(newer.c_str()).Ok());

    auto refused = SqliteStore::Open({file.string()});
    ASSERT_FALSE(refused.Ok());
    // The message has to give both numbers, the one in the file and the highest one this code
    // knows, so that a reader can tell which side is behind.
    EXPECT_NE(refused.ErrorMessage().find(
                  fmt::format("has schema version {0}, newer than version {1}", kLatest + 1, kLatest)),
              std::string::npos)
        << refused.ErrorMessage();
    // A refused opening must not write its own version over the newer one, or the next attempt
    // would accept the file.
    EXPECT_EQ(UserVersion(file), kLatest + 1);
    EXPECT_EQ(SchemaOf(file), schema);
    // Setting the number back makes the file acceptable again, since nothing else was changed.
    // Opening it normally is then the way to show that the rows outlived the refusal.
    const std::string current = "PRAGMA user_version = " + std::to_string(kLatest);
    ASSERT_TRUE(Connect(file)->Execute(current.c_str()).Ok());
    auto reopened = SqliteStore::Open({file.string()});
    ASSERT_TRUE(reopened.Ok());
    EXPECT_TRUE(reopened.Value()->FindPlayerById("P1").Value().has_value()) << "its rows are all there";
}

} // namespace
} // namespace Oozeway::Backend::Testing
