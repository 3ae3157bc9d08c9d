#pragma once

#include "backend/service/reply.h"
#include "backend/service/service_log.h"
#include "backend/service/unix_clock.h"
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
};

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
    GameService(std::shared_ptr<IStore> store, ServiceSettings settings, EconomySettings economy);

    Reply Login(const std::string& body);
    /// The session of an `Authorization: Bearer TICKET` header value, or the 401 reply to send.
    std::variant<Session, Reply> Authenticate(const std::string* authorization);

    /// "newUserCreate", "levelComplete" and "sendNotification". An idempotency key makes the first
    /// answer final for that key.
    Reply ExecuteFunction(const Session& session, const std::string& body, const std::string* idempotencyKey);
    Reply Inventory(const Session& session);
    Reply Catalog(const std::string* catalogVersion);
    Reply Store(const std::string* catalogVersion, const std::string* storeId);
    Reply ContentUrl(const std::string* key);
    /// Adds (`add`) or subtracts a positive amount; refuses to go below zero or above MAX_BALANCE.
    Reply ChangeCurrency(const Session& session, const std::string& body, const std::string* idempotencyKey,
                         bool add);
    Reply TitleData();
    Reply RegisterPush(const Session& session, const std::string& body);
    /// The file behind a content key, or the 404 reply.
    std::variant<std::string, Reply> Content(const std::string& key);

private:
    using Work = std::function<Result<Reply>(IWriteTransaction&, const std::string& requestId)>;

    std::int64_t Now() const;
    void Log(Platform::LogType type, const std::string& message) const;
    Reply StorageFailure(const std::string& what, const std::string& problem) const;
    /// Runs `work` in one write transaction. With a key: a stored answer for the same request is
    /// returned unchanged, one for a different request is refused, and a new answer is stored with the
    /// work's changes in the same transaction.
    Reply Idempotent(const Session& session, const std::string* idempotencyKey, const std::string& route,
                     const nlohmann::json& request, const Work& work);
    Reply LevelComplete(const Session& session, const nlohmann::json& parameter, const std::string* key,
                        const nlohmann::json& request);
    Reply SendNotification(const Session& session, const nlohmann::json& parameter, const std::string* key,
                           const nlohmann::json& request);

    std::shared_ptr<IStore> store;
    ServiceSettings settings;
    EconomySettings economy;
};

} // namespace Oozeway::Backend
