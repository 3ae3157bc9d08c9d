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

    /// Makes every other transaction that locks the same player wait until this one ends. Money, reward
    /// and level-record work calls it first, so that its reads of the player's reply, balance and records
    /// cannot be overtaken by a concurrent writer on another node.
    virtual Status LockPlayer(PlayerKey player) = 0;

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
    /// Applies the change as ApplyBalanceChange does when the balance after it stays within [min, max],
    /// and changes nothing otherwise. Callers hold the player's lock, so the balance cannot move between
    /// the check and the change. This form reads and then applies; a store may do both in one statement.
    virtual Result<BoundedChange> ApplyBalanceChangeWithin(const BalanceChange& change, std::int64_t min,
                                                           std::int64_t max);

    virtual Status AddInventoryItem(PlayerKey player, const InventoryItem& item, std::int64_t now) = 0;

    virtual Result<std::optional<StoredReply>> FindReply(PlayerKey player,
                                                         const std::string& idempotencyKey) = 0;
    virtual Status SaveReply(PlayerKey player, const std::string& idempotencyKey, const StoredReply& reply,
                             std::int64_t now) = 0;
    /// Deletes up to `limit` stored replies given before `givenBefore`; how many.
    virtual Result<std::int64_t> PurgeReplies(std::int64_t givenBefore, std::int64_t limit) = 0;

    /// Whether the ledger holds the player's change of `delta` in `currency` made by a subtract under the
    /// idempotency key `requestId`: a purchase the backend confirmed.
    virtual Result<bool> HasSubtract(PlayerKey player, const std::string& currency, std::int64_t delta,
                                     const std::string& requestId) = 0;
    /// Whether a won level's reward has already counted the continue bought under `requestId`.
    virtual Result<bool> ContinueClaimed(PlayerKey player, const std::string& requestId) = 0;
    /// Records that the reward of a win of `level` counted that continue; fails when one already did.
    virtual Status ClaimContinue(PlayerKey player, const std::string& requestId, int level,
                                 std::int64_t now) = 0;

    virtual Result<std::optional<LevelRecord>> ReadLevelRecord(PlayerKey player, int level) = 0;
    virtual Status SaveLevelRecord(PlayerKey player, int level, const LevelRecord& record) = 0;

    /// The order as first validated, or nothing when the store's order id was never credited.
    virtual Result<std::optional<PurchaseRecord>> FindPurchase(const std::string& store,
                                                               const std::string& orderId) = 0;
    /// Records a credited order; a second record of the same store and order id fails.
    virtual Status SavePurchase(const PurchaseRecord& purchase) = 0;

    virtual Result<std::int64_t> AddNotification(const NotificationRecord& notification) = 0;
    /// Records a redeemed rewarded video; false (and nothing written) when its transaction id was
    /// recorded before, by any player.
    virtual Result<bool> ClaimAdReward(const AdRewardClaim& claim) = 0;
    virtual Status SavePushDevice(PlayerKey player, const std::string& token, bool confirmation,
                                  std::int64_t now) = 0;

    /// Stores the event unless the player already sent one with its id; whether it was new.
    virtual Result<bool> SaveEvent(const EventRecord& event) = 0;
    /// Sets the age attribute of the player's analytics profile.
    virtual Status SaveAnalyticsAge(PlayerKey player, int age, std::int64_t now) = 0;
};

/// Storage of the game service: player accounts, sessions, balances with their ledger, idempotent
/// replies and the seed. Implementations are thread-safe: the HTTP workers call them concurrently.
/// SQLite is the default implementation; `PgStore` keeps the same data in PostgreSQL for several nodes.
class IStore {
public:
    virtual ~IStore() = default;

    /// Replaces catalogues, stores, title data, content and economy settings in one transaction.
    /// Player data is untouched.
    virtual Status ReplaceSeed(const SeedData& seed) = 0;
    /// Whether the store answers now, on a database that takes writes (`GET /health`, for load balancers).
    virtual Status Ping() = 0;
    /// Whether a seed was ever written.
    virtual Result<bool> HasSeed() = 0;
    virtual Result<EconomySettings> ReadEconomy() = 0;

    virtual Result<std::optional<SessionRecord>> FindSession(const std::string& ticketHash) = 0;
    virtual Result<std::optional<PlayerRecord>> FindPlayerById(const std::string& playerId) = 0;
    virtual Result<std::map<std::string, std::int64_t>> ReadBalances(PlayerKey player) = 0;
    virtual Result<std::vector<InventoryItem>> ReadInventory(PlayerKey player) = 0;
    virtual Result<std::vector<LedgerEntry>> ReadLedger(PlayerKey player) = 0;
    virtual Result<std::vector<NotificationRecord>> ReadNotifications(PlayerKey receiver) = 0;
    /// The receiver's notifications with an id above `afterId`, oldest first, at most `limit`.
    virtual Result<std::vector<NotificationRecord>> ReadInbox(PlayerKey receiver, std::int64_t afterId,
                                                              std::int64_t limit) = 0;
    /// Every stored event, by player and then by time, handed one at a time (for the report).
    /// The age attribute of the player's analytics profile; nothing when it was never set.
    virtual Result<std::optional<int>> ReadAnalyticsAge(PlayerKey player) = 0;
    /// The highest level the player has a record of (a win that counted); nothing before the first.
    virtual Result<std::optional<int>> ReadHighestLevel(PlayerKey player) = 0;
    virtual Status ReadEvents(const std::function<void(const EventRecord&)>& visit) = 0;

    /// Items of a catalogue, or nothing when there is no catalogue of that version.
    virtual Result<std::optional<std::vector<nlohmann::json>>>
    ReadCatalog(const std::string& catalogVersion) = 0;
    virtual Result<std::optional<std::vector<nlohmann::json>>> ReadStore(const std::string& catalogVersion,
                                                                         const std::string& storeId) = 0;
    virtual Result<std::map<std::string, std::string>> ReadTitleData() = 0;
    /// App store name → the PEM public key of its receipts, from the seed.
    virtual Result<std::map<std::string, std::string>> ReadReceiptKeys() = 0;
    virtual Result<bool> ContentExists(const std::string& key) = 0;
    virtual Result<std::optional<std::string>> ReadContent(const std::string& key) = 0;

    /// Runs `work` atomically and isolated from every other write: it sees no other write half done
    /// and its own changes all persist or none do. Commits when `work` succeeds, rolls back when `work`
    /// or the commit fails; an exception thrown by `work` rolls back and becomes an error. Returns after
    /// the commit. Writers wait for each other rather than fail; only a wait for another process longer
    /// than the store's busy time-out fails. `work` must not call `Write` itself.
    ///
    /// `work` may run more than once: a store with concurrent writers runs it again, from the start, after
    /// a conflict it could not foresee (a serialization failure, a deadlock, another node creating the
    /// same unique row, a connection lost before the commit). So `work` keeps nothing from an earlier run:
    /// whatever it reports to its caller it sets afresh on every run.
    virtual Status Write(const std::function<Status(IWriteTransaction&)>& work) = 0;
};

} // namespace Oozeway::Backend
