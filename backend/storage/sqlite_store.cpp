#include "backend/storage/sqlite_store.h"

#include "backend/storage/sqlite_migrations.h"

#include <fmt/format.h>

namespace Oozeway::Backend {

using Platform::Error;

namespace {

template <class T>
Error Fail(const Result<T>& result) {
    return Error{result.ErrorMessage()};
}

/// Runs a statement that yields at most one row and maps it; nothing when there is no row.
template <class T, class Map, class... Args>
Result<std::optional<T>> QueryOne(SqliteConnection& connection, const char* sql, Map map,
                                  const Args&... args) {
    auto statement = connection.Prepare(sql);
    if (!statement) {
        return Fail(statement);
    }
    auto& s = *statement.Value();
    s.BindAll(args...);
    auto row = s.Step();
    if (!row) {
        return Fail(row);
    }
    if (!row.Value()) {
        return std::optional<T>();
    }
    return std::optional<T>(map(s));
}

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

template <class... Args>
Status Exec(SqliteConnection& connection, const char* sql, const Args&... args) {
    auto statement = connection.Prepare(sql);
    if (!statement) {
        return Fail(statement);
    }
    statement.Value()->BindAll(args...);
    return statement.Value()->Run();
}

PlayerRecord ReadPlayer(const SqliteStatement& s) {
    return PlayerRecord{s.Int(0), s.Text(1)};
}

class SqliteWriteTransaction final : public IWriteTransaction {
public:
    explicit SqliteWriteTransaction(SqliteConnection& connection) : c(connection) {}

    Result<std::optional<PlayerRecord>> FindPlayerByDevice(const std::string& deviceHash) override {
        return QueryOne<PlayerRecord>(c, "SELECT id, player_id FROM players WHERE device_hash = ?",
                                      ReadPlayer, deviceHash);
    }

    Result<std::optional<PlayerRecord>> FindPlayerById(const std::string& playerId) override {
        return QueryOne<PlayerRecord>(c, "SELECT id, player_id FROM players WHERE player_id = ?", ReadPlayer,
                                      playerId);
    }

    Result<PlayerRecord> CreatePlayer(const NewPlayer& player) override {
        auto row = QueryOne<PlayerRecord>(
            c,
            "INSERT INTO players (player_id, device_hash, os, device_model, created_at) "
            "VALUES (?, ?, ?, ?, ?) RETURNING id, player_id",
            ReadPlayer, player.playerId, player.deviceHash, player.os, player.deviceModel, player.createdAt);
        if (!row) {
            return Fail(row);
        }
        if (!row.Value()) {
            return Error{"SQLite INSERT INTO players returned no row"};
        }
        return *row.Value();
    }

    Status SaveSession(const std::string& ticketHash, PlayerKey player, std::int64_t expiresAt) override {
        return Exec(c, "INSERT INTO sessions (ticket_hash, player, expires_at) VALUES (?, ?, ?)", ticketHash,
                    player, expiresAt);
    }

    Status DeleteExpiredSessions(PlayerKey player, std::int64_t now) override {
        return Exec(c, "DELETE FROM sessions WHERE player = ? AND expires_at <= ?", player, now);
    }

    Result<std::optional<std::int64_t>> ReadBalance(PlayerKey player, const std::string& currency) override {
        return QueryOne<std::int64_t>(
            c, "SELECT amount FROM balances WHERE player = ? AND currency = ?",
            [](const SqliteStatement& s) { return s.Int(0); }, player, currency);
    }

