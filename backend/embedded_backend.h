#pragma once

#include "backend/levels/level_rules.h"
#include "backend/storage/store.h"
#include "platform/core/result.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Oozeway::Backend {

class Server;

struct EmbeddedBackendOptions {
    std::filesystem::path
        dataDirectory; ///< the database lives here as "backend.sqlite3"; created when missing
    std::filesystem::path seedDirectory; ///< the game's content folder (with backend/ and levels/)
    std::string titleId = "oozeway";
    /// Makes the rules "levelComplete" replays moves on over the opened store (see
    /// `ServerOptions::levelRules`); empty: the designed levels of the seed.
    std::function<std::shared_ptr<ILevelRules>(std::shared_ptr<IStore>)> levelRules = {};
};

/// The game service run inside the game process, for when no `--backend URL` is given: the same server
/// as `oozeway-backend`, on a free loopback port, with its database in the persistent data directory.
/// Its log goes to the engine log through the main-thread dispatcher. Created and destroyed on the main
/// thread; destroying it stops the server (after the requests in progress).
class EmbeddedBackend {
public:
    /// Opens or creates the database, refreshes the seed from `seedDirectory` (an existing database keeps
    /// its old seed when that directory cannot be read), and starts serving on 127.0.0.1.
    static Platform::Result<std::unique_ptr<EmbeddedBackend>> Start(const EmbeddedBackendOptions& options);
    ~EmbeddedBackend();
    EmbeddedBackend(const EmbeddedBackend&) = delete;
    EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

    /// "http://127.0.0.1:PORT": what the game's backend client is configured with.
    const std::string& BaseUrl() const;
    const std::filesystem::path& DatabasePath() const { return databasePath; }

private:
    EmbeddedBackend(std::unique_ptr<Server> server, std::filesystem::path databasePath);

    std::unique_ptr<Server> server;
    std::filesystem::path databasePath;
};

} // namespace Oozeway::Backend
