/*
 * Defines the game service's SQLite schema as numbered steps, each pairing a version and a short
 * description with a block of SQL. The steps are gathered in one array, SqliteMigrations hands it
 * out as a span, and SqliteStore::Open passes that span to SqliteConnection::Migrate. The store
 * relies on the constraints declared here rather than repeating them in code: primary keys make a
 * repeated purchase, event or claim collide, CHECK clauses refuse a negative balance, and triggers
 * refuse to change or delete a ledger row. Dropping or loosening a constraint therefore changes
 * what the store's methods accept.
 */
#include "backend/storage/sqlite_migrations.h"

namespace Oozeway::Backend {

namespace {

// Version 1 is the schema as databases made before versioning have it (they read as version 0), so it
// keeps IF NOT EXISTS and finds their tables in place; later steps create what is new without it.
constexpr const char* kVersion1 = R"sql(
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

// The background purge finds expired sessions and old replies of every player by their time.
constexpr const char* kVersion2 = R"sql(
CREATE INDEX sessions_expiry ON sessions(expires_at);
CREATE INDEX idempotent_replies_age ON idempotent_replies(created_at);
)sql";

// Rewarded videos: the ad network's key from the seed, and each redeemed transaction once.
constexpr const char* kVersion3 = R"sql(
CREATE TABLE ad_reward_settings (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    verify_key TEXT NOT NULL,
    token_lifetime INTEGER NOT NULL CHECK (token_lifetime > 0)
);
CREATE TABLE ad_reward_claims (
    transaction_id TEXT PRIMARY KEY,
    player INTEGER NOT NULL REFERENCES players(id),
    ad_unit TEXT NOT NULL,
    custom_data TEXT NOT NULL,
    created_at INTEGER NOT NULL
) WITHOUT ROWID;
)sql";

// Paid orders are credited once per store and order id; the public keys that check their receipts come
// with the seed.
constexpr const char* kVersion4 = R"sql(
CREATE TABLE purchases (
    store TEXT NOT NULL,
    order_id TEXT NOT NULL,
    player INTEGER NOT NULL REFERENCES players(id),
    product_id TEXT NOT NULL,
    amount INTEGER NOT NULL CHECK (amount > 0),
    receipt_hash TEXT NOT NULL,
    reply TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    PRIMARY KEY (store, order_id)
) WITHOUT ROWID;
CREATE TABLE receipt_keys (store TEXT PRIMARY KEY, public_key TEXT NOT NULL) WITHOUT ROWID;
)sql";

// Analytics events, one row per player and event id: a batch sent again adds nothing; and the player's
// analytics profile, whose age attribute carries the A/B segment across installs.
constexpr const char* kVersion5 = R"sql(
CREATE TABLE events (
    player INTEGER NOT NULL REFERENCES players(id),
    event_id TEXT NOT NULL,
    service TEXT NOT NULL,
    name TEXT NOT NULL,
    parameters TEXT NOT NULL,
    session TEXT NOT NULL,
    level INTEGER NOT NULL,
    time INTEGER NOT NULL,
    received_at INTEGER NOT NULL,
    PRIMARY KEY (player, event_id)
) WITHOUT ROWID;
CREATE INDEX events_player_time ON events(player, time);
CREATE TABLE analytics_profiles (
    player INTEGER PRIMARY KEY REFERENCES players(id),
    age INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
);
)sql";

// A continue bought in a lost level pays for one win: its subtract's key is kept once it did.
constexpr const char* kVersion6 = R"sql(
CREATE TABLE continue_claims (
    player INTEGER NOT NULL REFERENCES players(id),
    request_id TEXT NOT NULL,
    level INTEGER NOT NULL,
    claimed_at INTEGER NOT NULL,
    PRIMARY KEY (player, request_id)
) WITHOUT ROWID;
)sql";

// The entries stand in ascending version order, and the order matters: the tables of steps 3 to 6
// refer to players(id), which step 1 creates, and step 2 indexes two tables of step 1. For
// example, a file at version 4 has purchases but lacks events, analytics_profiles and
// continue_claims, which steps 5 and 6 add. Steps 2 to 6 use plain CREATE, so running one again on
// a file that has its tables or indexes fails. A new seed table also needs its DELETE and INSERT
// in SqliteStore::ReplaceSeed, or a new seed would leave its old rows behind.
constexpr Platform::SchemaMigration kMigrations[] = {
    {1,
     "players, sessions, balances with the append-only ledger, idempotent replies, inventory, level "
     "records, notifications, push devices and the seed tables",
     kVersion1},
    {2, "indexes by time on sessions and idempotent replies, for their purge", kVersion2},
    {3, "rewarded videos: the ad network's verify key and the redeemed transactions", kVersion3},
    {4, "purchases credited once per store and order id; the receipt keys of the seed", kVersion4},
    {5, "analytics events by player and event id, analytics profiles", kVersion5},
    {6, "the continues bought in lost levels that a won level's reward has counted", kVersion6},
};

} // namespace

// Gives the steps as a view, not a copy. The caller owns nothing and may keep the span for the
// whole run of the program, because the array behind it has static storage and is constant. The
// last element holds the version a migrated file ends up with, at present 6.
std::span<const Platform::SchemaMigration> SqliteMigrations() {
    // The array converts to a span that takes its length from the array's type, here 6 elements. A
    // step appended to kMigrations is therefore handed out without a change here, and there is no
    // separate count to keep in step.
    return kMigrations;
}

} // namespace Oozeway::Backend
