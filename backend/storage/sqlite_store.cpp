/*
 * Keeps the game service's players, sessions, balances, purchases, events and seed data in one
 * SQLite file. Reads borrow a connection from an idle pool through a Lease and run on the caller's
 * thread. Writes are queued by Transact for a single writer thread, which runs several jobs in one
 * transaction, each in its own savepoint, and answers their callers only after the shared commit.
 * Query templates bind, step and map rows, so most methods supply just SQL and a row mapper.
 * poolMutex guards the idle connections; queueMutex guards the queue, the stop flag and the start
 * of the writer thread.
 */
#include "backend/storage/sqlite_store.h"

#include "backend/storage/sqlite_migrations.h"

#include <fmt/format.h>

namespace Oozeway::Backend {

using Platform::Error;

namespace {

// Rewraps a failed result's message so that it can be returned as a result of another value type.
// Only the message travels on. Call it only on a result already known to have failed.
template <class T>
Error Fail(const Result<T>& result) {
    return Error{result.ErrorMessage()};
}

/// Runs a statement that yields at most one row and maps it; nothing when there is no row.
template <class T, class Map, class... Args>
Result<std::optional<T>> QueryOne(SqliteConnection& connection, const char* sql, Map map,
                                  const Args&... args) {
    // The statement is reset and its bindings cleared when this local goes away, on each return
    // path below, so the next call with the same SQL text finds it ready for reuse.
    auto statement = connection.Prepare(sql);
    if (!statement) {
        return Fail(statement);
    }
    auto& s = *statement.Value();
    // Arguments go to the placeholders by position: the first one fills the first question mark,
    // and so on. The argument order at each call must follow the SQL text.
    s.BindAll(args...);
    auto row = s.Step();
    if (!row) {
        return Fail(row);
    }
    if (!row.Value()) {
        return std::optional<T>();
    }
    // The row is mapped while the statement still stands on it, and no further row is fetched.
    // That is enough for RETURNING as well, because SQLite makes all changes of such a statement
    // in the first step, before it hands out a row.
    return std::optional<T>(map(s));
}

/// For statements that always yield a row (`INSERT … RETURNING`): no row is a failure.
template <class T, class Map, class... Args>
Result<T> QueryRow(SqliteConnection& connection, const char* sql, Map map, const Args&... args) {
    auto row = QueryOne<T>(connection, sql, map, args...);
    if (!row) {
        return Fail(row);
    }
    if (!row.Value()) {
        return Error{fmt::format("SQLite returned no row for {0}", sql)};
    }
    return std::move(*row.Value());
}

/// Whether the query yields a row.
template <class... Args>
Result<bool> Exists(SqliteConnection& connection, const char* sql, const Args&... args) {
    // Only the presence of a row counts, so the mapper ignores the columns and the queries select
    // a constant 1.
    auto row = QueryOne<bool>(
        connection, sql, [](const SqliteStatement&) { return true; }, args...);
    if (!row) {
        return Fail(row);
    }
    return row.Value().has_value();
}

// Collects the rows in the order the SQL gives them. No rows is an empty vector and not a failure;
// a failure midway drops the rows gathered so far.
template <class T, class Map, class... Args>
Result<std::vector<T>> QueryAll(SqliteConnection& connection, const char* sql, Map map, const Args&... args) {
    auto statement = connection.Prepare(sql);
    if (!statement) {
        return Fail(statement);
    }
    auto& s = *statement.Value();
    s.BindAll(args...);
    std::vector<T> rows;
    for (;;) {
        auto row = s.Step();
        if (!row) {
            return Fail(row);
        }
        if (!row.Value()) {
            return rows;
        }
        rows.push_back(map(s));
    }
}

/// Rows of a text key (first column) and a value made by `value`, as a map.
template <class Value, class Map, class... Args>
Result<std::map<std::string, Value>> QueryMap(SqliteConnection& connection, const char* sql, Map value,
                                              const Args&... args) {
    using Row = std::pair<std::string, Value>;
    // Column 0 is taken by the key, so the value mapper must read from column 1 on. The lambda may
    // hold it by reference because QueryAll finishes before this call returns.
    auto rows = QueryAll<Row>(
        connection, sql,
        [&](const SqliteStatement& s) {
            return Row{s.Text(0), value(s)};
        },
        args...);
    if (!rows) {
        return Fail(rows);
    }
    // Building the map keeps one row per key. No row is lost by this, since the callers select a
    // column that is unique in their result, such as the currency within one player's balances.
    return std::map<std::string, Value>(std::make_move_iterator(rows.Value().begin()),
                                        std::make_move_iterator(rows.Value().end()));
}

// Success says nothing about how many rows changed: an UPDATE or DELETE that matches no row
// succeeds too. A caller that needs the number reads Changes() right afterwards.
template <class... Args>
Status Exec(SqliteConnection& connection, const char* sql, const Args&... args) {
    auto statement = connection.Prepare(sql);
    if (!statement) {
        return Fail(statement);
    }
    statement.Value()->BindAll(args...);
    return statement.Value()->Run();
}

/// Runs statements one after another until one fails; the ones after it are skipped, so the outcome
/// is the first failure.
class Statements {
public:
    explicit Statements(SqliteConnection& connection) : connection(connection) {}

