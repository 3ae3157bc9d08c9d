/*
 * Keeps the service's data in PostgreSQL through a bounded pool of connections. Public calls go
 * through Attempt, which leases a connection, runs a unit of work on it and decides from the
 * exception type whether to run it again; Read, ReadSnapshot and Write differ in the transaction
 * they put around that unit. Write hands its caller a PgWriteTransaction, which turns exceptions
 * into results but remembers the first, so a failed statement cannot end in a commit. ReadEconomy
 * shares a cached copy between threads, checked against the generation that ReplaceSeed raises.
 */
#include "backend/storage/pg_store.h"

#include "backend/storage/pg_migrations.h"

#include <fmt/format.h>
#include <pqxx/pqxx>
#include <random>
#include <thread>
#include <type_traits>

namespace Oozeway::Backend {

using Platform::Error;

namespace {

/// ReplaceSeed's advisory lock: two nodes that reseed at once take turns instead of colliding on keys.
constexpr long kSeedLock = 0x4f6f7a66;

// Carries the message over, so that a failed Result of one type can be returned where another type
// is expected.
template <class T>
Error Fail(const Result<T>& result) {
    return Error{result.ErrorMessage()};
}

// The conversion throws on a null or on text that is no number; the schema declares the columns
// read this way NOT NULL.
std::int64_t Int(const pqxx::field& field) {
    return field.as<std::int64_t>();
}

std::string Text(const pqxx::field& field) {
    return field.as<std::string>();
}

// Reads by position, so each query that uses it has to give id first and player_id second.
PlayerRecord ReadPlayer(const pqxx::row& row) {
    return PlayerRecord{Int(row[0]), Text(row[1])};
}

/// The first row mapped, or nothing when there is none.
template <class Map>
auto First(const pqxx::result& rows, Map map) -> std::optional<decltype(map(rows[0]))> {
    if (rows.empty()) {
        return std::nullopt;
    }
    // Further rows would be ignored, so the queries passed here search by a unique key or say
    // LIMIT 1.
    return map(rows[0]);
}

// Keeps the order in which the server sent the rows, so a fixed order has to come from the query's
// ORDER BY. No rows give an empty vector.
template <class Map>
auto All(const pqxx::result& rows, Map map) {
    std::vector<decltype(map(rows[0]))> mapped;
    mapped.reserve(rows.size());
    for (const auto& row : rows) {
        mapped.push_back(map(row));
    }
    return mapped;
}

/// Rows of a text key (first column) and a value in the second, as a map.
template <class Value>
std::map<std::string, Value> Pairs(const pqxx::result& rows) {
    std::map<std::string, Value> pairs;
    for (const auto& row : rows) {
        // emplace would keep the first of two equal keys, but the queries used here return keys
        // that a primary key makes unique.
        pairs.emplace(Text(row[0]), row[1].as<Value>());
    }
    return pairs;
}

/// Seed items stored as JSON texts in the first column.
std::vector<nlohmann::json> Items(const pqxx::result& rows) {
    std::vector<nlohmann::json> items;
    for (const auto& row : rows) {
        // The last argument turns parse exceptions off, so bad text comes back as a discarded
        // value.
        auto item = nlohmann::json::parse(row[0].c_str(), nullptr, false);
        if (item.is_discarded()) {
            // Attempt reports this at once without another try: the same row would give the same
            // text again.
            throw std::runtime_error("A stored seed item is not valid JSON");
        }
        items.push_back(std::move(item));
    }
    return items;
}

/// SQLSTATEs of a server that shuts down or is not (or no longer) the primary: another server, found
/// through the connection string, may take the work.
bool ServerGone(const pqxx::sql_error& error) {
    // PostgreSQL reports 25006 for a write in a read-only transaction, as on a standby, and states
    // beginning with 57P for a server that is shutting down or not yet accepting connections.
    // 57P01 therefore matches by its prefix, while 57014, a cancelled query, does not.
    const auto& state = error.sqlstate();
    return state == "25006" || state.rfind("57P", 0) == 0;
}

/// The writes of one unit of work on one transaction. A failed statement aborts the transaction in
/// PostgreSQL, so the first failure is kept and `PgStore::Write` rethrows it after the work returns,
/// where it decides whether the unit runs again.
class PgWriteTransaction final : public IWriteTransaction {
public:
    // Holds references only; Write keeps the connection and the transaction alive for as long as
    // this object is used.
    PgWriteTransaction(PgConnection& connection, pqxx::transaction_base& tx) : c(connection), tx(tx) {}

    std::exception_ptr Failure() const { return failure; }

    // The lock lasts until the transaction ends, so two units that both call this for one player
    // run one after the other from here on. A key without a row locks nothing and still succeeds,
    // since the result is not looked at.
    Status LockPlayer(PlayerKey player) override {
        // NO KEY UPDATE, not UPDATE: foreign-key checks of rows that name the player (a notification it
        // receives) take KEY SHARE, which this does not block.
        return Run([&] {
            c.Exec(tx, "SELECT 1 FROM players WHERE id = $1 FOR NO KEY UPDATE", player);
            return Platform::Done{};
        });
    }

    // A device that is not known gives a successful, empty result; an error means that the
    // statement itself failed.
    Result<std::optional<PlayerRecord>> FindPlayerByDevice(const std::string& deviceHash) override {
        return Run([&] {
            return First(c.Exec(tx, "SELECT id, player_id FROM players WHERE device_hash = $1", deviceHash),
                         ReadPlayer);
        });
    }

    Result<std::optional<PlayerRecord>> FindPlayerById(const std::string& playerId) override {
        return Run([&] {
            return First(c.Exec(tx, "SELECT id, player_id FROM players WHERE player_id = $1", playerId),
                         ReadPlayer);
        });
    }

