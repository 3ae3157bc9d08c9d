/*
 * Holds the PostgreSQL schema as numbered SQL steps and applies those that a database lacks.
 * MigratePgSchema opens one transaction, takes the lock, reads the stored version, runs the later
 * steps in list order and writes the new version. PostgreSQL rolls back table definitions like any
 * other change, so a failure at any point leaves the database as it was before the run. The steps
 * have to stand in ascending order, because the last one is taken as the target version.
 */
#include "backend/storage/pg_migrations.h"

#include <fmt/format.h>
#include <pqxx/transaction>

namespace Oozeway::Backend {

namespace {

// Identity columns stand for SQLite's integer keys; `inventory.position` keeps the order SQLite gave by
// rowid. The ledger's trigger function refuses every change but an insert, also a TRUNCATE.
constexpr const char* kVersion1 = R"sql(
CREATE TABLE players (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    player_id text NOT NULL UNIQUE,
    device_hash text NOT NULL UNIQUE,
    os text NOT NULL,
    device_model text NOT NULL,
    created_at bigint NOT NULL
);
CREATE TABLE sessions (
    ticket_hash text PRIMARY KEY,
    player bigint NOT NULL REFERENCES players(id),
    expires_at bigint NOT NULL
);
CREATE INDEX sessions_player ON sessions(player, expires_at);
CREATE TABLE balances (
    player bigint NOT NULL REFERENCES players(id),
    currency text NOT NULL,
    amount bigint NOT NULL CHECK (amount >= 0),
    PRIMARY KEY (player, currency)
);
CREATE TABLE ledger (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    player bigint NOT NULL REFERENCES players(id),
    currency text NOT NULL,
    delta bigint NOT NULL,
    balance_after bigint NOT NULL CHECK (balance_after >= 0),
    reason text NOT NULL,
    request_id text NOT NULL,
    created_at bigint NOT NULL
);
CREATE INDEX ledger_player ON ledger(player, currency, id);
CREATE FUNCTION ledger_append_only() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION 'the ledger is append-only';
END;
$$;
CREATE TRIGGER ledger_no_change BEFORE UPDATE OR DELETE ON ledger
    FOR EACH ROW EXECUTE FUNCTION ledger_append_only();
CREATE TRIGGER ledger_no_truncate BEFORE TRUNCATE ON ledger
    FOR EACH STATEMENT EXECUTE FUNCTION ledger_append_only();
CREATE TABLE idempotent_replies (
    player bigint NOT NULL REFERENCES players(id),
    idempotency_key text NOT NULL,
    request_hash text NOT NULL,
    status integer NOT NULL,
    body text NOT NULL,
    created_at bigint NOT NULL,
    PRIMARY KEY (player, idempotency_key)
);
CREATE TABLE inventory (
    instance_id text PRIMARY KEY,
    position bigint GENERATED ALWAYS AS IDENTITY UNIQUE,
    player bigint NOT NULL REFERENCES players(id),
    catalog_version text NOT NULL,
    item_id text NOT NULL,
    acquired_at bigint NOT NULL
);
CREATE INDEX inventory_player ON inventory(player, position);
CREATE TABLE level_records (
    player bigint NOT NULL REFERENCES players(id),
    level integer NOT NULL,
    best_stars integer NOT NULL,
    completions integer NOT NULL,
    PRIMARY KEY (player, level)
);
CREATE TABLE notifications (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    receiver bigint NOT NULL REFERENCES players(id),
    sender bigint NOT NULL REFERENCES players(id),
    sender_name text NOT NULL,
    title text NOT NULL,
    body text NOT NULL,
    created_at bigint NOT NULL
);
CREATE INDEX notifications_receiver ON notifications(receiver, id);
CREATE TABLE push_devices (
    player bigint NOT NULL REFERENCES players(id),
    token text NOT NULL,
    confirmation boolean NOT NULL,
    updated_at bigint NOT NULL,
    PRIMARY KEY (player, token)
);
CREATE TABLE seed_info (
    id integer PRIMARY KEY CHECK (id = 1),
    loaded_at bigint NOT NULL,
    generation bigint NOT NULL DEFAULT 1
);
CREATE TABLE catalogs (catalog_version text PRIMARY KEY);
CREATE TABLE catalog_items (
    catalog_version text NOT NULL,
    position integer NOT NULL,
    item text NOT NULL,
    PRIMARY KEY (catalog_version, position)
);
CREATE TABLE stores (
    catalog_version text NOT NULL,
    store_id text NOT NULL,
    PRIMARY KEY (catalog_version, store_id)
);
CREATE TABLE store_items (
    catalog_version text NOT NULL,
    store_id text NOT NULL,
    position integer NOT NULL,
    item text NOT NULL,
    PRIMARY KEY (catalog_version, store_id, position)
);
CREATE TABLE title_data (key text PRIMARY KEY, value text NOT NULL);
CREATE TABLE currencies (
    code text PRIMARY KEY,
    initial_balance bigint NOT NULL CHECK (initial_balance >= 0)
);
CREATE TABLE initial_inventory (
    position integer PRIMARY KEY,
    catalog_version text NOT NULL,
    item_id text NOT NULL
);
CREATE TABLE content (key text PRIMARY KEY, body bytea NOT NULL);
)sql";

// The purges search by time alone. The older index on sessions and the primary key of
// idempotent_replies both begin with the player, so neither can find old rows across all players
// without reading much more.
constexpr const char* kVersion2 = R"sql(
CREATE INDEX sessions_expiry ON sessions(expires_at);
CREATE INDEX idempotent_replies_age ON idempotent_replies(created_at);
)sql";

