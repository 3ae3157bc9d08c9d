#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Oozeway::Backend {

/// The database's own number of a player: unique, stable, never reused, and increasing in the order the
/// accounts were made on one database, but not dense: PostgreSQL's identity skips the numbers of
/// transactions that rolled back. It is also the number that "newUserCreate" reports, whose parity
/// splits players into two test groups; a gap moves no player from one group to the other.
using PlayerKey = std::int64_t;

struct PlayerRecord {
    PlayerKey key = 0;
    std::string playerId; ///< public identifier sent to clients (random, not the sequence number)
};

struct NewPlayer {
    std::string deviceHash; ///< SHA-256 of the device identifier; the identifier itself is never stored
    std::string playerId;
    std::string os;
    std::string deviceModel;
    std::int64_t createdAt = 0;
};

struct SessionRecord {
    PlayerKey player = 0;
    std::string playerId;
    std::int64_t expiresAt = 0; ///< seconds since the Unix epoch
};

/// One change of one balance. The store applies `delta` to the stored amount and appends the ledger row
/// with the resulting balance in the same transaction.
struct BalanceChange {
    PlayerKey player = 0;
    std::string currency;
    std::int64_t delta = 0;
    std::string reason;
    std::string requestId;
    std::int64_t createdAt = 0;
};

/// What a change bounded to a range did: applied, with the balance after it, or left out, with the balance
/// as it stands (0 when the player has no row for the currency).
struct BoundedChange {
    bool applied = false;
    std::int64_t balance = 0;
};

struct LedgerEntry {
    std::int64_t id = 0;
    PlayerKey player = 0;
    std::string currency;
    std::int64_t delta = 0;
    std::int64_t balanceAfter = 0;
    std::string reason;
    std::string requestId;
    std::int64_t createdAt = 0;
};

/// The first answer given to an idempotent request, kept so that a retry gets the same answer.
struct StoredReply {
    std::string
        requestHash; ///< fingerprint of route and body; a different request under the same key is refused
    int status = 200;
    std::string body; ///< the JSON reply text
};

struct LevelRecord {
    int bestStars = 0;
    int completions = 0;
};

struct InventoryItem {
    std::string itemId;
    std::string instanceId;
    std::string catalogVersion;
};

struct NotificationRecord {
    std::int64_t id = 0;
    PlayerKey receiver = 0;
    PlayerKey sender = 0;
    std::string senderName;
    std::string title;
    std::string body;
    std::int64_t createdAt = 0;
};

/// How rewarded-video tokens are checked: the ad network's Ed25519 public key (SubjectPublicKeyInfo PEM;
/// empty: no token is accepted) and how long after its time a token may be redeemed.
struct AdRewardSettings {
    std::string verifyKeyPem;
    std::int64_t tokenLifetimeSeconds = 3600;
};

/// One redeemed rewarded video: its transaction is credited once, whoever sends it again.
struct AdRewardClaim {
    std::string transactionId;
    PlayerKey player = 0;
    std::string adUnit;
    std::string customData;
    std::int64_t createdAt = 0;
};

/// One analytics event as stored: the player is the sender's session, never the event's own word.
struct EventRecord {
    PlayerKey player = 0;
    std::string eventId;
    std::string service;
    std::string name;
    std::string parameters; ///< a JSON object of texts
    std::string session;
    int level = 0;
    std::int64_t time = 0; ///< milliseconds since 1970-01-01 UTC, as the game sent it
    std::int64_t receivedAt = 0;
};

/// What a new account receives. Currency codes are the keys of `initialBalances`; a currency that
/// starts empty is listed with 0.
struct EconomySettings {
    std::map<std::string, std::int64_t> initialBalances;
    struct Grant {
        std::string catalogVersion;
        std::string itemId;
    };
    std::vector<Grant> initialInventory;
    AdRewardSettings adRewards;
};

struct CatalogSeed {
    std::string catalogVersion;
    std::vector<nlohmann::json> items; ///< validated catalogue items, in listing order
};

struct StoreSeed {
    std::string catalogVersion;
    std::string storeId;
    std::vector<nlohmann::json> items; ///< validated store items, in listing order
};

/// A paid order of an app store, credited once: the player it belongs to and the first answer, which
/// every later validation of the same order gets unchanged.
struct PurchaseRecord {
    std::string store;   ///< the app store that signed the receipt ("Sandbox")
    std::string orderId; ///< the store's order id, unique within that store
    PlayerKey player = 0;
    std::string productId;
    std::int64_t amount = 0; ///< coins credited
    std::string receiptHash; ///< SHA-256 of the receipt text; another text for the same order is refused
    std::string reply;       ///< the JSON body of the first answer
    std::int64_t createdAt = 0;
};

/// Everything the service serves that is not player data. Loaded from a seed directory and written to
/// the store as a whole.
struct SeedData {
    std::vector<CatalogSeed> catalogs;
    std::vector<StoreSeed> stores;
    std::map<std::string, std::string> titleData;
    EconomySettings economy;
    std::map<std::string, std::string> content; ///< content key → file text
    /// App store name → the Ed25519 public key (PEM) that checks its receipts.
    std::map<std::string, std::string> receiptKeys;
};

} // namespace Oozeway::Backend