    Result<std::int64_t> ApplyBalanceChange(const BalanceChange& change) override {
        auto amount = [](const SqliteStatement& s) { return s.Int(0); };
        // Not an upsert: SQLite checks the inserted row's CHECK before resolving the conflict, so a
        // negative delta would be refused even when the row exists.
        auto after = QueryOne<std::int64_t>(
            c, "UPDATE balances SET amount = amount + ? WHERE player = ? AND currency = ? RETURNING amount",
            amount, change.delta, change.player, change.currency);
        if (!after) {
            return Fail(after);
        }
        if (!after.Value()) {
            after = QueryOne<std::int64_t>(
                c, "INSERT INTO balances (player, currency, amount) VALUES (?, ?, ?) RETURNING amount",
                amount, change.player, change.currency, change.delta);
            if (!after) {
                return Fail(after);
            }
            if (!after.Value()) {
                return Error{"SQLite balance insert returned no row"};
            }
        }
        auto logged = Exec(c,
                           "INSERT INTO ledger (player, currency, delta, balance_after, reason, request_id, "
                           "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                           change.player, change.currency, change.delta, *after.Value(), change.reason,
                           change.requestId, change.createdAt);
        if (!logged) {
            return Fail(logged);
        }
        return *after.Value();
    }

    Status AddInventoryItem(PlayerKey player, const InventoryItem& item, std::int64_t now) override {
        return Exec(c,
                    "INSERT INTO inventory (instance_id, player, catalog_version, item_id, acquired_at) "
                    "VALUES (?, ?, ?, ?, ?)",
                    item.instanceId, player, item.catalogVersion, item.itemId, now);
    }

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

    Status SaveReply(PlayerKey player, const std::string& idempotencyKey, const StoredReply& reply,
                     std::int64_t now) override {
        return Exec(c,
                    "INSERT INTO idempotent_replies (player, idempotency_key, request_hash, status, body, "
                    "created_at) VALUES (?, ?, ?, ?, ?, ?)",
                    player, idempotencyKey, reply.requestHash, reply.status, reply.body, now);
    }

    Result<std::optional<LevelRecord>> ReadLevelRecord(PlayerKey player, int level) override {
        return QueryOne<LevelRecord>(
            c, "SELECT best_stars, completions FROM level_records WHERE player = ? AND level = ?",
            [](const SqliteStatement& s) {
                return LevelRecord{static_cast<int>(s.Int(0)), static_cast<int>(s.Int(1))};
            },
            player, level);
    }

    Status SaveLevelRecord(PlayerKey player, int level, const LevelRecord& record) override {
        return Exec(c,
                    "INSERT INTO level_records (player, level, best_stars, completions) VALUES (?, ?, ?, ?) "
                    "ON CONFLICT (player, level) DO UPDATE SET best_stars = excluded.best_stars, "
                    "completions = excluded.completions",
                    player, level, record.bestStars, record.completions);
    }

    Result<std::int64_t> AddNotification(const NotificationRecord& n) override {
        auto id = QueryOne<std::int64_t>(
            c,
            "INSERT INTO notifications (receiver, sender, sender_name, title, body, created_at) "
            "VALUES (?, ?, ?, ?, ?, ?) RETURNING id",
            [](const SqliteStatement& s) { return s.Int(0); }, n.receiver, n.sender, n.senderName, n.title,
            n.body, n.createdAt);
        if (!id) {
            return Fail(id);
        }
        if (!id.Value()) {
            return Error{"SQLite INSERT INTO notifications returned no row"};
        }
        return *id.Value();
    }