    Result<PlayerRecord> CreatePlayer(const NewPlayer& player) override {
        // A second node creating the same device meanwhile makes this a unique violation; the unit then
        // runs again and finds that node's player.
        return Run([&] {
            // RETURNING hands back the key that the identity column has just given, without a
            // second query.
            return ReadPlayer(c.Exec(
                tx,
                "INSERT INTO players (player_id, device_hash, os, device_model, created_at) "
                "VALUES ($1, $2, $3, $4, $5) RETURNING id, player_id",
                player.playerId, player.deviceHash, player.os, player.deviceModel, player.createdAt)[0]);
        });
    }

    // A plain insert: a ticket hash that is already stored is a unique violation, not a replaced
    // session.
    Status SaveSession(const std::string& ticketHash, PlayerKey player, std::int64_t expiresAt) override {
        return Exec("INSERT INTO sessions (ticket_hash, player, expires_at) VALUES ($1, $2, $3)", ticketHash,
                    player, expiresAt);
    }

    // The limit is inclusive, unlike in PurgeSessions: with now at 1000, a session that expires at
    // 1000 is deleted here, while PurgeSessions with 1000 keeps it.
    Status DeleteExpiredSessions(PlayerKey player, std::int64_t now) override {
        return Exec("DELETE FROM sessions WHERE player = $1 AND expires_at <= $2", player, now);
    }

    // DELETE has no LIMIT in PostgreSQL, so a subquery picks up to limit keys and the outer
    // statement deletes those. With 1200 old rows and a limit of 500, three calls remove 500, 500
    // and 200.
    Result<std::int64_t> PurgeSessions(std::int64_t expiredBefore, std::int64_t limit) override {
        return Delete("DELETE FROM sessions WHERE ticket_hash IN (SELECT ticket_hash FROM sessions WHERE "
                      "expires_at < $1 LIMIT $2)",
                      expiredBefore, limit);
    }

    // Empty when the player has no row for this currency, which differs from a row that holds 0.
    Result<std::optional<std::int64_t>> ReadBalance(PlayerKey player, const std::string& currency) override {
        return Run([&] {
            return First(c.Exec(tx, "SELECT amount FROM balances WHERE player = $1 AND currency = $2", player,
                                currency),
                         [](const pqxx::row& row) { return Int(row[0]); });
        });
    }

    // Adds delta and logs the balance it led to. A balance of 100 with delta -30 becomes 70, and
    // the ledger row holds -30 and 70. A balance of 20 with the same delta breaks the CHECK on
    // amount, so the statement fails and the whole unit with it. Without a balance row the change
    // starts from zero: 50 creates a balance of 50, and -30 is refused.
    Result<std::int64_t> ApplyBalanceChange(const BalanceChange& change) override {
        return Run([&] {
            // The usual case, a balance that exists, is one round trip: the change and its ledger row in
            // one statement.
            auto logged =
                c.Exec(tx,
                       "WITH changed AS (UPDATE balances SET amount = amount + $1 WHERE player = $2 AND "
                       "currency = $3 RETURNING amount) INSERT INTO ledger (player, currency, delta, "
                       "balance_after, reason, request_id, created_at) SELECT $2, $3, $1, amount, "
                       "$4::text, $5::text, $6::bigint FROM changed RETURNING balance_after",
                       change.delta, change.player, change.currency, change.reason, change.requestId,
                       change.createdAt);
            // An empty result means that the UPDATE found no balance row, so nothing was logged
            // either.
            if (!logged.empty()) {
                return Int(logged[0][0]);
            }
            // Not an upsert: the CHECK is tested on the row to insert before the conflict is found, so a
            // negative delta would be refused even when the row exists.
            auto after = Int(c.Exec(tx,
                                    "INSERT INTO balances (player, currency, amount) VALUES ($1, $2, $3) "
                                    "RETURNING amount",
                                    change.player, change.currency, change.delta)[0][0]);
            // In the same transaction as the insert above, so the new balance and its ledger row
            // are kept or lost together.
            c.Exec(
                tx,
                "INSERT INTO ledger (player, currency, delta, balance_after, reason, request_id, created_at) "
                "VALUES ($1, $2, $3, $4, $5, $6, $7)",
                change.player, change.currency, change.delta, after, change.reason, change.requestId,
                change.createdAt);
            return after;
        });
    }

    // Both bounds are inclusive. With bounds 0 and 1000 and a balance of 990, a delta of 10 is
    // applied and gives true with 1000; a delta of 11 matches no row, writes nothing and goes on
    // to the base class. Because the UPDATE itself tests the bound, no other transaction can
    // change the balance between the test and the write.
    Result<BoundedChange> ApplyBalanceChangeWithin(const BalanceChange& change, std::int64_t min,
                                                   std::int64_t max) override {
        // A wallet change is one round trip: the bounded change and its ledger row in one statement.
        // Nothing returned means the bound held it back, or there is no row yet: the general form sorts
        // those out.
        auto logged = Run([&] {
            return c.Exec(tx,
                          "WITH changed AS (UPDATE balances SET amount = amount + $1 WHERE player = $2 AND "
                          "currency = $3 AND amount + $1 BETWEEN $7 AND $8 RETURNING amount) INSERT INTO "
                          "ledger (player, currency, delta, balance_after, reason, request_id, created_at) "
                          "SELECT $2, $3, $1, amount, $4::text, $5::text, $6::bigint FROM changed "
                          "RETURNING balance_after",
                          change.delta, change.player, change.currency, change.reason, change.requestId,
                          change.createdAt, min, max);
        });
        // The transaction is already aborted here, so the general form could not run any statement
        // on it.
        if (!logged) {
            return Error{logged.ErrorMessage()};
        }
        if (!logged.Value().empty()) {
            return BoundedChange{true, Int(logged.Value()[0][0])};
        }
        return IWriteTransaction::ApplyBalanceChangeWithin(change, min, max);
    }

