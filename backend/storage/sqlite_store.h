#pragma once

#include "backend/storage/sqlite_connection.h"
#include "backend/storage/store.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Oozeway::Backend {

struct SqliteOptions {
    std::string path; ///< database file; created with its schema when missing, migrated when older
    /// `synchronous=FULL` (the default): a commit is on disk before its callers are answered, so an
    /// acknowledged coin change survives a power cut. `false` gives NORMAL (in WAL mode): every commit
    /// stays atomic and the database consistent, but a power cut may undo the last commits.
    bool fullSync = true;
    int busyTimeoutMs = 10000; ///< how long a writer waits for another process's lock before failing
};

/// The SQLite store: WAL journal, pooled connections for reads, and one writer thread that owns the only
/// writing connection. Writes queue for that thread, which runs them in order, each inside its own
/// SAVEPOINT of a shared `BEGIN IMMEDIATE` transaction, and commits the whole batch at once (group
/// commit): a write is atomic on its own, and its caller hears of it only after the COMMIT. Writers of
/// this process thus never spin in SQLite's busy handler; other processes on the same file wait through
/// the busy time-out.
class SqliteStore final : public IStore {
public:
    /// Opens or creates the database and brings its schema up to date (`SqliteMigrations()`); a database
    /// written by a newer build is refused and left unchanged. Any thread.
    static Result<std::shared_ptr<SqliteStore>> Open(const SqliteOptions& options);
    /// Finishes the queued writes and stops the writer thread.
    ~SqliteStore() override;

    Status ReplaceSeed(const SeedData& seed) override;
    Status Ping() override;
    Result<bool> HasSeed() override;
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
    /// A caller's write in the queue. The writer sets the outcome and wakes that caller alone, under
    /// the write's own lock, so the caller cannot return (and take this object off its stack) before
    /// the writer is done with it.
    struct PendingWrite {
        const std::function<Status(SqliteConnection&)>* work;
        std::mutex mutex;
        std::condition_variable done;
        std::optional<Status> outcome; ///< under `mutex`
    };
    /// Queues the work for the writer thread and waits for its outcome (after the COMMIT).
    Status Transact(const std::function<Status(SqliteConnection&)>& work);
    void WriterLoop();
    /// Runs the batch's writes in one transaction and commits them. While fewer than `expected` have
    /// run, it takes in the writes queued meanwhile, and waits for them a little when there are none.
    std::vector<Status> RunBatch(std::vector<PendingWrite*>& batch, std::size_t expected);
    /// Moves queued writes into the batch; waits until `until` (set on the first wait) when there are
    /// none yet and the batch has fewer than `expected`. Whether any were added.
    bool Gather(std::vector<PendingWrite*>& batch, std::size_t expected,
                std::optional<std::chrono::steady_clock::time_point>& until);

    static constexpr std::size_t MAX_BATCH = 256;
    /// How long a batch waits for writers that are expected back (their last write has just been
    /// answered and their next one is on its way) before it commits without them.
    static constexpr std::chrono::microseconds GATHER_WAIT{1000};
    /// Runs `read` on a pooled connection, which goes back to the pool afterwards; a connection that
    /// cannot be had is the read's error. Any thread.
    template <class Work>
    auto Read(Work&& read) -> decltype(read(std::declval<SqliteConnection&>()));
    /// `Read` inside one read transaction, for reads of more than one statement: all of them see the
    /// database as one commit left it.
    template <class Work>
    auto ReadSnapshot(Work&& read) -> decltype(read(std::declval<SqliteConnection&>()));

    SqliteOptions options;
    std::mutex poolMutex;
    std::vector<std::unique_ptr<SqliteConnection>> idle;
    std::mutex queueMutex;
    std::condition_variable queueChanged;
    std::deque<PendingWrite*> queue;
    /// Callers inside `Transact`: queued, running or waiting for their commit.
    std::atomic<std::size_t> inFlight{0};
    bool stopping = false;
    std::thread writerThread;
    std::unique_ptr<SqliteConnection> writer; ///< the writer thread's own
};

} // namespace Oozeway::Backend