    Status SavePushDevice(PlayerKey player, const std::string& token, bool confirmation,
                          std::int64_t now) override {
        return Exec(c,
                    "INSERT INTO push_devices (player, token, confirmation, updated_at) VALUES (?, ?, ?, ?) "
                    "ON CONFLICT (player, token) DO UPDATE SET confirmation = excluded.confirmation, "
                    "updated_at = excluded.updated_at",
                    player, token, confirmation, now);
    }

private:
    SqliteConnection& c;
};

} // namespace

SqliteStore::Lease::~Lease() {
    std::lock_guard lock(store.poolMutex);
    store.idle.push_back(std::move(connection));
}

Result<std::shared_ptr<SqliteStore>> SqliteStore::Open(const SqliteOptions& options) {
    std::shared_ptr<SqliteStore> store(new SqliteStore(options));
    auto lease = store->Acquire();
    if (!lease) {
        return Fail(lease);
    }
    auto migrated = (*lease.Value())->Migrate(SqliteMigrations());
    if (!migrated) {
        return Fail(migrated);
    }
    return store;
}

Result<std::unique_ptr<SqliteStore::Lease>> SqliteStore::Acquire() {
    {
        std::lock_guard lock(poolMutex);
        if (!idle.empty()) {
            auto connection = std::move(idle.back());
            idle.pop_back();
            return std::make_unique<Lease>(*this, std::move(connection));
        }
    }
    auto opened = SqliteConnection::Open({options.path, options.fullSync, options.busyTimeoutMs});
    if (!opened) {
        return Fail(opened);
    }
    return std::make_unique<Lease>(*this, std::move(opened.Value()));
}

SqliteStore::~SqliteStore() {
    {
        std::lock_guard lock(queueMutex);
        stopping = true;
    }
    queueChanged.notify_all();
    if (writerThread.joinable()) {
        writerThread.join();
    }
}

Status SqliteStore::Transact(const std::function<Status(SqliteConnection&)>& work) {
    PendingWrite pending{&work, std::nullopt};
    {
        std::lock_guard lock(queueMutex);
        if (!writerThread.joinable()) {
            writerThread = std::thread([this] { WriterLoop(); });
        }
        queue.push_back(&pending);
    }
    queueChanged.notify_one();
    std::unique_lock lock(queueMutex);
    finished.wait(lock, [&] { return pending.outcome.has_value(); });
    return *pending.outcome;
}

void SqliteStore::WriterLoop() {
    for (;;) {
        std::vector<PendingWrite*> batch;
        {
            std::unique_lock lock(queueMutex);
            queueChanged.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty()) {
                return;
            }
            while (!queue.empty() && batch.size() < MAX_BATCH) {
                batch.push_back(queue.front());
                queue.pop_front();
            }
        }
        auto outcomes = RunBatch(batch);
        {
            std::lock_guard lock(queueMutex);
            for (std::size_t i = 0; i < batch.size(); ++i) {
                batch[i]->outcome = std::move(outcomes[i]);
            }
        }
        finished.notify_all();
    }
}

std::vector<Status> SqliteStore::RunBatch(const std::vector<PendingWrite*>& batch) {
    std::vector<Status> outcomes(batch.size(), Platform::Success());
    auto failAll = [&](std::size_t from, const std::string& message) {
        for (std::size_t i = from; i < outcomes.size(); ++i) {
            outcomes[i] = Error{message};
        }
        return outcomes;
    };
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
        return c.Execute("BEGIN IMMEDIATE");
    };
    if (auto begun = begin(0); !begun) {
        return failAll(0, begun.ErrorMessage());
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (auto saved = c.Execute("SAVEPOINT job"); !saved) {
            outcomes[i] = saved;
            continue;
        }
        Status outcome = Platform::Success();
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
            outcomes[i] = outcome ? Status(Error{"SQLite ended the transaction unexpectedly"}) : outcome;
            if (auto begun = begin(i + 1); !begun) {
                return failAll(i + 1, begun.ErrorMessage());
            }
            continue;
        }
        if (outcome) {
            outcome = c.Execute("RELEASE job");
        }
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
            if (outcomes[i]) {
                outcomes[i] = committed;
            }
        }
    }
    return outcomes;
}

Status SqliteStore::Write(const std::function<Status(IWriteTransaction&)>& work) {
    return Transact([&](SqliteConnection& connection) {
        SqliteWriteTransaction transaction(connection);
        return work(transaction);
    });
}