    // The position column is not given: its identity numbers the rows as they are inserted, and
    // ReadInventory sorts by it.
    Status AddInventoryItem(PlayerKey player, const InventoryItem& item, std::int64_t now) override {
        return Exec("INSERT INTO inventory (instance_id, player, catalog_version, item_id, acquired_at) "
                    "VALUES ($1, $2, $3, $4, $5)",
                    item.instanceId, player, item.catalogVersion, item.itemId, now);
    }

    // Keys count per player, so two players may use the same one. The hash of the first request
    // comes back with the answer, which lets the caller compare it with the request at hand.
    Result<std::optional<StoredReply>> FindReply(PlayerKey player,
                                                 const std::string& idempotencyKey) override {
        return Run([&] {
            return First(
                c.Exec(tx,
                       "SELECT request_hash, status, body FROM idempotent_replies WHERE player = $1 AND "
                       "idempotency_key = $2",
                       player, idempotencyKey),
                [](const pqxx::row& row) {
                    return StoredReply{Text(row[0]), row[1].as<int>(), Text(row[2])};
                });
        });
    }

    // The answer commits or vanishes together with the other changes of its unit. When two
    // transactions save the same key, the later one gets a unique violation and runs again, and
    // FindReply can then see the first answer.
    Status SaveReply(PlayerKey player, const std::string& idempotencyKey, const StoredReply& reply,
                     std::int64_t now) override {
        return Exec("INSERT INTO idempotent_replies (player, idempotency_key, request_hash, status, body, "
                    "created_at) VALUES ($1, $2, $3, $4, $5, $6)",
                    player, idempotencyKey, reply.requestHash, reply.status, reply.body, now);
    }

    // The primary key has two columns, so the subquery picks pairs; matching the idempotency key
    // alone would also delete other players' answers stored under the same key.
    Result<std::int64_t> PurgeReplies(std::int64_t givenBefore, std::int64_t limit) override {
        return Delete("DELETE FROM idempotent_replies WHERE (player, idempotency_key) IN (SELECT player, "
                      "idempotency_key FROM idempotent_replies WHERE created_at < $1 LIMIT $2)",
                      givenBefore, limit);
    }

    // delta is compared as stored, sign included: a ledger row with -30 is found with -30, not
    // with 30.
    Result<bool> HasSubtract(PlayerKey player, const std::string& currency, std::int64_t delta,
                             const std::string& requestId) override {
        return Run([&] {
            return !c.Exec(tx,
                           "SELECT 1 FROM ledger WHERE player = $1 AND currency = $2 AND delta = $3 AND "
                           "reason = 'subtract' AND request_id = $4",
                           player, currency, delta, requestId)
                        .empty();
        });
    }

    Result<bool> ContinueClaimed(PlayerKey player, const std::string& requestId) override {
        return Run([&] {
            return !c.Exec(tx, "SELECT 1 FROM continue_claims WHERE player = $1 AND request_id = $2", player,
                           requestId)
                        .empty();
        });
    }

    // A second claim of the same request breaks the primary key and is not silently ignored. Write
    // then runs the unit again, and ContinueClaimed answers true.
    Status ClaimContinue(PlayerKey player, const std::string& requestId, int level,
                         std::int64_t now) override {
        return Exec(
            "INSERT INTO continue_claims (player, request_id, level, claimed_at) VALUES ($1, $2, $3, $4)",
            player, requestId, level, now);
    }

    Result<std::optional<LevelRecord>> ReadLevelRecord(PlayerKey player, int level) override {
        return Run([&] {
            return First(c.Exec(tx,
                                "SELECT best_stars, completions FROM level_records WHERE player = $1 AND "
                                "level = $2",
                                player, level),
                         [](const pqxx::row& row) {
                             return LevelRecord{row[0].as<int>(), row[1].as<int>()};
                         });
        });
    }

    // Overwrites both values without comparing them, so the caller has to merge them with
    // ReadLevelRecord first: saving 2 stars over a stored 3 leaves 2.
    Status SaveLevelRecord(PlayerKey player, int level, const LevelRecord& record) override {
        return Exec(
            "INSERT INTO level_records (player, level, best_stars, completions) VALUES ($1, $2, $3, $4) "
            "ON CONFLICT (player, level) DO UPDATE SET best_stars = excluded.best_stars, "
            "completions = excluded.completions",
            player, level, record.bestStars, record.completions);
    }

    // The key is the pair: the same order id under another store is a different purchase.
    // PurchaseRecord is filled by position, so the selected columns have to keep the order of its
    // fields.
    Result<std::optional<PurchaseRecord>> FindPurchase(const std::string& store,
                                                       const std::string& orderId) override {
        return Run([&] {
            return First(c.Exec(tx,
                                "SELECT store, order_id, player, product_id, amount, receipt_hash, reply, "
                                "created_at FROM purchases WHERE store = $1 AND order_id = $2",
                                store, orderId),
                         [](const pqxx::row& row) {
                             return PurchaseRecord{Text(row[0]), Text(row[1]), Int(row[2]),  Text(row[3]),
                                                   Int(row[4]),  Text(row[5]), Text(row[6]), Int(row[7])};
                         });
        });
    }

    Status SavePurchase(const PurchaseRecord& p) override {
        // Another player's transaction crediting the same order meanwhile makes this a unique violation;
        // the unit then runs again and finds that order.
        return Exec(
            "INSERT INTO purchases (store, order_id, player, product_id, amount, receipt_hash, reply, "
            "created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
            p.store, p.orderId, p.player, p.productId, p.amount, p.receiptHash, p.reply, p.createdAt);
    }

    // Returns the id that the database gave the row, the same number that ReadInbox compares with
    // afterId.
    Result<std::int64_t> AddNotification(const NotificationRecord& n) override {
        return Run([&] {
            return Int(
                c.Exec(tx,
                       "INSERT INTO notifications (receiver, sender, sender_name, title, body, created_at) "
                       "VALUES ($1, $2, $3, $4, $5, $6) RETURNING id",
                       n.receiver, n.sender, n.senderName, n.title, n.body, n.createdAt)[0][0]);
        });
    }

