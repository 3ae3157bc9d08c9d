#pragma once

#include "backend/storage/sqlite_connection.h"
#include "backend/storage/store.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Oozeway::Backend {

struct SqliteOptions {
    std::string path; ///< database file; created with its schema when missing
    /// `synchronous=FULL`: every commit is on disk before the reply. The default (NORMAL, in WAL mode)
    /// keeps every commit atomic and the database consistent, but a power cut may lose the last commits.
    bool fullSync = false;
    int busyTimeoutMs = 10000; ///< how long a writer waits for another process's lock before failing
};

/// The SQLite store: WAL journal, one pooled connection per concurrent caller, every write in one
/// `BEGIN IMMEDIATE` transaction. Writers of this process are serialised before they reach SQLite so
/// they never spin in its busy handler; other processes on the same file wait through the busy time-out.
class SqliteStore final : public IStore {
public:
    /// Opens or creates the database and its schema. Any thread.
    static Result<std::shared_ptr<SqliteStore>> Open(const SqliteOptions& options);

    Status ReplaceSeed(const SeedData& seed) override;
    Result<bool> HasSeed() override;
    Result<EconomySettings> ReadEconomy() override;

    Result<std::optional<SessionRecord>> FindSession(const std::string& ticketHash) override;
    Result<std::optional<PlayerRecord>> FindPlayerById(const std::string& playerId) override;
    Result<std::map<std::string, std::int64_t>> ReadBalances(PlayerKey player) override;
    Result<std::vector<InventoryItem>> ReadInventory(PlayerKey player) override;
    Result<std::vector<LedgerEntry>> ReadLedger(PlayerKey player) override;
    Result<std::vector<NotificationRecord>> ReadNotifications(PlayerKey receiver) override;

    Result<std::optional<std::vector<nlohmann::json>>>
    ReadCatalog(const std::string& catalogVersion) override;
    Result<std::optional<std::vector<nlohmann::json>>> ReadStore(const std::string& catalogVersion,
                                                                 const std::string& storeId) override;
    Result<std::map<std::string, std::string>> ReadTitleData() override;
    Result<bool> ContentExists(const std::string& key) override;
    Result<std::optional<std::string>> ReadContent(const std::string& key) override;

    Status Write(const std::function<Status(IWriteTransaction&)>& work) override;

private:
    /// Returns the connection to the pool when it goes away.
    class Lease {
    public:
        Lease(SqliteStore& store, std::unique_ptr<SqliteConnection> connection)
            : store(store), connection(std::move(connection)) {}
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        SqliteConnection& operator*() { return *connection; }
        SqliteConnection* operator->() { return connection.get(); }

    private:
        SqliteStore& store;
        std::unique_ptr<SqliteConnection> connection;
    };

    explicit SqliteStore(const SqliteOptions& options) : options(options) {}
    Result<std::unique_ptr<Lease>> Acquire();
    /// One exclusive write transaction on a pooled connection.
    Status Transact(const std::function<Status(SqliteConnection&)>& work);
    Result<std::vector<nlohmann::json>> ReadItems(SqliteConnection& connection, const char* sql,
                                                  const std::string& first, const std::string* second);

    SqliteOptions options;
    std::mutex poolMutex;
    std::vector<std::unique_ptr<SqliteConnection>> idle;
    std::mutex writeMutex;
};

} // namespace Oozeway::Backend
