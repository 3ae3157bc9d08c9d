#pragma once

#include "backend/http/server.h"
#include "backend/storage/sqlite_store.h"
#include "platform/crypto/ed25519.h"
#include "tests/backend/support/store_under_test.h"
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

/// The ad network key of the test seeds: its public half is the seed's reward verify key.
const Platform::Crypto::Ed25519SigningKey& TestRewardKey();

/// Writes a seed directory: the shipped catalogue and store of coin packs, title data "GooglePlay",
/// 500 "SC" for new players plus one granted item, TestRewardKey as the ad reward key, the receipt key
/// of "Sandbox" (`ReceiptSigner`), and the given level files under levels/.
void WriteSeed(const std::filesystem::path& directory, const std::map<std::string, std::string>& levels);

/// The key of the store "Sandbox" in every test seed: tests sign receipts with it. One per test process.
const Platform::Crypto::Ed25519SigningKey& ReceiptSigner();

/// The operators' key every TestBackend is started with.
inline constexpr const char* TEST_ADMIN_KEY = "test-admin-key-0123456789";

/// The levels every test seed has unless told otherwise: the shipped level files of content/levels.
std::map<std::string, std::string> DefaultLevels();

/// A certified win of a shipped level (content/levels/certificates.json): the moves as the game sends
/// them to "levelComplete" and the steps they take.
struct CertifiedWin {
    int level = 0;
    std::string moves;
    int steps = 0;
};
/// The fewest moves that win the level ("solution"), or the fewest that win it with three stars
/// ("threeStarSolution").
CertifiedWin CertifiedOptimal(int level);
CertifiedWin CertifiedThreeStars(int level);
/// The "levelComplete" parameter the game sends for a win of `level` by `moves` in `steps` steps.
nlohmann::json WinParameter(int level, int stars, int steps, const std::string& moves, double seconds = 30.0);
nlohmann::json WinParameter(const CertifiedWin& win, int stars);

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
    /// An operator's add-currency for the player (the admin key, no ticket).
    HttpReply AdminAdd(const std::string& playerId, std::int64_t amount,
                       const std::string& idempotencyKey = {});
    /// The player's "SC" balance read through the inventory route.
    std::int64_t Coins(const std::string& ticket);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

/// A real game service on 127.0.0.1 with an ephemeral port, its database in a temporary directory (a
/// SQLite file, or a PostgreSQL server of its own: call OOZEWAY_NEED_POSTGRES() first) and a clock the
/// test moves.
class TestBackend {
public:
    explicit TestBackend(std::map<std::string, std::string> levels = DefaultLevels(),
                         std::function<void(ServerOptions&)> configure = {},
                         StoreKind kind = StoreKind::Sqlite);
    ~TestBackend();

    const std::string& BaseUrl() const { return server->BaseUrl(); }
    IStore& Store() { return *store; }
    std::shared_ptr<IStore> SharedStore() const { return store; }
    /// What `oozeway-backend --db` takes for the service's database.
    const std::string& Database() const { return database; }
    const std::filesystem::path& Directory() const { return directory.Path(); }
    /// The SQLite file (of a SQLite backend).
    std::filesystem::path DatabasePath() const { return directory.Path() / "backend.sqlite3"; }
    void Advance(std::chrono::seconds by) { now += by.count(); }
    /// The service's clock, in seconds since the Unix epoch.
    std::int64_t Now() const { return now; }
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
    std::unique_ptr<PgCluster> cluster;
    std::string database;
    std::shared_ptr<IStore> store;
    std::unique_ptr<Server> server;
};

/// Service tests that run on both stores: `TEST_P(Fixture, …)` with `INSTANTIATE_TEST_SUITE_P(…, Fixture,
/// BothStores(), StoreKindName)`; a fresh `backend` on the test's kind of store and an `api` to it are
/// made before each test (or the test skipped).
class ServiceOnBothStoresTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        if (GetParam() == StoreKind::Postgres) {
            OOZEWAY_NEED_POSTGRES();
        }
        backend = std::make_unique<TestBackend>(DefaultLevels(), nullptr, GetParam());
        api = std::make_unique<Api>(backend->BaseUrl());
    }

    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<Api> api;
};

/// A loopback port that nothing listens on (free when asked; a server given it binds it soon after).
int FreeLoopbackPort();
/// "http://127.0.0.1:PORT" of a loopback port that nothing listens on.
std::string UnusedLoopbackUrl();

/// Drains the main-thread dispatcher until `done` holds or `limit` passes; false on time-out. The default
/// limit is the answer deadline of a client with the game's settings, the most patient client these
/// tests make.
bool DrainUntil(const std::function<bool()>& done,
                std::chrono::milliseconds limit = AnswerDeadline(Platform::Backend::BackendClientSettings{}));

} // namespace Oozeway::Backend::Testing