    // True only for the transaction that inserted the id, since RETURNING yields no row when DO
    // NOTHING skipped the insert. A claim in a unit that is rolled back is undone too, so the id
    // can then be claimed again.
    Result<bool> ClaimAdReward(const AdRewardClaim& claim) override {
        // DO NOTHING waits for a concurrent claim of the same transaction id to end and then sees it, so a
        // duplicate sent to another node is refused rather than failing.
        return Run([&] {
            return !c.Exec(tx,
                           "INSERT INTO ad_reward_claims (transaction_id, player, ad_unit, custom_data, "
                           "created_at) VALUES ($1, $2, $3, $4, $5) ON CONFLICT (transaction_id) DO NOTHING "
                           "RETURNING 1",
                           claim.transactionId, claim.player, claim.adUnit, claim.customData, claim.createdAt)
                        .empty();
        });
    }

    // Registering a token again updates its row, so a player has one row per token. The same token
    // under another player is a separate row.
    Status SavePushDevice(PlayerKey player, const std::string& token, bool confirmation,
                          std::int64_t now) override {
        return Exec(
            "INSERT INTO push_devices (player, token, confirmation, updated_at) VALUES ($1, $2, $3, $4) "
            "ON CONFLICT (player, token) DO UPDATE SET confirmation = excluded.confirmation, "
            "updated_at = excluded.updated_at",
            player, token, confirmation, now);
    }

    // True when the event was new. A repeat gives false and leaves the first row as it was. It
    // must not raise an error, because a failed statement would abort the transaction together
    // with the events saved earlier in it.
    Result<bool> SaveEvent(const EventRecord& e) override {
        return Run([&] {
            return !c.Exec(tx,
                           "INSERT INTO events (player, event_id, service, name, parameters, session, level, "
                           "time, received_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) "
                           "ON CONFLICT (player, event_id) DO NOTHING RETURNING 1",
                           e.player, e.eventId, e.service, e.name, e.parameters, e.session, e.level, e.time,
                           e.receivedAt)
                        .empty();
        });
    }

    // One row per player: a later age replaces the earlier one, and no history is kept.
    Status SaveAnalyticsAge(PlayerKey player, int age, std::int64_t now) override {
        return Exec("INSERT INTO analytics_profiles (player, age, updated_at) VALUES ($1, $2, $3) "
                    "ON CONFLICT (player) DO UPDATE SET age = excluded.age, updated_at = excluded.updated_at",
                    player, age, now);
    }

private:
    /// Runs one step of the unit; a failure becomes its result and is kept for `Write`.
    template <class Step>
    auto Run(Step step) -> Result<decltype(step())> {
        // PostgreSQL refuses further statements in an aborted transaction anyway; answering here
        // keeps that refusal from hiding the first cause.
        if (failure) {
            return Error{"An earlier statement of this transaction failed"};
        }
        try {
            return step();
        } catch (const std::exception& e) {
            // Kept as an exception, not just as text, because Attempt decides by its type whether
            // the unit runs again.
            failure = std::current_exception();
            return Error{e.what()};
        }
    }

    // For statements whose returned rows do not matter: success carries no value.
    template <class... Args>
    Status Exec(const char* sql, const Args&... args) {
        return Run([&] {
            c.Exec(tx, sql, args...);
            return Platform::Done{};
        });
    }

    /// Runs a DELETE; the rows it removed.
    template <class... Args>
    Result<std::int64_t> Delete(const char* sql, const Args&... args) {
        return Run([&] { return static_cast<std::int64_t>(c.Exec(tx, sql, args...).affected_rows()); });
    }