Status SqliteStore::ReplaceSeed(const SeedData& seed) {
    return Transact([&](SqliteConnection& c) -> Status {
        for (const char* table :
             {"DELETE FROM catalogs", "DELETE FROM catalog_items", "DELETE FROM stores",
              "DELETE FROM store_items", "DELETE FROM title_data", "DELETE FROM currencies",
              "DELETE FROM initial_inventory", "DELETE FROM content"}) {
            if (auto done = c.Execute(table); !done) {
                return done;
            }
        }
        for (const auto& catalog : seed.catalogs) {
            if (auto done =
                    Exec(c, "INSERT INTO catalogs (catalog_version) VALUES (?)", catalog.catalogVersion);
                !done) {
                return done;
            }
            for (std::size_t i = 0; i < catalog.items.size(); ++i) {
                auto done =
                    Exec(c, "INSERT INTO catalog_items (catalog_version, position, item) VALUES (?, ?, ?)",
                         catalog.catalogVersion, static_cast<std::int64_t>(i), catalog.items[i].dump());
                if (!done) {
                    return done;
                }
            }
        }
        for (const auto& store : seed.stores) {
            if (auto done = Exec(c, "INSERT INTO stores (catalog_version, store_id) VALUES (?, ?)",
                                 store.catalogVersion, store.storeId);
                !done) {
                return done;
            }
            for (std::size_t i = 0; i < store.items.size(); ++i) {
                auto done = Exec(c,
                                 "INSERT INTO store_items (catalog_version, store_id, position, item) "
                                 "VALUES (?, ?, ?, ?)",
                                 store.catalogVersion, store.storeId, static_cast<std::int64_t>(i),
                                 store.items[i].dump());
                if (!done) {
                    return done;
                }
            }
        }
        for (const auto& [key, value] : seed.titleData) {
            if (auto done = Exec(c, "INSERT INTO title_data (key, value) VALUES (?, ?)", key, value); !done) {
                return done;
            }
        }
        for (const auto& [code, initial] : seed.economy.initialBalances) {
            if (auto done =
                    Exec(c, "INSERT INTO currencies (code, initial_balance) VALUES (?, ?)", code, initial);
                !done) {
                return done;
            }
        }
        for (std::size_t i = 0; i < seed.economy.initialInventory.size(); ++i) {
            const auto& grant = seed.economy.initialInventory[i];
            auto done =
                Exec(c, "INSERT INTO initial_inventory (position, catalog_version, item_id) VALUES (?, ?, ?)",
                     static_cast<std::int64_t>(i), grant.catalogVersion, grant.itemId);
            if (!done) {
                return done;
            }
        }
        for (const auto& [key, body] : seed.content) {
            auto statement = c.Prepare("INSERT INTO content (key, body) VALUES (?, ?)");
            if (!statement) {
                return Fail(statement);
            }
            statement.Value()->Bind(1, std::string_view(key)).BindBlob(2, body);
            if (auto done = statement.Value()->Run(); !done) {
                return done;
            }
        }
        return Exec(c, "INSERT INTO seed_info (id, loaded_at) VALUES (1, strftime('%s', 'now')) "
                       "ON CONFLICT (id) DO UPDATE SET loaded_at = excluded.loaded_at");
    });
}

Result<bool> SqliteStore::HasSeed() {
    auto lease = Acquire();
    if (!lease) {
        return Fail(lease);
    }
    auto row = QueryOne<bool>(**lease.Value(), "SELECT 1 FROM seed_info WHERE id = 1",
                              [](const SqliteStatement&) { return true; });
    if (!row) {
        return Fail(row);
    }
    return row.Value().has_value();
}

Result<EconomySettings> SqliteStore::ReadEconomy() {
    auto lease = Acquire();
    if (!lease) {
        return Fail(lease);
    }
    auto& c = **lease.Value();
    using Currency = std::pair<std::string, std::int64_t>;
    auto currencies = QueryAll<Currency>(c, "SELECT code, initial_balance FROM currencies ORDER BY code",
                                         [](const SqliteStatement& s) {
                                             return Currency{s.Text(0), s.Int(1)};
                                         });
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
    EconomySettings economy;
    economy.initialBalances.insert(currencies.Value().begin(), currencies.Value().end());
    economy.initialInventory = std::move(grants.Value());
    return economy;
}