// Rewarded videos: the ad network's key from the seed, and each redeemed transaction once.
constexpr const char* kVersion3 = R"sql(
CREATE TABLE ad_reward_settings (
    id integer PRIMARY KEY CHECK (id = 1),
    verify_key text NOT NULL,
    token_lifetime bigint NOT NULL CHECK (token_lifetime > 0)
);
CREATE TABLE ad_reward_claims (
    transaction_id text PRIMARY KEY,
    player bigint NOT NULL REFERENCES players(id),
    ad_unit text NOT NULL,
    custom_data text NOT NULL,
    created_at bigint NOT NULL
);
)sql";

// Paid orders are credited once per store and order id; the public keys that check their receipts come
// with the seed.
constexpr const char* kVersion4 = R"sql(
CREATE TABLE purchases (
    store text NOT NULL,
    order_id text NOT NULL,
    player bigint NOT NULL REFERENCES players(id),
    product_id text NOT NULL,
    amount bigint NOT NULL CHECK (amount > 0),
    receipt_hash text NOT NULL,
    reply text NOT NULL,
    created_at bigint NOT NULL,
    PRIMARY KEY (store, order_id)
);
CREATE TABLE receipt_keys (store text PRIMARY KEY, public_key text NOT NULL);
)sql";

// Analytics events, one row per player and event id: a batch sent again adds nothing; and the player's
// analytics profile, whose age attribute carries the A/B segment across installs.
constexpr const char* kVersion5 = R"sql(
CREATE TABLE events (
    player bigint NOT NULL REFERENCES players(id),
    event_id text NOT NULL,
    service text NOT NULL,
    name text NOT NULL,
    parameters text NOT NULL,
    session text NOT NULL,
    level integer NOT NULL,
    time bigint NOT NULL,
    received_at bigint NOT NULL,
    PRIMARY KEY (player, event_id)
);
CREATE INDEX events_player_time ON events(player, time);
CREATE TABLE analytics_profiles (
    player bigint PRIMARY KEY REFERENCES players(id),
    age integer NOT NULL,
    updated_at bigint NOT NULL
);
)sql";

// A continue bought in a lost level pays for one win: its subtract's key is kept once it did.
constexpr const char* kVersion6 = R"sql(
CREATE TABLE continue_claims (
    player bigint NOT NULL REFERENCES players(id),
    request_id text NOT NULL,
    level integer NOT NULL,
    claimed_at bigint NOT NULL,
    PRIMARY KEY (player, request_id)
);
)sql";

// The order of this array is the order of execution, and its last entry sets the version a
// database is brought to. A new step goes at the end with a higher number: one numbered at or
// below a database's stored version would be skipped there. The description is shown in the error
// message when its step fails.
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

/// The advisory lock's number: any constant that no other program on the same database uses.
constexpr long kMigrationLock = 0x4f6f7a65; // "Ooze"

} // namespace

// The span points at a constant array with static storage, so it stays valid for the whole run of
// the program.
std::span<const Platform::SchemaMigration> PgMigrations() {
    return kMigrations;
}

// For a database at version 4 and a list that ends at 6, steps 1 to 4 are skipped, 5 and 6 run,
// and 6 is stored. Every return before a commit lets the transaction's destructor roll back, which
// also undoes the creation of schema_version.
Platform::Status MigratePgSchema(PgConnection& connection,
                                 std::span<const Platform::SchemaMigration> migrations) {
    // An empty list means version 0, the same number that a database without a stored version gets
    // below.
    const int last = migrations.empty() ? 0 : migrations.back().version;
    try {
        pqxx::work tx(connection.Raw());
        // Must come before everything else. Two nodes running CREATE TABLE IF NOT EXISTS at the
        // same moment can still collide, and a version read before the wait could be out of date
        // after it. The lock needs no release, since it ends with the transaction.
        tx.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
        tx.exec("CREATE TABLE IF NOT EXISTS schema_version (id integer PRIMARY KEY CHECK (id = 1), "
                "version integer NOT NULL)");
        auto row = tx.exec("SELECT version FROM schema_version WHERE id = 1");
        // No row means that no step has been applied yet, so all of them will run.
        const int current = row.empty() ? 0 : row[0][0].as<int>();
        // Checked before any step, because this program cannot know what the later steps changed.
        if (current > last) {
            return Platform::Error{fmt::format(
                "The database has schema version {0}, newer than version {1} that this build knows; it was "
                "written by a newer version of the program and is left unchanged",
                current, last)};
        }
        // The commit matters when both are 0: it keeps the schema_version table just created.
        if (current == last) {
            tx.commit();
            return Platform::Success();
        }
        for (const auto& step : migrations) {
            if (step.version <= current) {
                continue;
            }
            // Caught here, inside the loop, so that the message can name the step. Only errors
            // reported by the server are handled this way; a lost connection goes to the outer
            // handler.
            try {
                // Run without parameters, because a step holds several statements and PostgreSQL
                // accepts only one in a parameterised call.
                tx.exec(step.sql);
            } catch (const pqxx::sql_error& e) {
                return Platform::Error{
                    fmt::format("Cannot bring the database schema up to date: step {0} ({1}) "
                                "failed: {2}",
                                step.version, step.description, e.what())};
            }
        }
        // The table has a single row with id 1. The first run inserts it and later runs overwrite
        // its version, so the number is stored once, after all steps have succeeded.
        tx.exec_params("INSERT INTO schema_version (id, version) VALUES (1, $1) "
                       "ON CONFLICT (id) DO UPDATE SET version = excluded.version",
                       last);
        tx.commit();
        return Platform::Success();
    } catch (const std::exception& e) {
        // Also covers a failed commit and a connection lost on the way. The caller gets a failed
        // Status in place of an exception.
        return Platform::Error{fmt::format("Cannot bring the database schema up to date: {0}", e.what())};
    }
}

} // namespace Oozeway::Backend
