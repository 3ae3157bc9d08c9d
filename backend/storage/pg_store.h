#pragma once

#include "backend/storage/pg_connection.h"
#include "backend/storage/store.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Oozeway::Backend {

struct PgOptions {
    /// A libpq URI or key=value string. Several hosts with `target_session_attrs=read-write` make the
    /// pool find the primary again after a standby was promoted.
    std::string connectionString;
    /// Connections at most (opened when needed); a caller waits for one when all are in use. As many as
    /// a node has HTTP workers, so that none waits for a connection.
    std::size_t poolSize = 32;
    /// Runs of one unit of work (or read) at most, the first included, before a conflict or a lost
    /// connection is reported as the storage's failure. Between runs it waits 2 ms, doubling up to 250.
    int maxAttempts = 10;
};

/// The store in PostgreSQL, for several identical service nodes over one database. Every write is one
/// READ COMMITTED transaction on a pooled connection; writers of one player serialise on that player's
/// row (`IWriteTransaction::LockPlayer`), writers of different players run in parallel. A unit of work
/// that meets a serialization failure, a deadlock, a unique-key race or a connection lost before its
/// commit is rolled back and run again from the start (see `IStore::Write`); a commit whose outcome is
/// unknown (the connection died during it) is reported as a failure and never run again, so that work
/// without an idempotency key is not applied twice. Thread-safe.
class PgStore final : public IStore {
public:
    /// Connects and brings the schema up to date (`PgMigrations()`); nodes starting together migrate once.
    static Result<std::shared_ptr<PgStore>> Open(const PgOptions& options);
    ~PgStore() override;

    Status ReplaceSeed(const SeedData& seed) override;
    Result<bool> HasSeed() override;
    /// Read again whenever the seed's generation changed since the last read, also when another node
    /// replaced it.
    Result<EconomySettings> ReadEconomy() override;

    Result<std::optional<SessionRecord>> FindSession(const std::string& ticketHash) override;
    Result<std::optional<PlayerRecord>> FindPlayerById(const std::string& playerId) override;
    Result<std::map<std::string, std::int64_t>> ReadBalances(PlayerKey player) override;
    Result<std::vector<InventoryItem>> ReadInventory(PlayerKey player) override;
    Result<std::vector<LedgerEntry>> ReadLedger(PlayerKey player) override;
    Result<std::vector<NotificationRecord>> ReadNotifications(PlayerKey receiver) override;
    Result<std::vector<NotificationRecord>> ReadInbox(PlayerKey receiver, std::int64_t afterId,
                                                      std::int64_t limit) override;
    Result<std::optional<int>> ReadAnalyticsAge(PlayerKey player) override;
    Result<std::optional<int>> ReadHighestLevel(PlayerKey player) override;
    Status ReadEvents(const std::function<void(const EventRecord&)>& visit) override;

    Result<std::optional<std::vector<nlohmann::json>>>
    ReadCatalog(const std::string& catalogVersion) override;
    Result<std::optional<std::vector<nlohmann::json>>> ReadStore(const std::string& catalogVersion,
                                                                 const std::string& storeId) override;
    Result<std::map<std::string, std::string>> ReadTitleData() override;
    Result<std::map<std::string, std::string>> ReadReceiptKeys() override;
    Result<bool> ContentExists(const std::string& key) override;
    Result<std::optional<std::string>> ReadContent(const std::string& key) override;

    Status Write(const std::function<Status(IWriteTransaction&)>& work) override;

    /// One try, no retry: a health check wants the state of now.
    Status Ping() override;

private:
    explicit PgStore(const PgOptions& options) : options(options) {}

    /// A pooled connection; back to the pool when it goes, unless it was found broken.
    class Lease {
    public:
        Lease(PgStore& store, std::unique_ptr<PgConnection> connection)
            : store(store), connection(std::move(connection)) {}
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        PgConnection& operator*() { return *connection; }
        void Discard() { broken = true; }

    private:
        PgStore& store;
        std::unique_ptr<PgConnection> connection;
        bool broken = false;
    };

    /// An idle connection, a new one while the pool is not full, or the next one given back. Throws
    /// `pqxx::broken_connection` when a new one cannot be made.
    std::unique_ptr<Lease> Acquire();
    /// Runs `unit(connection)` up to `attempts` times, again after a conflict or a lost connection (see
    /// above). `retryUniqueRace`: a unique violation is a race another writer won, so the unit runs
    /// again and finds the winner's row (writes); for reads it is a failure.
    template <class Unit>
    auto Attempt(const char* what, bool retryUniqueRace, int attempts, Unit&& unit);
    /// `read(connection, tx)` with the store's retries: one statement in its own implicit transaction, or
    /// (`ReadSnapshot`) several in one REPEATABLE READ transaction, all of them seeing one commit.
    template <class Work>
    auto Read(const char* what, Work&& read);
    template <class Work>
    auto ReadSnapshot(const char* what, Work&& read);

    PgOptions options;
    std::mutex poolMutex;
    std::condition_variable poolChanged;
    std::vector<std::unique_ptr<PgConnection>> idle;
    std::size_t open = 0; ///< connections made and not discarded, idle or leased; under `poolMutex`

    std::mutex economyMutex;
    std::optional<std::int64_t> economyGeneration; ///< of `economy`; under `economyMutex`
    EconomySettings economy;
};

} // namespace Oozeway::Backend