Result<std::optional<SessionRecord>> SqliteStore::FindSession(const std::string& ticketHash) {
    auto lease = Acquire();
    if (!lease) {
        return Fail(lease);
    }
    return QueryOne<SessionRecord>(
        **lease.Value(),
        "SELECT s.player, p.player_id, s.expires_at FROM sessions s JOIN players p ON p.id = s.player "
        "WHERE s.ticket_hash = ?",
        [](const SqliteStatement& s) {
            return SessionRecord{s.Int(0), s.Text(1), s.Int(2)};
        },
        ticketHash);
}

Result<std::optional<PlayerRecord>> SqliteStore::FindPlayerById(const std::string& playerId) {
    auto lease = Acquire();
    if (!lease) {
        return Fail(lease);
    }
    return QueryOne<PlayerRecord>(**lease.Value(), "SELECT id, player_id FROM players WHERE player_id = ?",
                                  ReadPlayer, playerId);
}

Result<std::map<std::string, std::int64_t>> SqliteStore::ReadBalances(PlayerKey player) {
    auto lease = Acquire();
    if (!lease) {
        return Fail(lease);
    }
    using Balance = std::pair<std::string, std::int64_t>;
    auto rows = QueryAll<Balance>(
        **lease.Value(), "SELECT currency, amount FROM balances WHERE player = ?",
        [](const SqliteStatement& s) {
            return Balance{s.Text(0), s.Int(1)};
        },
        player);
    if (!rows) {
        return Fail(rows);
    }
    return std::map<std::string, std::int64_t>(rows.Value().begin(), rows.Value().end());
}

Result<std::vector<InventoryItem>> SqliteStore::ReadInventory(PlayerKey player) {
    auto lease = Acquire();
    if (!lease) {
        return Fail(lease);
    }
    return QueryAll<InventoryItem>(
        **lease.Value(),
        "SELECT item_id, instance_id, catalog_version FROM inventory WHERE player = ? ORDER BY rowid",
        [](const SqliteStatement& s) {
            return InventoryItem{s.Text(0), s.Text(1), s.Text(2)};
        },
        player);
}

Result<std::vector<LedgerEntry>> SqliteStore::ReadLedger(PlayerKey player) {
    auto lease = Acquire();
    if (!lease) {
        return Fail(lease);
    }
    return QueryAll<LedgerEntry>(
        **lease.Value(),
        "SELECT id, player, currency, delta, balance_after, reason, request_id, created_at FROM ledger "
        "WHERE player = ? ORDER BY id",
        [](const SqliteStatement& s) {
            return LedgerEntry{s.Int(0), s.Int(1),  s.Text(2), s.Int(3),
                               s.Int(4), s.Text(5), s.Text(6), s.Int(7)};
        },
        player);
}

Result<std::vector<NotificationRecord>> SqliteStore::ReadNotifications(PlayerKey receiver) {
    auto lease = Acquire();
    if (!lease) {
        return Fail(lease);
    }
    return QueryAll<NotificationRecord>(
        **lease.Value(),
        "SELECT id, receiver, sender, sender_name, title, body, created_at FROM notifications "
        "WHERE receiver = ? ORDER BY id",
        [](const SqliteStatement& s) {
            return NotificationRecord{s.Int(0),  s.Int(1),  s.Int(2), s.Text(3),
                                      s.Text(4), s.Text(5), s.Int(6)};
        },
        receiver);
}