    PgConnection& c;
    pqxx::transaction_base& tx;
    // Set at most once, by the first step that throws; from then on Run executes nothing more.
    std::exception_ptr failure;
};

} // namespace

// Gives the connection back or, when it is marked broken, frees its place in the count so that
// Acquire may open a new one. A broken connection is closed only after this body, when the lock
// has already been released.
PgStore::Lease::~Lease() {
    std::lock_guard lock(store.poolMutex);
    if (broken) {
        --store.open;
    } else {
        store.idle.push_back(std::move(connection));
    }
    // Either branch makes room for one caller, so waking one waiter is enough.
    store.poolChanged.notify_one();
}

// Blocks until a connection is idle or the pool may grow. open counts idle, leased and still
// connecting ones: with a pool size of 4 and all 4 leased, a fifth caller waits, and a broken
// lease lowers open to 3 and lets it connect.
std::unique_ptr<PgStore::Lease> PgStore::Acquire() {
    {
        std::unique_lock lock(poolMutex);
        poolChanged.wait(lock, [&] { return !idle.empty() || open < options.poolSize; });
        if (!idle.empty()) {
            // Taken from the back, where the lease's destructor puts them, so the connection
            // returned last is reused first.
            auto connection = std::move(idle.back());
            idle.pop_back();
            return std::make_unique<Lease>(*this, std::move(connection));
        }
        // Reserves the place before the lock is released. Connecting is slow and happens outside
        // the lock, and without the reservation other threads could take the pool past its size
        // meanwhile.
        ++open;
    }
    try {
        return std::make_unique<Lease>(*this, std::make_unique<PgConnection>(options.connectionString));
    } catch (...) {
        // Gives the reserved place back, since otherwise each failed connect would make the pool
        // smaller for good, and wakes a waiter that can now try.
        std::lock_guard lock(poolMutex);
        --open;
        poolChanged.notify_one();
        throw;
    }
}

// Runs unit on a leased connection until it finishes, fails for good or has used up its attempts.
// Lost connections, serialization failures, deadlocks and vanished servers are tried again; unique
// violations only when retryUniqueRace is set; anything else is returned at once. A unit can
// therefore run several times and must leave no effects outside its transaction. Its return value
// is wrapped in one more Result, so a unit that returns a failed Status counts as finished and is
// not repeated.
template <class Unit>
auto PgStore::Attempt(const char* what, bool retryUniqueRace, int attempts, Unit&& unit) {
    using Value = std::invoke_result_t<Unit&, PgConnection&>;
    // One generator per thread, so drawing from it needs no lock.
    thread_local std::minstd_rand jitter{std::random_device{}()};
    std::chrono::microseconds pause{2000};
    for (int attempt = 1;; ++attempt) {
        std::string problem;
        // Declared outside the try so that the handlers can still discard it. The unit's
        // transaction has ended by then, because it is destroyed while the exception leaves the
        // unit.
        std::unique_ptr<Lease> lease;
        try {
            lease = Acquire();
            return Result<Value>(unit(**lease));
        } catch (const pqxx::in_doubt_error& e) {
            if (lease) {
                lease->Discard();
            }
            // Not tried again: the commit may have taken effect, and a second run could apply the
            // same change twice.
            return Result<Value>(Error{fmt::format(
                "PostgreSQL {0}: the connection was lost during the commit, whose outcome is unknown: {1}",
                what, e.what())});
        } catch (const pqxx::broken_connection& e) {
            // Without a lease it was Acquire that failed to connect, and it has already corrected
            // the count itself.
            if (lease) {
                lease->Discard();
            }
            problem = e.what();
        } catch (const pqxx::transaction_rollback& e) {
            problem = e.what(); // serialization failure or deadlock: nothing of the unit was kept
        } catch (const pqxx::unique_violation& e) {
            // A rerun helps only when the other row came from a concurrent transaction and the
            // unit looks for it first.
            if (!retryUniqueRace) {
                return Result<Value>(Error{fmt::format("PostgreSQL {0}: {1}", what, e.what())});
            }
            problem = e.what();
        } catch (const pqxx::sql_error& e) {
            // The rollback and unique-violation types derive from sql_error, so their handlers
            // have to stand before this one.
            if (!ServerGone(e)) {
                return Result<Value>(Error{fmt::format("PostgreSQL {0}: {1}", what, e.what())});
            }
            if (lease) {
                lease->Discard();
            }
            problem = e.what();
        } catch (const std::exception& e) {
            return Result<Value>(Error{fmt::format("PostgreSQL {0}: {1}", what, e.what())});
        }
        // Given back before the pause, so that other threads can use the connection, or the place
        // of a discarded one, while this thread sleeps.
        lease.reset();
        // With attempts at 1, as in Ping, the first failure ends here without a pause.
        if (attempt >= attempts) {
            return Result<Value>(Error{
                fmt::format("PostgreSQL {0} failed {1} times; the last time: {2}", what, attempt, problem)});
        }
        // Jitter keeps the writers that collided from colliding again in step.
        std::this_thread::sleep_for(pause / 2 +
                                    std::chrono::microseconds(jitter() % (pause.count() / 2 + 1)));
        // Half of each pause is fixed and half random, so the waits grow from 1-2 ms to 2-4 ms,
        // 4-8 ms and so on; the cap holds the later ones at 125-250 ms.
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(250));
    }
}

// For units of a single query: a nontransaction sends no BEGIN or COMMIT, so each statement stands
// alone. Queries whose results have to agree with each other need ReadSnapshot.
template <class Work>
auto PgStore::Read(const char* what, Work&& read) {
    return Attempt(what, false, options.maxAttempts, [&](PgConnection& c) {
        pqxx::nontransaction tx(c.Raw());
        return read(c, tx);
    });
}

// Repeatable read fixes what the unit sees at its first query, so several queries describe one
// state even when ReplaceSeed commits between them.
template <class Work>
auto PgStore::ReadSnapshot(const char* what, Work&& read) {
    return Attempt(what, false, options.maxAttempts, [&](PgConnection& c) {
        pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> tx(c.Raw());
        auto result = read(c, tx);
        tx.commit();
        return result;
    });
}

// Hands the store out only once its schema is current. Two results are nested here: the outer one
// fails when Attempt gives up, the inner one when MigratePgSchema refuses or fails. The latter
// reports its failures as a value, so Attempt does not repeat them.
Result<std::shared_ptr<PgStore>> PgStore::Open(const PgOptions& options) {
    std::shared_ptr<PgStore> store(new PgStore(options));
    auto migrated = store->Attempt("migration", false, options.maxAttempts,
                                   [](PgConnection& c) { return MigratePgSchema(c, PgMigrations()); });
    if (!migrated) {
        return Fail(migrated);
    }
    if (!migrated.Value()) {
        return Fail(migrated.Value());
    }
    return store;
}

// A lease refers back to the store and locks its mutex on the way out, so none may be alive any
// more at this point.
PgStore::~PgStore() = default;

// Runs work in one transaction and commits only if no statement failed and work returned success.
// work may be called several times, so it has to reset any captured result on each call. It holds
// a connection while it runs: calling another method of this store from inside needs a second one,
// and with a pool of one that wait would never end.
Status PgStore::Write(const std::function<Status(IWriteTransaction&)>& work) {
    auto outcome = Attempt("write", true, options.maxAttempts, [&](PgConnection& c) -> Status {
        pqxx::work tx(c.Raw());
        PgWriteTransaction writes(c, tx);
        Status status = Platform::Success();
        try {
            // An exception from work's own code becomes a failed status, which is rolled back
            // below and not repeated.
            status = work(writes);
        } catch (const std::exception& e) {
            status = Error{fmt::format("Transaction aborted by an exception: {0}", e.what())};
        }
        // Checked before the status, because work may have ignored the error or replaced it with a
        // message of its own. The original exception lets Attempt judge it by type, so a deadlock
        // runs the unit again; the transaction rolls back as it is destroyed.
        if (auto failure = writes.Failure()) {
            std::rethrow_exception(failure);
        }
        // A refusal by work itself undoes all it wrote and is returned as it stands, without
        // another attempt.
        if (!status) {
            tx.abort();
            return status;
        }
        // Can throw as well: a connection lost during the commit arrives in Attempt as an in-doubt
        // error.
        tx.commit();
        return status;
    });
    // A failed outcome comes from the database or the connection; the status inside it is work's
    // own answer.
    if (!outcome) {
        return Fail(outcome);
    }
    return std::move(outcome.Value());
}

