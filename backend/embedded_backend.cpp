/*
 * Brings up the in-process game service in a fixed order: data directory, database, seed, level
 * rules, then the server. The first step that reports an error ends the start and its message goes
 * back to the caller, so an instance exists only around a started server.
 */
#include "backend/embedded_backend.h"

#include "backend/http/server.h"
#include "backend/seed_refresh.h"
#include "backend/storage/sqlite_store.h"

#include <fmt/format.h>

namespace Oozeway::Backend {

using Platform::Error;

EmbeddedBackend::EmbeddedBackend(std::unique_ptr<Server> server, std::filesystem::path databasePath)
    : server(std::move(server)), databasePath(std::move(databasePath)) {}

// Defined here because destroying the `unique_ptr` needs the complete `Server`, which the header
// only forward-declares.
EmbeddedBackend::~EmbeddedBackend() = default;

Platform::Result<std::unique_ptr<EmbeddedBackend>>
EmbeddedBackend::Start(const EmbeddedBackendOptions& options) {
    std::error_code error;
    // An existing directory also returns false, so only `error` tells a failure.
    std::filesystem::create_directories(options.dataDirectory, error);
    if (error) {
        return Error{fmt::format("Cannot create the data directory {0}: {1}", options.dataDirectory.string(),
                                 error.message())};
    }
    auto databasePath = options.dataDirectory / "backend.sqlite3";
    auto store = SqliteStore::Open({databasePath.string()});
    if (!store) {
        return Error{store.ErrorMessage()};
    }
    auto log = MainThreadServiceLog();
    // Seeded before the server starts, so no request is answered from a half-refreshed store.
    auto seeded = RefreshSeed(*store.Value(), options.seedDirectory, log);
    if (!seeded) {
        return Error{seeded.ErrorMessage()};
    }
    ServerOptions serverOptions;
    serverOptions.host = "127.0.0.1";
    // Port 0 lets the kernel pick a free one, so callers must take the address from `BaseUrl`.
    serverOptions.port = 0;
    serverOptions.titleId = options.titleId;
    // A game needs few workers; the stand-alone server's default is sized for many players.
    serverOptions.threads = 8;
    serverOptions.log = log;
    // Calling an empty `std::function` would throw.
    if (options.levelRules) {
        serverOptions.levelRules = options.levelRules(store.Value());
    }
    auto server = Server::Start(store.Value(), serverOptions);
    if (!server) {
        return Error{server.ErrorMessage()};
    }
    // `make_unique` cannot reach the private constructor.
    return std::unique_ptr<EmbeddedBackend>(new EmbeddedBackend(std::move(server.Value()), databasePath));
}

const std::string& EmbeddedBackend::BaseUrl() const {
    return server->BaseUrl();
}

} // namespace Oozeway::Backend