    template <class... Args>
    void Exec(const char* sql, const Args&... args) {
        // The outcome converts to true while it is a success, so the first failure closes this
        // gate for good and its message is the one kept.
        if (outcome) {
            outcome = Backend::Exec(connection, sql, args...);
        }
    }
    // Can be called only on an rvalue, as in std::move(run).Outcome(), because it moves the
    // outcome out and leaves the object spent.
    Status Outcome() && { return std::move(outcome); }

private:
    SqliteConnection& connection;
    Status outcome = Platform::Success();
};

/// The seed items a query yields in its first column, each a JSON text.
template <class... Args>
Result<std::vector<nlohmann::json>> ReadItems(SqliteConnection& connection, const char* sql,
                                              const Args&... args) {
    auto texts = QueryAll<std::string>(
        connection, sql, [](const SqliteStatement& s) { return s.Text(0); }, args...);
    if (!texts) {
        return Fail(texts);
    }
    std::vector<nlohmann::json> items;
    for (const auto& text : texts.Value()) {
        // With exceptions switched off, malformed text gives a discarded value, which the next
        // check turns into an ordinary error for the whole read.
        auto item = nlohmann::json::parse(text, nullptr, false);
        if (item.is_discarded()) {
            return Error{"A stored seed item is not valid JSON"};
        }
        items.push_back(std::move(item));
    }
    return items;
}

/// A listing's items, or nothing when `known` found no such listing. `items` runs only for a known one.
template <class ReadListing>
Result<std::optional<std::vector<nlohmann::json>>> ListingItems(const Result<bool>& known,
                                                                ReadListing items) {
    if (!known) {
        return Fail(known);
    }
    // Unknown and empty are told apart. A catalog with a row in catalogs but none in catalog_items
    // gives an empty vector, while a version missing from catalogs gives nothing.
    if (!known.Value()) {
        return std::optional<std::vector<nlohmann::json>>();
    }
    auto read = items();
    if (!read) {
        return Fail(read);
    }
    return std::optional(std::move(read.Value()));
}

// Result columns count from 0, unlike bound parameters, which count from 1. This one suits queries
// with a single number, such as RETURNING amount.
std::int64_t ReadInt(const SqliteStatement& s) {
    return s.Int(0);
}

// Used with QueryMap, where column 0 is already the key.
std::int64_t ReadSecondInt(const SqliteStatement& s) {
    return s.Int(1);
}

// Fits only statements that yield id and then player_id, in that order, whether by SELECT or by
// RETURNING.
PlayerRecord ReadPlayer(const SqliteStatement& s) {
    return PlayerRecord{s.Int(0), s.Text(1)};
}

// The operations a write job may use, all on the writer's connection. It opens no transaction of
// its own: RunBatch has begun one and set a savepoint before the job runs, so a failure returned
// by the job undoes all its statements. An object lives for one job and borrows the connection.
class SqliteWriteTransaction final : public IWriteTransaction {
public:
    explicit SqliteWriteTransaction(SqliteConnection& connection) : c(connection) {}

    // The one writer thread runs every write in turn, so no other write can overtake this one.
    Status LockPlayer(PlayerKey) override { return Platform::Success(); }

    Result<std::optional<PlayerRecord>> FindPlayerByDevice(const std::string& deviceHash) override {
        return QueryOne<PlayerRecord>(c, "SELECT id, player_id FROM players WHERE device_hash = ?",
                                      ReadPlayer, deviceHash);
    }

    Result<std::optional<PlayerRecord>> FindPlayerById(const std::string& playerId) override {
        return QueryOne<PlayerRecord>(c, "SELECT id, player_id FROM players WHERE player_id = ?", ReadPlayer,
                                      playerId);
    }

    // The database assigns the numeric id, and RETURNING brings it back without a second query. A
    // device hash or player id that is already taken breaks a UNIQUE constraint and comes back as
    // a failure, not as the existing player.
    Result<PlayerRecord> CreatePlayer(const NewPlayer& player) override {
        return QueryRow<PlayerRecord>(
            c,
            "INSERT INTO players (player_id, device_hash, os, device_model, created_at) "
            "VALUES (?, ?, ?, ?, ?) RETURNING id, player_id",
            ReadPlayer, player.playerId, player.deviceHash, player.os, player.deviceModel, player.createdAt);
    }

    // A plain insert: a ticket hash that is already stored fails on the primary key instead of
    // moving the session to another player.
    Status SaveSession(const std::string& ticketHash, PlayerKey player, std::int64_t expiresAt) override {
        return Exec(c, "INSERT INTO sessions (ticket_hash, player, expires_at) VALUES (?, ?, ?)", ticketHash,
                    player, expiresAt);
    }

    // The bound is inclusive: at now = 100 a session with expires_at 100 is deleted. PurgeSessions
    // compares strictly, so the same session stays there when expiredBefore is 100.
    Status DeleteExpiredSessions(PlayerKey player, std::int64_t now) override {
        return Exec(c, "DELETE FROM sessions WHERE player = ? AND expires_at <= ?", player, now);
    }

    // The limit sits in a subquery because plain SQLite builds do not accept LIMIT on DELETE
    // itself. One call removes at most that many rows, so a returned count equal to the limit
    // means that more may be waiting. The inner search can use the sessions_expiry index.
    Result<std::int64_t> PurgeSessions(std::int64_t expiredBefore, std::int64_t limit) override {
        return Delete("DELETE FROM sessions WHERE ticket_hash IN (SELECT ticket_hash FROM sessions WHERE "
                      "expires_at < ? LIMIT ?)",
                      expiredBefore, limit);
    }

    // Nothing means that the player has no row for this currency, which is different from a stored
    // balance of 0.
    Result<std::optional<std::int64_t>> ReadBalance(PlayerKey player, const std::string& currency) override {
        return QueryOne<std::int64_t>(c, "SELECT amount FROM balances WHERE player = ? AND currency = ?",
                                      ReadInt, player, currency);
    }

    // Changes the balance and writes the matching ledger row, and returns the new balance. With 30
    // stored, a delta of -10 leaves 20 and logs delta -10 with balance_after 20. A delta of -50
    // would make -20, so the CHECK on amount fails the UPDATE and nothing is logged.
    Result<std::int64_t> ApplyBalanceChange(const BalanceChange& change) override {
        // Not an upsert: SQLite checks the inserted row's CHECK before resolving the conflict, so a
        // negative delta would be refused even when the row exists.
        auto updated = QueryOne<std::int64_t>(
            c, "UPDATE balances SET amount = amount + ? WHERE player = ? AND currency = ? RETURNING amount",
            ReadInt, change.delta, change.player, change.currency);
        if (!updated) {
            return Fail(updated);
        }
        // When the UPDATE met no row, the currency counts as 0 and the delta becomes the first
        // balance: 25 creates a row with 25, while -5 is refused by the same CHECK.
        auto after = updated.Value()
                         ? Result<std::int64_t>(*updated.Value())
                         : QueryRow<std::int64_t>(c,
                                                  "INSERT INTO balances (player, currency, amount) "
                                                  "VALUES (?, ?, ?) RETURNING amount",
                                                  ReadInt, change.player, change.currency, change.delta);
        if (!after) {
            return after;
        }
        // The ledger row is written in the same job as the balance. If this insert fails, the
        // balance has already changed within the savepoint, so the job must pass the failure on
        // for both to be undone.
        auto logged = Exec(c,
                           "INSERT INTO ledger (player, currency, delta, balance_after, reason, request_id, "
                           "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                           change.player, change.currency, change.delta, after.Value(), change.reason,
                           change.requestId, change.createdAt);
        if (!logged) {
            return Fail(logged);
        }
        return after;
    }

