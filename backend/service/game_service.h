#pragma once

#include "backend/levels/level_rules.h"
#include "backend/service/reply.h"
#include "backend/service/service_log.h"
#include "backend/service/session_cache.h"
#include "backend/service/unix_clock.h"
#include "backend/service/verify_keys.h"
#include "backend/storage/store.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace Oozeway::Backend {

struct ServiceSettings {
    std::string publicUrl;                           ///< base of content download addresses, no trailing '/'
    std::int64_t sessionLifetimeSeconds = 24 * 3600; ///< how long a session ticket stays valid
    UnixClock clock;                                 ///< the system clock when empty
    ServiceLog log;                                  ///< thread-safe; entries are dropped when empty
    /// The operators' key of add-currency; empty: add-currency refuses every call.
    std::string adminKey;
};

/// The store and catalogue whose products real money buys.
inline constexpr const char* PAID_CATALOG = "Store";
inline constexpr const char* PAID_STORE = "Coins";

/// The packs of a store listing that real money buys: items with real-money prices whose id carries
/// their coins (PackCoins), product id → coins.
std::map<std::string, std::int64_t> PaidPacks(const std::vector<nlohmann::json>& listing);

/// The logged-in player a request acts for; every player-data call is limited to this key.
struct Session {
    PlayerKey player = 0;
    std::string playerId;
};

/// The game service's calls, independent of HTTP: each takes the request as received (raw body text,
/// query values, header values) and returns the reply to send. Every input is type-checked here.
/// Thread-safe: the HTTP workers call it concurrently.
class GameService {
public:
    /// The economy settings (currencies, what a new account gets, the ad network's key) are read from
    /// the store when needed, so a reseed by another node is seen at once. `levels`: the rules
    /// "levelComplete" replays a level's moves on.
    GameService(std::shared_ptr<IStore> store, ServiceSettings settings, std::shared_ptr<ILevelRules> levels);

    /// 200 while the store answers and takes writes, 503 otherwise: what a load balancer asks each node.
    Reply Health();
    Reply Login(const std::string& body);
    /// The session of an `Authorization: Bearer TICKET` header value, or the 401 reply to send.
    std::variant<Session, Reply> Authenticate(const std::string* authorization);

    /// "newUserCreate", "levelComplete", "sendNotification" and "rewardedVideo". An idempotency key makes the
    /// first answer final for that key.
    Reply ExecuteFunction(const Session& session, const std::string& body, const std::string* idempotencyKey);
    Reply Inventory(const Session& session);
    Reply Catalog(const std::string* catalogVersion);
    Reply Store(const std::string* catalogVersion, const std::string* storeId);
    Reply ContentUrl(const std::string* key);
    /// Adds (`add`) or subtracts a positive amount; refuses to go below zero or above MAX_BALANCE.
    Reply ChangeCurrency(const Session& session, const std::string& body, const std::string* idempotencyKey,
                         bool add);
    /// add-currency for operators: `adminKey` (the `X-Admin-Key` header) must equal the service's key,
    /// compared in constant time; the body names the player ("PlayerId").
    Reply AdminAddCurrency(const std::string* adminKey, const std::string& body,
                           const std::string* idempotencyKey);
    /// Credits a paid coin pack once per order: checks the receipt's signature with its store's key and
    /// that its product is on sale, then credits the coins and records the order in one transaction.
    /// A repeated validation of the same order by its player gets the first answer and credits nothing.
    Reply ValidatePurchase(const Session& session, const std::string& body);
    Reply TitleData();
    Reply RegisterPush(const Session& session, const std::string& body);
    /// Stores a batch of at most MAX_EVENTS_PER_BATCH analytics events for the session's player, each
    /// once by its id; malformed events are refused one by one and counted in the reply.
    Reply RecordEvents(const Session& session, const std::string& body);

    static constexpr std::size_t MAX_EVENTS_PER_BATCH = 200;
    /// The player's analytics profile: {"Age": n}, 0 when never set.
    Reply AnalyticsProfile(const Session& session);
    /// Sets its age attribute, {"Age": 1 … MAX_ANALYTICS_AGE}.
    Reply SetAnalyticsProfile(const Session& session, const std::string& body);
    static constexpr int MAX_ANALYTICS_AGE = 1000;
    /// The player's inbox: notifications sent to it with an id above `after` (none: all), oldest first,
    /// at most INBOX_PAGE of them.
    Reply Inbox(const Session& session, const std::string* after);
    static constexpr std::int64_t INBOX_PAGE = 50;
    /// The file behind a content key, or the 404 reply.
    std::variant<std::string, Reply> Content(const std::string& key);

private:
    using Work = std::function<Result<Reply>(IWriteTransaction&, const std::string& requestId)>;

    std::int64_t Now() const;
    void Log(Platform::LogType type, const std::string& message) const;
    Reply StorageFailure(const std::string& what, const std::string& problem) const;
    /// Runs `work` in one write transaction. With a key: a stored answer for the same request is
    /// returned unchanged, one for a different request is refused, and a new answer is stored with the
    /// work's changes in the same transaction. The player's row is locked first, so a duplicate sent to
    /// another node at the same time waits and then finds this answer.
    Reply Idempotent(const Session& session, const std::string* idempotencyKey, const std::string& route,
                     const nlohmann::json& request, const Work& work);
    /// Why a continue's key cannot count for a win ("" when it can): no confirmed subtract of the
    /// continue's price under it, or another win counted it.
    static Result<std::string> ContinueRefusal(IWriteTransaction& tx, PlayerKey player,
                                               const std::string& continueKey);
    Reply LevelComplete(const Session& session, const nlohmann::json& parameter, const std::string* key,
                        const nlohmann::json& request);
    Reply SendNotification(const Session& session, const nlohmann::json& parameter, const std::string* key,
                           const nlohmann::json& request);
    Reply RewardedVideo(const Session& session, const nlohmann::json& parameter, const std::string* key,
                        const nlohmann::json& request);

    std::shared_ptr<IStore> store;
    ServiceSettings settings;
    std::shared_ptr<ILevelRules> levels;
    VerifyKeys verifyKeys;
    SessionCache sessions;
};

} // namespace Oozeway::Backend
