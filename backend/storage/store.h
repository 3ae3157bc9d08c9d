#pragma once

#include "backend/storage/store_records.h"
#include "platform/core/result.h"

#include <functional>
#include <optional>

namespace Oozeway::Backend {

using Platform::Result;
using Platform::Status;

/// The writes of one transaction. Only valid inside `IStore::Write`; every call sees the transaction's
/// own earlier writes. A store failure makes the whole transaction roll back.
class IWriteTransaction {
public:
    virtual ~IWriteTransaction() = default;

    virtual Result<std::optional<PlayerRecord>> FindPlayerByDevice(const std::string& deviceHash) = 0;
    virtual Result<std::optional<PlayerRecord>> FindPlayerById(const std::string& playerId) = 0;
    virtual Result<PlayerRecord> CreatePlayer(const NewPlayer& player) = 0;

    virtual Status SaveSession(const std::string& ticketHash, PlayerKey player, std::int64_t expiresAt) = 0;
    /// Drops the player's sessions that expired before `now`, so the table does not grow without end.
    virtual Status DeleteExpiredSessions(PlayerKey player, std::int64_t now) = 0;
    /// Deletes up to `limit` sessions of any player that expired before `expiredBefore`; how many.
    virtual Result<std::int64_t> PurgeSessions(std::int64_t expiredBefore, std::int64_t limit) = 0;

    /// The stored balance, or nothing when the player has no row for that currency.
    virtual Result<std::optional<std::int64_t>> ReadBalance(PlayerKey player,
                                                            const std::string& currency) = 0;
    /// Applies the change and appends its ledger row; returns the balance after it. The database refuses
    /// a negative result, so a caller's mistake cannot leave one behind.
    virtual Result<std::int64_t> ApplyBalanceChange(const BalanceChange& change) = 0;

    virtual Status AddInventoryItem(PlayerKey player, const InventoryItem& item, std::int64_t now) = 0;

    virtual Result<std::optional<StoredReply>> FindReply(PlayerKey player,
                                                         const std::string& idempotencyKey) = 0;
    virtual Status SaveReply(PlayerKey player, const std::string& idempotencyKey, const StoredReply& reply,
                             std::int64_t now) = 0;
    /// Deletes up to `limit` stored replies given before `givenBefore`; how many.
    virtual Result<std::int64_t> PurgeReplies(std::int64_t givenBefore, std::int64_t limit) = 0;

    virtual Result<std::optional<LevelRecord>> ReadLevelRecord(PlayerKey player, int level) = 0;
    virtual Status SaveLevelRecord(PlayerKey player, int level, const LevelRecord& record) = 0;

    virtual Result<std::int64_t> AddNotification(const NotificationRecord& notification) = 0;
    virtual Status SavePushDevice(PlayerKey player, const std::string& token, bool confirmation,
                                  std::int64_t now) = 0;
};

/// Storage of the game service: player accounts, sessions, balances with their ledger, idempotent
/// replies and the seed. Implementations are thread-safe: the HTTP workers call them concurrently.
/// SQLite is the default implementation; a server database can implement the same interface.
class IStore {
public:
    virtual ~IStore() = default;

    /// Replaces catalogues, stores, title data, content and economy settings in one transaction.
    /// Player data is untouched.
    virtual Status ReplaceSeed(const SeedData& seed) = 0;
    /// Whether a seed was ever written.
    virtual Result<bool> HasSeed() = 0;
    virtual Result<EconomySettings> ReadEconomy() = 0;

    virtual Result<std::optional<SessionRecord>> FindSession(const std::string& ticketHash) = 0;
    virtual Result<std::optional<PlayerRecord>> FindPlayerById(const std::string& playerId) = 0;
    virtual Result<std::map<std::string, std::int64_t>> ReadBalances(PlayerKey player) = 0;
    virtual Result<std::vector<InventoryItem>> ReadInventory(PlayerKey player) = 0;
    virtual Result<std::vector<LedgerEntry>> ReadLedger(PlayerKey player) = 0;
    virtual Result<std::vector<NotificationRecord>> ReadNotifications(PlayerKey receiver) = 0;

    /// Items of a catalogue, or nothing when there is no catalogue of that version.
    virtual Result<std::optional<std::vector<nlohmann::json>>>
    ReadCatalog(const std::string& catalogVersion) = 0;
    virtual Result<std::optional<std::vector<nlohmann::json>>> ReadStore(const std::string& catalogVersion,
                                                                         const std::string& storeId) = 0;
    virtual Result<std::map<std::string, std::string>> ReadTitleData() = 0;
    virtual Result<bool> ContentExists(const std::string& key) = 0;
    virtual Result<std::optional<std::string>> ReadContent(const std::string& key) = 0;

    /// Runs `work` atomically and isolated from every other write: it sees no other write half done
    /// and its own changes all persist or none do. Commits when `work` succeeds, rolls back when `work`
    /// or the commit fails; an exception thrown by `work` rolls back and becomes an error. Returns after
    /// the commit. Writers wait for each other rather than fail; only a wait for another process longer
    /// than the store's busy time-out fails. `work` must not call `Write` itself.
    virtual Status Write(const std::function<Status(IWriteTransaction&)>& work) = 0;
};

} // namespace Oozeway::Backend
