#pragma once

#include "backend/http/server.h"
#include "backend/storage/sqlite_store.h"
#include "tests/testing/temp_dir.h"
#include "tests/testing/wait.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace Oozeway::Backend::Testing {

/// Every backend test keeps its files in a folder of its own and waits for callbacks by its client's
/// promise.
using Oozeway::Testing::AnswerDeadline;
using Oozeway::Testing::TempDir;

/// Writes a seed directory: the shipped catalogue and store of coin packs, title data "GooglePlay",
/// 500 "SC" for new players plus one granted item, and the given level files under levels/.
void WriteSeed(const std::filesystem::path& directory, const std::map<std::string, std::string>& levels);

/// The levels every test seed has unless told otherwise.
std::map<std::string, std::string> DefaultLevels();

/// A reply as the tests see it.
struct HttpReply {
    int status = 0; ///< 0 when no reply arrived
    nlohmann::json body;
    std::string text;
    bool replayed = false;

    /// The `Error` number of an error reply.
    int Error() const { return body.is_object() ? body.value("Error", -1) : -1; }
};

/// Plain HTTP calls to a server, one connection per object (not thread-safe; one per thread).
class Api {
public:
    explicit Api(const std::string& baseUrl);
    ~Api();

    HttpReply Get(const std::string& path, const std::string& ticket = {});
    HttpReply Post(const std::string& path, const std::string& body, const std::string& ticket = {},
                   const std::string& idempotencyKey = {},
                   const std::map<std::string, std::string>& headers = {});
    HttpReply Post(const std::string& path, const nlohmann::json& body, const std::string& ticket = {},
                   const std::string& idempotencyKey = {});
    /// Logs the device in (creating the account) and returns the session ticket.
    std::string Login(const std::string& deviceId);
    /// The player's "SC" balance read through the inventory route.
    std::int64_t Coins(const std::string& ticket);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

/// A real game service on 127.0.0.1 with an ephemeral port, its database in a temporary directory and a
/// clock the test moves.
class TestBackend {
public:
    explicit TestBackend(std::map<std::string, std::string> levels = DefaultLevels(),
                         std::function<void(ServerOptions&)> configure = {});
    ~TestBackend();

    const std::string& BaseUrl() const { return server->BaseUrl(); }
    SqliteStore& Store() { return *store; }
    std::shared_ptr<SqliteStore> SharedStore() const { return store; }
    const std::filesystem::path& Directory() const { return directory.Path(); }
    std::filesystem::path DatabasePath() const { return directory.Path() / "backend.sqlite3"; }
    void Advance(std::chrono::seconds by) { now += by.count(); }
    /// Stops the server and starts a new one on the same database (a new port).
    void Restart();
    void Stop() { server.reset(); }
    /// The player behind a public id.
    PlayerKey Key(const std::string& playerId);

private:
    void Start();

    TempDir directory;
    std::shared_ptr<std::atomic<std::int64_t>> clock;
    std::atomic<std::int64_t>& now;
    std::function<void(ServerOptions&)> configure;
    std::shared_ptr<SqliteStore> store;
    std::unique_ptr<Server> server;
};

/// "http://127.0.0.1:PORT" of a loopback port that nothing listens on.
std::string UnusedLoopbackUrl();

/// Drains the main-thread dispatcher until `done` holds or `limit` passes; false on time-out. The default
/// limit is the answer deadline of a client with the game's settings, the most patient client these
/// tests make.
bool DrainUntil(const std::function<bool()>& done,
                std::chrono::milliseconds limit = AnswerDeadline(Platform::Backend::BackendClientSettings{}));

} // namespace Oozeway::Backend::Testing