// Succeeds only if the server can be reached and takes writes. One attempt is made, so a failure
// is reported without pauses or retries.
Status PgStore::Ping() {
    auto primary = Attempt("health check", false, 1, [](PgConnection& c) {
        pqxx::nontransaction tx(c.Raw());
        // PostgreSQL answers true on a standby, so the negation makes the value mean that this
        // server is the primary.
        return !c.Exec(tx, "SELECT pg_is_in_recovery()")[0][0].as<bool>();
    });
    if (!primary) {
        return Fail(primary);
    }
    if (!primary.Value()) {
        return Error{"The database is a standby that takes no writes"};
    }
    return Platform::Success();
}

// Replaces the whole seed in one transaction: a snapshot read sees either the old seed or the new
// one, and a refused row, such as a negative initial balance, leaves the old one in place. The
// players' own tables are not touched.
Status PgStore::ReplaceSeed(const SeedData& seed) {
    auto outcome = Attempt("seed replacement", true, options.maxAttempts, [&](PgConnection& c) {
        pqxx::work tx(c.Raw());
        // Taken before the first DELETE, so that the node that had to wait then deletes the rows
        // the other one has just committed. It is released when the transaction ends.
        c.Exec(tx, "SELECT pg_advisory_xact_lock($1)", kSeedLock);
        // No foreign keys join these tables, so their order is free. seed_info is not among them:
        // deleting its row would restart the generation at 1, a number that a node may already
        // hold in its cache.
        for (const char* table :
             {"DELETE FROM catalogs", "DELETE FROM catalog_items", "DELETE FROM stores",
              "DELETE FROM store_items", "DELETE FROM title_data", "DELETE FROM currencies",
              "DELETE FROM initial_inventory", "DELETE FROM content", "DELETE FROM ad_reward_settings",
              "DELETE FROM receipt_keys"}) {
            c.Exec(tx, table);
        }
        for (const auto& catalog : seed.catalogs) {
            c.Exec(tx, "INSERT INTO catalogs (catalog_version) VALUES ($1)", catalog.catalogVersion);
            // The index is stored as the position that ReadCatalog sorts by, so the items keep
            // their order from the seed.
            for (std::size_t i = 0; i < catalog.items.size(); ++i) {
                c.Exec(tx, "INSERT INTO catalog_items (catalog_version, position, item) VALUES ($1, $2, $3)",
                       catalog.catalogVersion, static_cast<int>(i), catalog.items[i].dump());
            }
        }
        for (const auto& store : seed.stores) {
            c.Exec(tx, "INSERT INTO stores (catalog_version, store_id) VALUES ($1, $2)", store.catalogVersion,
                   store.storeId);
            for (std::size_t i = 0; i < store.items.size(); ++i) {
                c.Exec(tx,
                       "INSERT INTO store_items (catalog_version, store_id, position, item) VALUES ($1, $2, "
                       "$3, $4)",
                       store.catalogVersion, store.storeId, static_cast<int>(i), store.items[i].dump());
            }
        }
        for (const auto& [key, value] : seed.titleData) {
            c.Exec(tx, "INSERT INTO title_data (key, value) VALUES ($1, $2)", key, value);
        }
        for (const auto& [code, initial] : seed.economy.initialBalances) {
            c.Exec(tx, "INSERT INTO currencies (code, initial_balance) VALUES ($1, $2)", code, initial);
        }
        for (std::size_t i = 0; i < seed.economy.initialInventory.size(); ++i) {
            const auto& grant = seed.economy.initialInventory[i];
            c.Exec(tx,
                   "INSERT INTO initial_inventory (position, catalog_version, item_id) VALUES ($1, $2, $3)",
                   static_cast<int>(i), grant.catalogVersion, grant.itemId);
        }
        // The table allows only the row with id 1, and its CHECK refuses a token lifetime of zero
        // or less, which undoes the whole replacement.
        c.Exec(tx, "INSERT INTO ad_reward_settings (id, verify_key, token_lifetime) VALUES (1, $1, $2)",
               seed.economy.adRewards.verifyKeyPem, seed.economy.adRewards.tokenLifetimeSeconds);
        for (const auto& [store, key] : seed.receiptKeys) {
            c.Exec(tx, "INSERT INTO receipt_keys (store, public_key) VALUES ($1, $2)", store, key);
        }
        for (const auto& [key, body] : seed.content) {
            // Sent as binary with an explicit size, so that zero bytes inside a body are kept.
            c.Exec(tx, "INSERT INTO content (key, body) VALUES ($1, $2)", key,
                   pqxx::binarystring(body.data(), body.size()));
        }
        // Every node compares this generation with the one its economy was read at.
        c.Exec(tx, "INSERT INTO seed_info (id, loaded_at) VALUES (1, extract(epoch FROM now())::bigint) "
                   "ON CONFLICT (id) DO UPDATE SET loaded_at = excluded.loaded_at, "
                   "generation = seed_info.generation + 1");
        // The first seed gets generation 1 from the column's default, the next one 2. The number
        // commits together with the rows, so no node can see it before the data it stands for.
        tx.commit();
        return Platform::Done{};
    });
    if (!outcome) {
        return Fail(outcome);
    }
    return Platform::Success();
}

// The row appears with the first ReplaceSeed and is only updated after that, so even a seed with
// no items counts as present.
Result<bool> PgStore::HasSeed() {
    return Read("seed check", [](PgConnection& c, pqxx::transaction_base& tx) {
        return !c.Exec(tx, "SELECT 1 FROM seed_info WHERE id = 1").empty();
    });
}