Result<std::optional<std::vector<nlohmann::json>>>
SqliteStore::ReadCatalog(const std::string& catalogVersion) {
    auto lease = Acquire();
    if (!lease) {
        return Fail(lease);
    }
    auto& c = **lease.Value();
    auto known = QueryOne<bool>(
        c, "SELECT 1 FROM catalogs WHERE catalog_version = ?", [](const SqliteStatement&) { return true; },
        catalogVersion);
    if (!known) {
        return Fail(known);
    }
    if (!known.Value()) {
        return std::optional<std::vector<nlohmann::json>>();
    }
    auto items = ReadItems(c, "SELECT item FROM catalog_items WHERE catalog_version = ? ORDER BY position",
                           catalogVersion, nullptr);
    if (!items) {
        return Fail(items);
    }
    return std::optional(std::move(items.Value()));
}

Result<std::optional<std::vector<nlohmann::json>>> SqliteStore::ReadStore(const std::string& catalogVersion,
                                                                          const std::string& storeId) {
    auto lease = Acquire();
    if (!lease) {
        return Fail(lease);
    }
    auto& c = **lease.Value();
    auto known = QueryOne<bool>(
        c, "SELECT 1 FROM stores WHERE catalog_version = ? AND store_id = ?",
        [](const SqliteStatement&) { return true; }, catalogVersion, storeId);
    if (!known) {
        return Fail(known);
    }
    if (!known.Value()) {
        return std::optional<std::vector<nlohmann::json>>();
    }
    auto items = ReadItems(
        c, "SELECT item FROM store_items WHERE catalog_version = ? AND store_id = ? ORDER BY position",
        catalogVersion, &storeId);
    if (!items) {
        return Fail(items);
    }
    return std::optional(std::move(items.Value()));
}

Result<std::vector<nlohmann::json>> SqliteStore::ReadItems(SqliteConnection& connection, const char* sql,
                                                           const std::string& first,
                                                           const std::string* second) {
    auto statement = connection.Prepare(sql);
    if (!statement) {
        return Fail(statement);
    }
    auto& s = *statement.Value();
    s.Bind(1, std::string_view(first));
    if (second != nullptr) {
        s.Bind(2, std::string_view(*second));
    }
    std::vector<nlohmann::json> items;
    for (;;) {
        auto row = s.Step();
        if (!row) {
            return Fail(row);
        }
        if (!row.Value()) {
            return items;
        }
        auto item = nlohmann::json::parse(s.Text(0), nullptr, false);
        if (item.is_discarded()) {
            return Error{"A stored seed item is not valid JSON"};
        }
        items.push_back(std::move(item));
    }
}

Result<std::map<std::string, std::string>> SqliteStore::ReadTitleData() {
    auto lease = Acquire();
    if (!lease) {
        return Fail(lease);
    }
    using Entry = std::pair<std::string, std::string>;
    auto rows =
        QueryAll<Entry>(**lease.Value(), "SELECT key, value FROM title_data", [](const SqliteStatement& s) {
            return Entry{s.Text(0), s.Text(1)};
        });
    if (!rows) {
        return Fail(rows);
    }
    return std::map<std::string, std::string>(rows.Value().begin(), rows.Value().end());
}

Result<bool> SqliteStore::ContentExists(const std::string& key) {
    auto lease = Acquire();
    if (!lease) {
        return Fail(lease);
    }
    auto row = QueryOne<bool>(
        **lease.Value(), "SELECT 1 FROM content WHERE key = ?", [](const SqliteStatement&) { return true; },
        key);
    if (!row) {
        return Fail(row);
    }
    return row.Value().has_value();
}

Result<std::optional<std::string>> SqliteStore::ReadContent(const std::string& key) {
    auto lease = Acquire();
    if (!lease) {
        return Fail(lease);
    }
    return QueryOne<std::string>(
        **lease.Value(), "SELECT body FROM content WHERE key = ?",
        [](const SqliteStatement& s) { return s.Text(0); }, key);
}

} // namespace Oozeway::Backend
