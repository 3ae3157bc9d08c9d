#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Oozeway::Backend {

/// The database's own number of a player: dense, increasing, never reused. It is also the sequence
/// number that "newUserCreate" reports.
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

/// What a new account receives. Currency codes are the keys of `initialBalances`; a currency that
/// starts empty is listed with 0.
struct EconomySettings {
    std::map<std::string, std::int64_t> initialBalances;
    struct Grant {
        std::string catalogVersion;
        std::string itemId;
    };
    std::vector<Grant> initialInventory;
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

/// Everything the service serves that is not player data. Loaded from a seed directory and written to
/// the store as a whole.
struct SeedData {
    std::vector<CatalogSeed> catalogs;
    std::vector<StoreSeed> stores;
    std::map<std::string, std::string> titleData;
    EconomySettings economy;
    std::map<std::string, std::string> content; ///< content key → file text
};

} // namespace Oozeway::Backend