    // instance_id is the primary key over all players, so adding the same instance again fails,
    // whoever owns it.
    Status AddInventoryItem(PlayerKey player, const InventoryItem& item, std::int64_t now) override {
        return Exec(c,
                    "INSERT INTO inventory (instance_id, player, catalog_version, item_id, acquired_at) "
                    "VALUES (?, ?, ?, ?, ?)",
                    item.instanceId, player, item.catalogVersion, item.itemId, now);
    }

    // The stored request hash comes back with the reply but is not compared here; a caller that
    // wants to notice a key reused for a different request has to compare it.
    Result<std::optional<StoredReply>> FindReply(PlayerKey player,
                                                 const std::string& idempotencyKey) override {
        return QueryOne<StoredReply>(
            c,
            "SELECT request_hash, status, body FROM idempotent_replies WHERE player = ? AND idempotency_key "
            "= ?",
            [](const SqliteStatement& s) {
                return StoredReply{s.Text(0), static_cast<int>(s.Int(1)), s.Text(2)};
            },
            player, idempotencyKey);
    }

    // There is no conflict clause, so a second reply under the same player and key is refused and
    // the first one stands.
    Status SaveReply(PlayerKey player, const std::string& idempotencyKey, const StoredReply& reply,
                     std::int64_t now) override {
        return Exec(c,
                    "INSERT INTO idempotent_replies (player, idempotency_key, request_hash, status, body, "
                    "created_at) VALUES (?, ?, ?, ?, ?, ?)",
                    player, idempotencyKey, reply.requestHash, reply.status, reply.body, now);
    }

    // The table has no rowid and its key has two columns, so the rows to delete are picked by a
    // pair of values. As with PurgeSessions, the limit caps one call and the time bound is strict.
    Result<std::int64_t> PurgeReplies(std::int64_t givenBefore, std::int64_t limit) override {
        return Delete("DELETE FROM idempotent_replies WHERE (player, idempotency_key) IN (SELECT player, "
                      "idempotency_key FROM idempotent_replies WHERE created_at < ? LIMIT ?)",
                      givenBefore, limit);
    }

    // The delta must equal the logged one, sign included: a subtract logged as -5 is found with -5
    // and not with 5. The ledger is append-only, so a subtract once found remains there.
    Result<bool> HasSubtract(PlayerKey player, const std::string& currency, std::int64_t delta,
                             const std::string& requestId) override {
        return Exists(c,
                      "SELECT 1 FROM ledger WHERE player = ? AND currency = ? AND delta = ? AND "
                      "reason = 'subtract' AND request_id = ?",
                      player, currency, delta, requestId);
    }

    Result<bool> ContinueClaimed(PlayerKey player, const std::string& requestId) override {
        return Exists(c, "SELECT 1 FROM continue_claims WHERE player = ? AND request_id = ?", player,
                      requestId);
    }

    Status ClaimContinue(PlayerKey player, const std::string& requestId, int level,
                         std::int64_t now) override {
        // The primary key refuses a second claim of the same purchase.
        return Exec(c,
                    "INSERT INTO continue_claims (player, request_id, level, claimed_at) VALUES (?, ?, ?, ?)",
                    player, requestId, level, now);
    }

    Result<std::optional<LevelRecord>> ReadLevelRecord(PlayerKey player, int level) override {
        return QueryOne<LevelRecord>(
            c, "SELECT best_stars, completions FROM level_records WHERE player = ? AND level = ?",
            [](const SqliteStatement& s) {
                return LevelRecord{static_cast<int>(s.Int(0)), static_cast<int>(s.Int(1))};
            },
            player, level);
    }

    // Replaces both numbers and does not merge them: saving 1 star over a stored 3 leaves 1. The
    // caller has to work out the best stars and the new completion count first, from
    // ReadLevelRecord in the same job.
    Status SaveLevelRecord(PlayerKey player, int level, const LevelRecord& record) override {
        return Exec(c,
                    "INSERT INTO level_records (player, level, best_stars, completions) VALUES (?, ?, ?, ?) "
                    "ON CONFLICT (player, level) DO UPDATE SET best_stars = excluded.best_stars, "
                    "completions = excluded.completions",
                    player, level, record.bestStars, record.completions);
    }

    Result<std::optional<PurchaseRecord>> FindPurchase(const std::string& store,
                                                       const std::string& orderId) override {
        return QueryOne<PurchaseRecord>(
            c,
            "SELECT store, order_id, player, product_id, amount, receipt_hash, reply, created_at "
            "FROM purchases WHERE store = ? AND order_id = ?",
            [](const SqliteStatement& s) {
                // The fields are filled by position, so the column list of the SELECT, these
                // indexes and the field order of PurchaseRecord must change together.
                return PurchaseRecord{s.Text(0), s.Text(1), s.Int(2),  s.Text(3),
                                      s.Int(4),  s.Text(5), s.Text(6), s.Int(7)};
            },
            store, orderId);
    }

