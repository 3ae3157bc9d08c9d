// What the backend benchmarks share: one game service on loopback with a small seed, and players that
// call it over keep-alive connections.
#pragma once

#include "backend/http/server.h"
#include "backend/seed/seed_loader.h"
#include "backend/storage/sqlite_store.h"
#include "platform/backend/secure_random.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <httplib.h>
#include <memory>
#include <string>

namespace Oozeway::Bench {

/// A service with its database in a folder of its own, removed afterwards.
struct BenchService {
    std::filesystem::path directory;
    std::shared_ptr<Backend::SqliteStore> store;
    std::unique_ptr<Backend::Server> server;

    ~BenchService() {
        server.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    std::string DatabasePath() const { return (directory / "backend.sqlite3").string(); }
};

/// Whether OOZEWAY_BENCH_SYNC asks for `--sync normal` (the default is full, as the service's).
inline bool FullSync() {
    const char* sync = std::getenv("OOZEWAY_BENCH_SYNC");
    return sync == nullptr || std::string(sync) != "normal";
}

/// Starts a seeded service; null (with the reason on standard error) when it cannot.
inline std::unique_ptr<BenchService> StartBenchService(Backend::ServerOptions options = {}) {
    using nlohmann::json;
    auto service = std::make_unique<BenchService>();
    service->directory =
        std::filesystem::temp_directory_path() / ("oozeway-bench-" + Platform::Backend::SecureRandomHex(6));
    std::filesystem::create_directories(service->directory);
    Backend::SqliteOptions storeOptions;
    storeOptions.path = service->DatabasePath();
    storeOptions.fullSync = FullSync();
    auto store = Backend::SqliteStore::Open(storeOptions);
    if (!store) {
        std::fprintf(stderr, "%s\n", store.ErrorMessage().c_str());
        return nullptr;
    }
    service->store = store.Value();
    auto seed =
        Backend::ParseSeed(json::parse(R"({"Catalogs":[{"CatalogVersion":"Store","Items":[]}]})"),
                           json::parse(R"({"Stores":[]})"), json::parse(R"({"Data":{"GooglePlay":"1.0.0"}})"),
                           json::parse(R"({"InitialBalances":{"SC":500}})"));
    if (!seed || !service->store->ReplaceSeed(seed.Value())) {
        std::fprintf(stderr, "seed failed\n");
        return nullptr;
    }
    auto server = Backend::Server::Start(service->store, options);
    if (!server) {
        std::fprintf(stderr, "%s\n", server.ErrorMessage().c_str());
        return nullptr;
    }
    service->server = std::move(server.Value());
    return service;
}

/// One benchmark thread's keep-alive connection and logged-in player.
struct Player {
    Player(const std::string& baseUrl, const std::string& device) : client(baseUrl) {
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        auto reply = client.Post("/api/v1/login/device",
                                 nlohmann::json{{"DeviceId", device}, {"CreateAccount", true}}.dump(),
                                 "application/json");
        if (reply && reply->status == 200) {
            headers.emplace("Authorization",
                            "Bearer " +
                                nlohmann::json::parse(reply->body)["SessionTicket"].get<std::string>());
        }
    }
    bool LoggedIn() const { return !headers.empty(); }

    /// POSTs `body` with an idempotency key; whether the service answered 200 (else the reason is on
    /// standard error).
    bool Post(const std::string& path, const std::string& body, const std::string& key) {
        auto withKey = headers;
        withKey.emplace("Idempotency-Key", key);
        auto reply = client.Post(path, withKey, body, "application/json");
        if (reply && reply->status == 200) {
            return true;
        }
        std::fprintf(stderr, "%s failed: %s\n", path.c_str(),
                     reply ? reply->body.c_str() : httplib::to_string(reply.error()).c_str());
        return false;
    }

    httplib::Client client;
    httplib::Headers headers;
};

} // namespace Oozeway::Bench