// Asks for the generation first, one small query, and returns the cached settings while it is
// unchanged; otherwise it reads all settings again. No query runs while economyMutex is held, so a
// slow database does not block threads at the lock.
Result<EconomySettings> PgStore::ReadEconomy() {
    auto generation = Read("economy generation", [](PgConnection& c, pqxx::transaction_base& tx) {
        auto rows = c.Exec(tx, "SELECT generation FROM seed_info WHERE id = 1");
        // 0 stands for a database without a seed, since the numbers of real seeds start at 1.
        return rows.empty() ? std::int64_t{0} : Int(rows[0][0]);
    });
    if (!generation) {
        return Fail(generation);
    }
    {
        std::lock_guard lock(economyMutex);
        // Before the first read economyGeneration is empty and equals no number, so the first call
        // goes on to the full read.
        if (economyGeneration == generation.Value()) {
            return economy;
        }
    }
    using Read = std::pair<std::int64_t, EconomySettings>;
    // The generation is read again in the same snapshot as the settings. A reseed may have come
    // after the first query, and its settings would otherwise be cached under the older number.
    auto read = ReadSnapshot("economy", [](PgConnection& c, pqxx::transaction_base& tx) {
        auto rows = c.Exec(tx, "SELECT generation FROM seed_info WHERE id = 1");
        EconomySettings settings;
        settings.initialBalances =
            Pairs<std::int64_t>(c.Exec(tx, "SELECT code, initial_balance FROM currencies"));
        settings.initialInventory =
            All(c.Exec(tx, "SELECT catalog_version, item_id FROM initial_inventory ORDER BY position"),
                [](const pqxx::row& row) {
                    return EconomySettings::Grant{Text(row[0]), Text(row[1])};
                });
        settings.adRewards =
            First(c.Exec(tx, "SELECT verify_key, token_lifetime FROM ad_reward_settings WHERE id = 1"),
                  [](const pqxx::row& row) {
                      return AdRewardSettings{Text(row[0]), Int(row[1])};
                  })
                .value_or(AdRewardSettings{});
        return Read{rows.empty() ? std::int64_t{0} : Int(rows[0][0]), std::move(settings)};
    });
    if (!read) {
        return Fail(read);
    }
    std::lock_guard lock(economyMutex);
    // A slower reader of an older generation must not replace a newer one.
    if (!economyGeneration || *economyGeneration < read.Value().first) {
        economyGeneration = read.Value().first;
        economy = read.Value().second;
    }
    return std::move(read.Value().second);
}

// Returns expired sessions too, with their expiry for the caller to check. The join fetches
// player_id in the same round trip.
Result<std::optional<SessionRecord>> PgStore::FindSession(const std::string& ticketHash) {
    return Read("session lookup", [&](PgConnection& c, pqxx::transaction_base& tx) {
        return First(c.Exec(tx,
                            "SELECT s.player, p.player_id, s.expires_at FROM sessions s JOIN players p ON "
                            "p.id = s.player WHERE s.ticket_hash = $1",
                            ticketHash),
                     [](const pqxx::row& row) {
                         return SessionRecord{Int(row[0]), Text(row[1]), Int(row[2])};
                     });
    });
}

// Sees committed players only; the method of the same name on the write transaction also sees what
// its own unit has inserted.
Result<std::optional<PlayerRecord>> PgStore::FindPlayerById(const std::string& playerId) {
    return Read("player lookup", [&](PgConnection& c, pqxx::transaction_base& tx) {
        return First(c.Exec(tx, "SELECT id, player_id FROM players WHERE player_id = $1", playerId),
                     ReadPlayer);
    });
}

// A currency without a row is absent from the map, not 0, and a player without balances gets an
// empty map.
Result<std::map<std::string, std::int64_t>> PgStore::ReadBalances(PlayerKey player) {
    return Read("balances", [&](PgConnection& c, pqxx::transaction_base& tx) {
        return Pairs<std::int64_t>(
            c.Exec(tx, "SELECT currency, amount FROM balances WHERE player = $1", player));
    });
}

Result<std::vector<InventoryItem>> PgStore::ReadInventory(PlayerKey player) {
    return Read("inventory", [&](PgConnection& c, pqxx::transaction_base& tx) {
        return All(c.Exec(tx,
                          "SELECT item_id, instance_id, catalog_version FROM inventory WHERE player = $1 "
                          "ORDER BY position",
                          player),
                   [](const pqxx::row& row) {
                       // All three fields are texts filled by position, so a changed column order
                       // would still compile and swap them unnoticed.
                       return InventoryItem{Text(row[0]), Text(row[1]), Text(row[2])};
                   });
    });
}

// Rows of all currencies come mixed in the order of their ids, so a balance_after continues from
// the previous row of the same currency, not simply from the row before.
Result<std::vector<LedgerEntry>> PgStore::ReadLedger(PlayerKey player) {
    return Read("ledger", [&](PgConnection& c, pqxx::transaction_base& tx) {
        return All(c.Exec(tx,
                          "SELECT id, player, currency, delta, balance_after, reason, request_id, created_at "
                          "FROM ledger WHERE player = $1 ORDER BY id",
                          player),
                   [](const pqxx::row& row) {
                       return LedgerEntry{Int(row[0]), Int(row[1]),  Text(row[2]), Int(row[3]),
                                          Int(row[4]), Text(row[5]), Text(row[6]), Int(row[7])};
                   });
    });
}

Result<std::vector<NotificationRecord>> PgStore::ReadNotifications(PlayerKey receiver) {
    return Read("notifications", [&](PgConnection& c, pqxx::transaction_base& tx) {
        return All(
            c.Exec(tx,
                   "SELECT id, receiver, sender, sender_name, title, body, created_at FROM notifications "
                   "WHERE receiver = $1 ORDER BY id",
                   receiver),
            [](const pqxx::row& row) {
                return NotificationRecord{Int(row[0]),  Int(row[1]),  Int(row[2]), Text(row[3]),
                                          Text(row[4]), Text(row[5]), Int(row[6])};
            });
    });
}