    // A second record for the same store and order id breaks the primary key, whichever player it
    // names, and the whole job is undone. An amount of 0 or less is refused by the table's CHECK.
    Status SavePurchase(const PurchaseRecord& p) override {
        return Exec(
            c,
            "INSERT INTO purchases (store, order_id, player, product_id, amount, receipt_hash, reply, "
            "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            p.store, p.orderId, p.player, p.productId, p.amount, p.receiptHash, p.reply, p.createdAt);
    }

    // Returns the new row's id. The column is AUTOINCREMENT, so ids grow and are not reused, which
    // lets ReadInbox take the last id seen as its starting point.
    Result<std::int64_t> AddNotification(const NotificationRecord& n) override {
        return QueryRow<std::int64_t>(
            c,
            "INSERT INTO notifications (receiver, sender, sender_name, title, body, "
            "created_at) VALUES (?, ?, ?, ?, ?, ?) RETURNING id",
            ReadInt, n.receiver, n.sender, n.senderName, n.title, n.body, n.createdAt);
    }

    // The first claim of a transaction inserts a row and RETURNING yields it, giving true. A
    // repeated one hits DO NOTHING, yields no row and gives false without an error. The
    // transaction id alone is the key, so a claim by another player counts as repeated too.
    Result<bool> ClaimAdReward(const AdRewardClaim& claim) override {
        auto inserted = QueryOne<std::int64_t>(
            c,
            "INSERT INTO ad_reward_claims (transaction_id, player, ad_unit, custom_data, created_at) "
            "VALUES (?, ?, ?, ?, ?) ON CONFLICT (transaction_id) DO NOTHING RETURNING 1",
            ReadInt, claim.transactionId, claim.player, claim.adUnit, claim.customData, claim.createdAt);
        if (!inserted) {
            return Fail(inserted);
        }
        return inserted.Value().has_value();
    }

    // A token already known for this player keeps its single row and gets the new confirmation
    // flag and time.
    Status SavePushDevice(PlayerKey player, const std::string& token, bool confirmation,
                          std::int64_t now) override {
        return Exec(c,
                    "INSERT INTO push_devices (player, token, confirmation, updated_at) VALUES (?, ?, ?, ?) "
                    "ON CONFLICT (player, token) DO UPDATE SET confirmation = excluded.confirmation, "
                    "updated_at = excluded.updated_at",
                    player, token, confirmation, now);
    }

    Result<bool> SaveEvent(const EventRecord& e) override {
        if (auto saved =
                Exec(c,
                     "INSERT INTO events (player, event_id, service, name, parameters, session, level, "
                     "time, received_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                     "ON CONFLICT (player, event_id) DO NOTHING",
                     e.player, e.eventId, e.service, e.name, e.parameters, e.session, e.level, e.time,
                     e.receivedAt);
            !saved) {
            return Fail(saved);
        }
        // An insert skipped by DO NOTHING changes 0 rows, so an event sent again gives false. The
        // count belongs to the last changing statement on the connection, so it has to be read
        // before another one runs.
        return c.Changes() > 0;
    }

    Status SaveAnalyticsAge(PlayerKey player, int age, std::int64_t now) override {
        return Exec(c,
                    "INSERT INTO analytics_profiles (player, age, updated_at) VALUES (?, ?, ?) "
                    "ON CONFLICT (player) DO UPDATE SET age = excluded.age, updated_at = excluded.updated_at",
                    player, age, now);
    }

private:
    /// Runs a DELETE; the rows it removed.
    template <class... Args>
    Result<std::int64_t> Delete(const char* sql, const Args&... args) {
        if (auto deleted = Exec(c, sql, args...); !deleted) {
            return Fail(deleted);
        }
        // Counts the rows of the DELETE just run; when nothing matched, this is 0 and still a
        // success.
        return c.Changes();
    }

    SqliteConnection& c;
};

} // namespace

// Puts the connection back on the idle list instead of closing it, so the pool grows to the
// largest number of reads that ran at once. The lease refers to the store and must end before it
// does.
SqliteStore::Lease::~Lease() {
    std::lock_guard lock(store.poolMutex);
    store.idle.push_back(std::move(connection));
}

template <class Work>
auto SqliteStore::Read(Work&& read) -> decltype(read(std::declval<SqliteConnection&>())) {
    // The lease is declared before the work runs, so statements made inside the work are reset
    // before the connection returns to the pool. Whatever the work returns must therefore hold
    // copies of the data and not refer to the connection.
    auto lease = Acquire();
    if (!lease) {
        return Fail(lease);
    }
    return read(**lease.Value());
}

// Runs a group of reads inside one transaction, for results put together from several statements
// or streamed over a long time. A single statement already sees one consistent state and needs
// only Read.
template <class Work>
auto SqliteStore::ReadSnapshot(Work&& read) -> decltype(read(std::declval<SqliteConnection&>())) {
    return Read([&](SqliteConnection& c) -> decltype(read(c)) {
        // In WAL mode the snapshot is taken by the first read after BEGIN and held until its end, so
        // a seed replaced between the statements cannot be seen half.
        if (auto begun = c.Execute("BEGIN"); !begun) {
            return Fail(begun);
        }
        auto result = read(c);
        // A failed statement may have ended the transaction itself; one left open would pin this
        // pooled connection to an old snapshot.
        if (c.InTransaction()) {
            // This also runs when the read itself failed. If COMMIT fails, the result is dropped
            // in favour of that error, and ROLLBACK is tried so that the connection does not go
            // back to the pool with a transaction open.
            if (auto ended = c.Execute("COMMIT"); !ended) {
                (void)c.Execute("ROLLBACK");
                return Fail(ended);
            }
        }
        return result;
    });
}

Result<std::shared_ptr<SqliteStore>> SqliteStore::Open(const SqliteOptions& options) {
    std::shared_ptr<SqliteStore> store(new SqliteStore(options));
    // Migration runs on a connection from the pool, which then stays idle for the first read. No
    // write has been queued yet, so on failure the store is destroyed without a writer thread to
    // join.
    auto migrated = store->Read([](SqliteConnection& c) { return c.Migrate(SqliteMigrations()); });
    if (!migrated) {
        return Fail(migrated);
    }
    return store;
}
Result<std::unique_ptr<SqliteStore::Lease>> SqliteStore::Acquire() {
    {
        std::lock_guard lock(poolMutex);
        if (!idle.empty()) {
            // Taken from the back, where a lease puts it, so the connection used last, with its
            // statements already prepared, is reused first.
            auto connection = std::move(idle.back());
            idle.pop_back();
            return std::make_unique<Lease>(*this, std::move(connection));
        }
    }
    // The lock is released by now, so opening a file does not hold up other readers. The number of
    // connections has no cap here: each read that finds the idle list empty opens its own.
    auto opened = SqliteConnection::Open({options.path, options.fullSync, options.busyTimeoutMs});
    if (!opened) {
        return Fail(opened);
    }
    return std::make_unique<Lease>(*this, std::move(opened.Value()));
}

SqliteStore::~SqliteStore() {
    {
        std::lock_guard lock(queueMutex);
        // Set under the mutex, so the writer cannot miss it between testing its condition and
        // going to sleep.
        stopping = true;
    }
    queueChanged.notify_all();
    if (writerThread.joinable()) {
        // The writer empties its queue before it returns, so writes already queued are still
        // carried out. The thread is joinable only if some write was ever made.
        writerThread.join();
    }
}

// Queues the work and blocks until the writer has an outcome for it. The queue holds a pointer to
// this call's local, which stays valid because the call does not return earlier. It must not be
// called from inside a job: the writer thread would wait for itself forever.
Status SqliteStore::Transact(const std::function<Status(SqliteConnection&)>& work) {
    PendingWrite pending;
    pending.work = &work;
    ++inFlight;
    {
        std::lock_guard lock(queueMutex);
        // Started by the first write, under the mutex, so that two first writers at once cannot
        // start two threads.
        if (!writerThread.joinable()) {
            writerThread = std::thread([this] { WriterLoop(); });
        }
        queue.push_back(&pending);
    }
    queueChanged.notify_one();
    std::unique_lock lock(pending.mutex);
    // The condition covers an outcome that was set before the wait began, as well as a wakeup
    // without cause.
    pending.done.wait(lock, [&] { return pending.outcome.has_value(); });
    // Lowered only after waking. The writer reads the count before it wakes anyone, so the callers
    // of the batch just finished are still included in it.
    --inFlight;
    return std::move(*pending.outcome);
}

void SqliteStore::WriterLoop() {
    // Clients that write again as soon as they are answered come back together: a batch waits for as
    // many writers as were in flight when the last one committed, so that they share one commit
    // instead of splitting into two groups that take turns. The number follows a rise at once and a
    // fall by one a batch, so that a writer on its way back at that moment is still waited for.
    std::size_t expected = 1;
    for (;;) {
        std::vector<PendingWrite*> batch;
        {
            std::unique_lock lock(queueMutex);
            queueChanged.wait(lock, [this] { return stopping || !queue.empty(); });
            // After the wait, an empty queue can only mean that the store is stopping. While jobs
            // remain the loop goes on, even when stopping.
            if (queue.empty()) {
                return;
            }
        }
        auto outcomes = RunBatch(batch, expected);
        // With expected at 8 and 3 writers in flight the next value is 7, then 6 and so on; with
        // 12 in flight it is 12 at once. It does not fall below 1.
        expected = std::max(inFlight.load(), expected > 1 ? expected - 1 : 1);
        // Only the callers of this batch wake, each once.
        for (std::size_t i = 0; i < batch.size(); ++i) {
            // Notified while the lock is held, because the PendingWrite lives on the caller's
            // stack. If the lock were released first, the caller could see the outcome, return and
            // destroy the condition variable before it is notified.
            std::lock_guard lock(batch[i]->mutex);
            batch[i]->outcome = std::move(outcomes[i]);
            batch[i]->done.notify_one();
        }
    }
}

// Moves queued writes into the batch and tells whether it added any. It waits only when the queue
// is empty and the batch is still smaller than expected; once the store is stopping it does not
// wait at all.
bool SqliteStore::Gather(std::vector<PendingWrite*>& batch, std::size_t expected,
                         std::optional<std::chrono::steady_clock::time_point>& until) {
    std::unique_lock lock(queueMutex);
    if (queue.empty() && batch.size() < std::min(expected, MAX_BATCH) && !stopping) {
        // The deadline is set at the first wait of a batch and kept by RunBatch for later calls,
        // so all the waits of one batch share a single GATHER_WAIT instead of getting one each.
        if (!until) {
            until = std::chrono::steady_clock::now() + GATHER_WAIT;
        }
        queueChanged.wait_until(lock, *until, [this] { return stopping || !queue.empty(); });
    }
    auto before = batch.size();
    // Takes jobs in the order they were queued. Those beyond MAX_BATCH stay for the next batch,
    // and a full batch makes this call return false, which ends the loop in RunBatch.
    while (!queue.empty() && batch.size() < MAX_BATCH) {
        batch.push_back(queue.front());
        queue.pop_front();
    }
    return batch.size() > before;
}

// Runs the jobs in one transaction and returns one outcome for each, in batch order. A savepoint
// around each job lets one fail without undoing the others. No outcome is final before the COMMIT
// at the end, which is why callers are woken only after this returns.
std::vector<Status> SqliteStore::RunBatch(std::vector<PendingWrite*>& batch, std::size_t expected) {
    std::optional<std::chrono::steady_clock::time_point> until;
    // Adds at least one job: WriterLoop has just seen a filled queue, and no other thread takes
    // from it.
    Gather(batch, expected, until);
    std::vector<Status> outcomes(batch.size(), Platform::Success());
    // Fails the jobs from the given index on and returns the whole list; the jobs before it keep
    // the outcome they have.
    auto failAll = [&](std::size_t from, const std::string& message) {
        for (std::size_t i = from; i < outcomes.size(); ++i) {
            outcomes[i] = Error{message};
        }
        return outcomes;
    };
    // Opened by the first batch and kept for later ones. If opening fails, this batch fails, and
    // the next one tries again because writer is still empty.
    if (!writer) {
        auto opened = SqliteConnection::Open({options.path, options.fullSync, options.busyTimeoutMs});
        if (!opened) {
            return failAll(0, opened.ErrorMessage());
        }
        writer = std::move(opened.Value());
    }
    auto& c = *writer;
    std::size_t first = 0; // first job of the transaction in progress
    auto begin = [&](std::size_t at) {
        first = at;
        // IMMEDIATE takes the write lock at once. A clash with another connection then shows up
        // here, before a job has run, and not midway when a job that began by reading wants to
        // write.
        return c.Execute("BEGIN IMMEDIATE");
    };
    if (auto begun = begin(0); !begun) {
        return failAll(0, begun.ErrorMessage());
    }
    // The batch may grow while its transaction is open. When the known jobs are done, Gather is
    // asked for more, and the transaction is committed once it adds none. The outcomes are then
    // resized to match.
    for (std::size_t i = 0; i < batch.size() || Gather(batch, expected, until); ++i) {
        outcomes.resize(batch.size(), Platform::Success());
        if (auto saved = c.Execute("SAVEPOINT job"); !saved) {
            outcomes[i] = saved;
            continue;
        }
        Status outcome = Platform::Success();
        // An exception thrown by a job becomes that job's failure and its savepoint is undone.
        // Leaving the thread's function, it would end the whole process.
        try {
            outcome = (*batch[i]->work)(c);
        } catch (const std::exception& e) {
            outcome = Error{fmt::format("Transaction aborted by an exception: {0}", e.what())};
        }
        if (!c.InTransaction()) {
            // SQLite rolled back the whole transaction (a disk or memory failure): the earlier jobs of
            // this batch lost their changes too, so they fail with this one; the rest start afresh.
            for (std::size_t j = first; j < i; ++j) {
                outcomes[j] =
                    Error{"The transaction was rolled back by a later failure; nothing was changed"};
            }
            // A job may report success although the transaction vanished under it. Its changes are
            // gone, so the success is replaced by an error, while a failure keeps its own message.
            outcomes[i] = outcome ? Status(Error{"SQLite ended the transaction unexpectedly"}) : outcome;
            // Moves first on to the next job. If job 2 of jobs 0 to 4 loses the transaction, jobs
            // 0, 1 and 2 have failed, and the new transaction covers 3 and 4 only. With no job
            // left it is an empty transaction, ended by the COMMIT below.
            if (auto begun = begin(i + 1); !begun) {
                return failAll(i + 1, begun.ErrorMessage());
            }
            continue;
        }
        if (outcome) {
            // Releasing merges the job's changes into the surrounding transaction; they become
            // lasting only with COMMIT. A failed release counts as a failure of the job.
            outcome = c.Execute("RELEASE job");
        }
        // ROLLBACK TO undoes the changes but leaves the savepoint in place, so it is released as
        // well. Otherwise the next job's savepoint would be nested inside this one.
        if (!outcome) {
            (void)c.Execute("ROLLBACK TO job");
            (void)c.Execute("RELEASE job");
        }
        outcomes[i] = std::move(outcome);
    }
    auto committed = c.Execute("COMMIT");
    if (!committed) {
        (void)c.Execute("ROLLBACK");
        for (std::size_t i = first; i < outcomes.size(); ++i) {
            // Only jobs that had succeeded take over the commit's error; a job that failed by
            // itself keeps its own. Jobs before first were already marked as failed when their
            // transaction was lost.
            if (outcomes[i]) {
                outcomes[i] = committed;
            }
        }
    }
    return outcomes;
}

// Runs the work on the writer thread and returns once its batch is decided. Returning a failure
// undoes everything the work did through the transaction. The work must not call Write or
// ReplaceSeed itself, since both wait for the thread it is running on.
Status SqliteStore::Write(const std::function<Status(IWriteTransaction&)>& work) {
    return Transact([&](SqliteConnection& connection) {
        SqliteWriteTransaction transaction(connection);
        return work(transaction);
    });
}

// Swaps the whole seed in a single job, so a failure at any statement leaves the old seed in
// place. Player data is untouched: the tables emptied here hold only what comes with the seed.
Status SqliteStore::ReplaceSeed(const SeedData& seed) {
    return Transact([&](SqliteConnection& c) -> Status {
        Statements run(c);
        for (const char* table :
             {"DELETE FROM catalogs", "DELETE FROM catalog_items", "DELETE FROM stores",
              "DELETE FROM store_items", "DELETE FROM title_data", "DELETE FROM currencies",
              "DELETE FROM initial_inventory", "DELETE FROM content", "DELETE FROM ad_reward_settings",
              "DELETE FROM receipt_keys"}) {
            // Each table's text is a string literal, as Prepare requires: the cache is keyed by
            // the pointer, which has to stay valid as long as the connection.
            run.Exec(table);
        }
        for (const auto& catalog : seed.catalogs) {
            run.Exec("INSERT INTO catalogs (catalog_version) VALUES (?)", catalog.catalogVersion);
            // The index is stored as position, since a table keeps no order of its own; the read
            // methods sort by it to give the items back in the seed's order.
            for (std::size_t i = 0; i < catalog.items.size(); ++i) {
                run.Exec("INSERT INTO catalog_items (catalog_version, position, item) VALUES (?, ?, ?)",
                         catalog.catalogVersion, static_cast<std::int64_t>(i), catalog.items[i].dump());
            }
        }
        for (const auto& store : seed.stores) {
            run.Exec("INSERT INTO stores (catalog_version, store_id) VALUES (?, ?)", store.catalogVersion,
                     store.storeId);
            for (std::size_t i = 0; i < store.items.size(); ++i) {
                run.Exec(
                    "INSERT INTO store_items (catalog_version, store_id, position, item) VALUES (?, ?, ?, ?)",
                    store.catalogVersion, store.storeId, static_cast<std::int64_t>(i), store.items[i].dump());
            }
        }
        for (const auto& [key, value] : seed.titleData) {
            run.Exec("INSERT INTO title_data (key, value) VALUES (?, ?)", key, value);
        }
        for (const auto& [code, initial] : seed.economy.initialBalances) {
            run.Exec("INSERT INTO currencies (code, initial_balance) VALUES (?, ?)", code, initial);
        }
        for (std::size_t i = 0; i < seed.economy.initialInventory.size(); ++i) {
            const auto& grant = seed.economy.initialInventory[i];
            run.Exec("INSERT INTO initial_inventory (position, catalog_version, item_id) VALUES (?, ?, ?)",
                     static_cast<std::int64_t>(i), grant.catalogVersion, grant.itemId);
        }
        // The table's CHECK allows id 1 only, so there is a single settings row. A token lifetime
        // of 0 or less is refused by another CHECK and fails the whole seed.
        run.Exec("INSERT INTO ad_reward_settings (id, verify_key, token_lifetime) VALUES (1, ?, ?)",
                 seed.economy.adRewards.verifyKeyPem, seed.economy.adRewards.tokenLifetimeSeconds);
        for (const auto& [store, key] : seed.receiptKeys) {
            run.Exec("INSERT INTO receipt_keys (store, public_key) VALUES (?, ?)", store, key);
        }
        for (const auto& [key, body] : seed.content) {
            // Bound as a BLOB, because content bodies may be bytes that are not valid text.
            run.Exec("INSERT INTO content (key, body) VALUES (?, ?)", key, SqliteBlob{body});
        }
        // seed_info is not emptied above, so a later seed updates its one row. The statement runs
        // last, and only if those before it succeeded. strftime gives text, which the column's
        // INTEGER affinity turns into a number.
        run.Exec("INSERT INTO seed_info (id, loaded_at) VALUES (1, strftime('%s', 'now')) "
                 "ON CONFLICT (id) DO UPDATE SET loaded_at = excluded.loaded_at");
        return std::move(run).Outcome();
    });
}

// Checks the reading side: it takes or opens a pooled connection and runs a trivial query. The
// writer is not involved, so a success does not show that writes would work.
Status SqliteStore::Ping() {
    return Read([](SqliteConnection& c) { return c.Execute("SELECT 1"); });
}

// Looks for the row that ReplaceSeed writes as its last statement, so it turns true only once a
// complete seed has been committed.
Result<bool> SqliteStore::HasSeed() {
    return Read([](SqliteConnection& c) { return Exists(c, "SELECT 1 FROM seed_info WHERE id = 1"); });
}

Result<EconomySettings> SqliteStore::ReadEconomy() {
    // Three tables are read in one snapshot, so balances, items and ad settings come from the same
    // seed.
    return ReadSnapshot([](SqliteConnection& c) -> Result<EconomySettings> {
        auto currencies =
            QueryMap<std::int64_t>(c, "SELECT code, initial_balance FROM currencies", ReadSecondInt);
        if (!currencies) {
            return Fail(currencies);
        }
        auto grants = QueryAll<EconomySettings::Grant>(
            c, "SELECT catalog_version, item_id FROM initial_inventory ORDER BY position",
            [](const SqliteStatement& s) {
                return EconomySettings::Grant{s.Text(0), s.Text(1)};
            });
        if (!grants) {
            return Fail(grants);
        }
        auto adRewards = QueryOne<AdRewardSettings>(
            c, "SELECT verify_key, token_lifetime FROM ad_reward_settings WHERE id = 1",
            [](const SqliteStatement& s) {
                return AdRewardSettings{s.Text(0), s.Int(1)};
            });
        if (!adRewards) {
            return Fail(adRewards);
        }
        EconomySettings economy;
        economy.initialBalances = std::move(currencies.Value());
        economy.initialInventory = std::move(grants.Value());
        // Without a settings row, as in a database with no seed yet, the default AdRewardSettings
        // are used and the read still succeeds.
        economy.adRewards = adRewards.Value().value_or(AdRewardSettings{});
        return economy;
    });
}

// Does not look at the time: a session that has expired but is not yet deleted is returned like a
// valid one. The caller has to compare the expiry in the record.
Result<std::optional<SessionRecord>> SqliteStore::FindSession(const std::string& ticketHash) {
    return Read([&](SqliteConnection& c) {
        return QueryOne<SessionRecord>(
            c,
            "SELECT s.player, p.player_id, s.expires_at FROM sessions s JOIN players p ON p.id = s.player "
            "WHERE s.ticket_hash = ?",
            [](const SqliteStatement& s) {
                return SessionRecord{s.Int(0), s.Text(1), s.Int(2)};
            },
            ticketHash);
    });
}

Result<std::optional<PlayerRecord>> SqliteStore::FindPlayerById(const std::string& playerId) {
    return Read([&](SqliteConnection& c) {
        return QueryOne<PlayerRecord>(c, "SELECT id, player_id FROM players WHERE player_id = ?", ReadPlayer,
                                      playerId);
    });
}

// Lists only currencies for which the player has a row; a player without one gets an empty map and
// no error.
Result<std::map<std::string, std::int64_t>> SqliteStore::ReadBalances(PlayerKey player) {
    return Read([&](SqliteConnection& c) {
        return QueryMap<std::int64_t>(c, "SELECT currency, amount FROM balances WHERE player = ?",
                                      ReadSecondInt, player);
    });
}

// The inventory table keeps its hidden rowid, since its key is text and it is not declared WITHOUT
// ROWID. Sorting by it gives the items in the order they were added.
Result<std::vector<InventoryItem>> SqliteStore::ReadInventory(PlayerKey player) {
    return Read([&](SqliteConnection& c) {
        return QueryAll<InventoryItem>(
            c, "SELECT item_id, instance_id, catalog_version FROM inventory WHERE player = ? ORDER BY rowid",
            [](const SqliteStatement& s) {
                return InventoryItem{s.Text(0), s.Text(1), s.Text(2)};
            },
            player);
    });
}

Result<std::vector<LedgerEntry>> SqliteStore::ReadLedger(PlayerKey player) {
    return Read([&](SqliteConnection& c) {
        return QueryAll<LedgerEntry>(
            c,
            "SELECT id, player, currency, delta, balance_after, reason, request_id, created_at FROM ledger "
            "WHERE player = ? ORDER BY id",
            [](const SqliteStatement& s) {
                return LedgerEntry{s.Int(0), s.Int(1),  s.Text(2), s.Int(3),
                                   s.Int(4), s.Text(5), s.Text(6), s.Int(7)};
            },
            player);
    });
}

Result<std::vector<NotificationRecord>> SqliteStore::ReadNotifications(PlayerKey receiver) {
    return Read([&](SqliteConnection& c) {
        return QueryAll<NotificationRecord>(
            c,
            "SELECT id, receiver, sender, sender_name, title, body, created_at FROM notifications "
            "WHERE receiver = ? ORDER BY id",
            [](const SqliteStatement& s) {
                return NotificationRecord{s.Int(0),  s.Int(1),  s.Int(2), s.Text(3),
                                          s.Text(4), s.Text(5), s.Int(6)};
            },
            receiver);
    });
}

Result<std::optional<int>> SqliteStore::ReadAnalyticsAge(PlayerKey player) {
    return Read([&](SqliteConnection& c) {
        return QueryOne<int>(
            c, "SELECT age FROM analytics_profiles WHERE player = ?",
            [](const SqliteStatement& s) { return static_cast<int>(s.Int(0)); }, player);
    });
}

// Sorting with LIMIT 1 yields no row for a player without records, which becomes nothing.
// MAX(level) would yield a row holding NULL instead, and that would look like a found level.
Result<std::optional<int>> SqliteStore::ReadHighestLevel(PlayerKey player) {
    return Read([&](SqliteConnection& c) {
        return QueryOne<int>(
            c, "SELECT level FROM level_records WHERE player = ? ORDER BY level DESC LIMIT 1",
            [](const SqliteStatement& s) { return static_cast<int>(s.Int(0)); }, player);
    });
}

// Reads one page, oldest first, after the last id already seen. With ids 3, 5 and 9, afterId 3 and
// limit 1 give 5, and the next call with afterId 5 gives 9.
Result<std::vector<NotificationRecord>> SqliteStore::ReadInbox(PlayerKey receiver, std::int64_t afterId,
                                                               std::int64_t limit) {
    return Read([&](SqliteConnection& c) {
        return QueryAll<NotificationRecord>(
            c,
            "SELECT id, receiver, sender, sender_name, title, body, created_at FROM notifications "
            "WHERE receiver = ? AND id > ? ORDER BY id LIMIT ?",
            [](const SqliteStatement& s) {
                return NotificationRecord{s.Int(0),  s.Int(1),  s.Int(2), s.Text(3),
                                          s.Text(4), s.Text(5), s.Int(6)};
            },
            receiver, afterId, limit);
    });
}

// Hands out events one at a time instead of collecting them as QueryAll does, so memory use does
// not grow with the table. The visitor runs while the snapshot is open, and a slow one keeps it
// open longer. If a later step fails, the events before it have already been visited.
Status SqliteStore::ReadEvents(const std::function<void(const EventRecord&)>& visit) {
    return ReadSnapshot([&](SqliteConnection& c) -> Status {
        auto statement =
            c.Prepare("SELECT player, event_id, service, name, parameters, session, level, time, "
                      "received_at FROM events ORDER BY player, time, event_id");
        if (!statement) {
            return Fail(statement);
        }
        auto& s = *statement.Value();
        for (;;) {
            auto row = s.Step();
            if (!row) {
                return Fail(row);
            }
            if (!row.Value()) {
                return Platform::Success();
            }
            // The record is a temporary that ends with this call, so a visitor that needs it later
            // must copy it.
            visit(EventRecord{s.Int(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5),
                              static_cast<int>(s.Int(6)), s.Int(7), s.Int(8)});
        }
    });
}

Result<std::optional<std::vector<nlohmann::json>>>
SqliteStore::ReadCatalog(const std::string& catalogVersion) {
    // The existence check and the items are two statements; the snapshot keeps a seed swap from
    // falling between them, which could pair a known catalog with an emptied list.
    return ReadSnapshot([&](SqliteConnection& c) {
        return ListingItems(
            Exists(c, "SELECT 1 FROM catalogs WHERE catalog_version = ?", catalogVersion), [&] {
                return ReadItems(c,
                                 "SELECT item FROM catalog_items WHERE catalog_version = ? ORDER BY position",
                                 catalogVersion);
            });
    });
}

// A store is identified by catalog version and store id together, so the same store id under
// another version is a different listing. An unknown pair gives nothing, a store without items an
// empty vector.
Result<std::optional<std::vector<nlohmann::json>>> SqliteStore::ReadStore(const std::string& catalogVersion,
                                                                          const std::string& storeId) {
    return ReadSnapshot([&](SqliteConnection& c) {
        return ListingItems(Exists(c, "SELECT 1 FROM stores WHERE catalog_version = ? AND store_id = ?",
                                   catalogVersion, storeId),
                            [&] {
                                return ReadItems(c,
                                                 "SELECT item FROM store_items WHERE catalog_version = ? AND "
                                                 "store_id = ? ORDER BY position",
                                                 catalogVersion, storeId);
                            });
    });
}

Result<std::map<std::string, std::string>> SqliteStore::ReadReceiptKeys() {
    return Read([](SqliteConnection& c) {
        return QueryMap<std::string>(c, "SELECT store, public_key FROM receipt_keys",
                                     [](const SqliteStatement& s) { return s.Text(1); });
    });
}

Result<std::map<std::string, std::string>> SqliteStore::ReadTitleData() {
    return Read([](SqliteConnection& c) {
        return QueryMap<std::string>(c, "SELECT key, value FROM title_data",
                                     [](const SqliteStatement& s) { return s.Text(1); });
    });
}

// Selects a constant and not the body, so a large content file is not copied just to learn that it
// exists.
Result<bool> SqliteStore::ContentExists(const std::string& key) {
    return Read([&](SqliteConnection& c) { return Exists(c, "SELECT 1 FROM content WHERE key = ?", key); });
}

// A missing key gives nothing and no error, so the caller can tell it apart from a failed read.
Result<std::optional<std::string>> SqliteStore::ReadContent(const std::string& key) {
    return Read([&](SqliteConnection& c) {
        return QueryOne<std::string>(
            c, "SELECT body FROM content WHERE key = ?", [](const SqliteStatement& s) { return s.Text(0); },
            key);
    });
}

} // namespace Oozeway::Backend
