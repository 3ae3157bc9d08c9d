#pragma once

#include "backend/levels/level_rules.h"
#include "backend/service/retention.h"
#include "backend/service/service_log.h"
#include "backend/storage/store.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Oozeway::Backend {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;                    ///< 0: the system picks a free port (see `Server::Port`)
    std::string publicUrl;           ///< base of content addresses; empty: http://HOST:PORT
    std::string titleId = "oozeway"; ///< requests that name another title are refused
    std::int64_t sessionLifetimeSeconds = 24 * 3600;
    std::size_t maxBodyBytes = 64 * 1024; ///< larger request bodies are refused with 413
    int threads = 0;                      ///< HTTP workers; 0: max(16, 2 × hardware threads)
    /// A keep-alive connection without a request is closed after this long.
    std::chrono::milliseconds idleTimeout{5000};
    /// A request must have arrived whole this long after its first byte.
    std::chrono::milliseconds requestTimeout{10000};
    std::size_t maxConnections = 0; ///< open at once; 0: the process's file limit less a reserve
    UnixClock clock;                ///< the system clock when empty
    RetentionSettings retention;    ///< purge of expired sessions and old idempotent replies
    ServiceLog log;                 ///< thread-safe; nothing is logged when empty
    /// The rules "levelComplete" replays a level's moves on; empty: the designed levels of the seed
    /// (`StoredLevelRules` over the store).
    std::shared_ptr<ILevelRules> levelRules;
    /// The operators' key of add-currency (never logged); empty: add-currency refuses every call.
    std::string adminKey;
    /// The browser game's files, served at "/" beside the API (see WebRoot); empty: none.
    std::filesystem::path webRoot;
};

/// The game service over HTTP/JSON: binds its port exclusively, then serves on its own threads until
/// stopped (see `ConnectionServer`). The store must hold a seed. Created and stopped from one thread; the
/// routes run on the HTTP workers.
class Server {
public:
    /// Binds the address and starts serving; fails when the address is in use (also by another process)
    /// or the store has no seed.
    static Platform::Result<std::unique_ptr<Server>> Start(std::shared_ptr<IStore> store,
                                                           ServerOptions options);
    /// Stops serving and waits for the workers.
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    /// Stops accepting, finishes the requests in progress and joins the threads. Idempotent.
    void Stop();

    int Port() const;
    /// "http://HOST:PORT", the address clients call.
    const std::string& BaseUrl() const;

private:
    struct Impl;
    explicit Server(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

} // namespace Oozeway::Backend