// Pages by id: with ids 4, 7 and 9, afterId 4 and limit 1 give 7, and passing 7 next gives 9. Gaps
// in the ids do no harm.
Result<std::vector<NotificationRecord>> PgStore::ReadInbox(PlayerKey receiver, std::int64_t afterId,
                                                           std::int64_t limit) {
    return Read("inbox", [&](PgConnection& c, pqxx::transaction_base& tx) {
        return All(
            c.Exec(tx,
                   "SELECT id, receiver, sender, sender_name, title, body, created_at FROM notifications "
                   "WHERE receiver = $1 AND id > $2 ORDER BY id LIMIT $3",
                   receiver, afterId, limit),
            [](const pqxx::row& row) {
                return NotificationRecord{Int(row[0]),  Int(row[1]),  Int(row[2]), Text(row[3]),
                                          Text(row[4]), Text(row[5]), Int(row[6])};
            });
    });
}

Result<std::optional<int>> PgStore::ReadAnalyticsAge(PlayerKey player) {
    return Read("analytics profile", [&](PgConnection& c, pqxx::transaction_base& tx) {
        return First(c.Exec(tx, "SELECT age FROM analytics_profiles WHERE player = $1", player),
                     [](const pqxx::row& row) { return row[0].as<int>(); });
    });
}

// A max() would return one row holding null for a player without records, and the conversion to
// int would throw; sorting with LIMIT 1 returns no row, hence an empty result.
Result<std::optional<int>> PgStore::ReadHighestLevel(PlayerKey player) {
    return Read("highest level", [&](PgConnection& c, pqxx::transaction_base& tx) {
        return First(c.Exec(tx,
                            "SELECT level FROM level_records WHERE player = $1 ORDER BY level DESC LIMIT 1",
                            player),
                     [](const pqxx::row& row) { return row[0].as<int>(); });
    });
}

// visit is called after the connection has gone back to the pool, so it may use this store itself.
// All rows stay in memory until the last call, and an exception from visit goes straight to the
// caller.
Status PgStore::ReadEvents(const std::function<void(const EventRecord&)>& visit) {
    // Read whole before any is handed on, so a read that runs again after a lost connection hands on
    // no event twice. The "C" collation orders the ids by their bytes, as SQLite does.
    auto rows = ReadSnapshot("events", [](PgConnection& c, pqxx::transaction_base& tx) {
        return c.Exec(tx, "SELECT player, event_id, service, name, parameters, session, level, time, "
                          "received_at FROM events ORDER BY player, time, event_id COLLATE \"C\"");
    });
    if (!rows) {
        return Fail(rows);
    }
    for (const auto& row : rows.Value()) {
        visit(EventRecord{Int(row[0]), Text(row[1]), Text(row[2]), Text(row[3]), Text(row[4]), Text(row[5]),
                          row[6].as<int>(), Int(row[7]), Int(row[8])});
    }
    return Platform::Success();
}

Result<std::map<std::string, std::string>> PgStore::ReadReceiptKeys() {
    return Read("receipt keys", [](PgConnection& c, pqxx::transaction_base& tx) {
        return Pairs<std::string>(c.Exec(tx, "SELECT store, public_key FROM receipt_keys"));
    });
}

// An unknown catalogue gives an empty optional, a known one without items an empty vector. Both
// queries share one snapshot; otherwise a reseed between them could make a known catalogue look as
// if it had no items.
Result<std::optional<std::vector<nlohmann::json>>> PgStore::ReadCatalog(const std::string& catalogVersion) {
    return ReadSnapshot("catalogue", [&](PgConnection& c, pqxx::transaction_base& tx) {
        using Listing = std::optional<std::vector<nlohmann::json>>;
        if (c.Exec(tx, "SELECT 1 FROM catalogs WHERE catalog_version = $1", catalogVersion).empty()) {
            return Listing();
        }
        return Listing(
            Items(c.Exec(tx, "SELECT item FROM catalog_items WHERE catalog_version = $1 ORDER BY position",
                         catalogVersion)));
    });
}

// Works as ReadCatalog does, but for the pair: a store id that exists only under another catalogue
// version counts as unknown.
Result<std::optional<std::vector<nlohmann::json>>> PgStore::ReadStore(const std::string& catalogVersion,
                                                                      const std::string& storeId) {
    return ReadSnapshot("store", [&](PgConnection& c, pqxx::transaction_base& tx) {
        using Listing = std::optional<std::vector<nlohmann::json>>;
        if (c.Exec(tx, "SELECT 1 FROM stores WHERE catalog_version = $1 AND store_id = $2", catalogVersion,
                   storeId)
                .empty()) {
            return Listing();
        }
        return Listing(
            Items(c.Exec(tx,
                         "SELECT item FROM store_items WHERE catalog_version = $1 AND store_id = $2 "
                         "ORDER BY position",
                         catalogVersion, storeId)));
    });
}

Result<std::map<std::string, std::string>> PgStore::ReadTitleData() {
    return Read("title data", [](PgConnection& c, pqxx::transaction_base& tx) {
        return Pairs<std::string>(c.Exec(tx, "SELECT key, value FROM title_data"));
    });
}

// Selects a constant, not the body, so a large content is not sent just to learn that it exists.
Result<bool> PgStore::ContentExists(const std::string& key) {
    return Read("content lookup", [&](PgConnection& c, pqxx::transaction_base& tx) {
        return !c.Exec(tx, "SELECT 1 FROM content WHERE key = $1", key).empty();
    });
}

Result<std::optional<std::string>> PgStore::ReadContent(const std::string& key) {
    return Read("content", [&](PgConnection& c, pqxx::transaction_base& tx) {
        // Converts the stored bytea back to raw bytes, zeros included. An empty body gives a
        // present, empty string, while a missing key gives no value.
        return First(c.Exec(tx, "SELECT body FROM content WHERE key = $1", key),
                     [](const pqxx::row& row) { return pqxx::binarystring(row[0]).str(); });
    });
}

} // namespace Oozeway::Backend
