// What the backend benchmarks share: one game service on loopback with a small seed and the shipped
// levels, players that call it over keep-alive connections, and the won levels they claim.
#pragma once

#include "backend/http/server.h"
#include "backend/seed/seed_loader.h"
#include "backend/storage/sqlite_store.h"
#include "bench/levels_folder.h"
#include "platform/backend/secure_random.h"
#include "platform/crypto/ed25519.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <memory>
#include <string>
#include <vector>

namespace Oozeway::Bench {

/// A service with its database in a folder of its own, removed afterwards.
struct BenchService {
    std::filesystem::path directory;
    std::shared_ptr<Backend::SqliteStore> store;
    std::unique_ptr<Backend::Server> server;
    /// Signs receipts of the store "Sandbox", which the seed trusts.
    Platform::Crypto::Ed25519SigningKey receiptKey = Platform::Crypto::Ed25519SigningKey::Generate();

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

/// A certified win of a shipped level, as the game claims it from "levelComplete".
struct ShippedWin {
    int level = 0;
    std::string moves;
    int steps = 0;

    std::size_t Swipes() const {
        return static_cast<std::size_t>(std::count(moves.begin(), moves.end(), ':'));
    }
    /// The function call's body.
    std::string Body() const {
        return nlohmann::json{
            {"FunctionName", "levelComplete"},
            {"FunctionParameter",
             {{"Level", level}, {"Stars", 3}, {"Steps", steps}, {"Time", 30.5}, {"Moves", moves}}}}
            .dump();
    }
};

/// The certified solutions of the shipped levels (certificates.json): each level's optimal one, then its
/// three-star one.
inline std::vector<ShippedWin> ShippedWins() {
    std::ifstream in(ShippedLevelsFolder() / "certificates.json");
    const auto certificates = nlohmann::json::parse(in, nullptr, false);
    std::vector<ShippedWin> wins;
    if (certificates.is_discarded()) {
        return wins;
    }
    for (const auto& entry : certificates["levels"]) {
        const int level = entry["level"].get<int>();
        wins.push_back({level, entry["solution"].get<std::string>(), entry["optimalSteps"].get<int>()});
        wins.push_back(
            {level, entry["threeStarSolution"].get<std::string>(), entry["threeStarSteps"].get<int>()});
    }
    return wins;
}

/// The one of them with the most swipes.
inline ShippedWin LongestShippedWin() {
    const auto wins = ShippedWins();
    const auto longest =
        std::max_element(wins.begin(), wins.end(),
                         [](const ShippedWin& a, const ShippedWin& b) { return a.Swipes() < b.Swipes(); });
    return longest == wins.end() ? ShippedWin{} : *longest;
}

/// Starts a service seeded with the shipped levels, which "levelComplete" replays claims on; null (with
/// the reason on standard error) when it cannot.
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
    auto seed = Backend::ParseSeed(
        json::parse(R"({"Catalogs":[{"CatalogVersion":"Store","Items":[
                               {"ItemId":"coins500","DisplayName":"500 Coins","Description":"A bag"}]}]})"),
        json::parse(R"({"Stores":[{"CatalogVersion":"Store","StoreId":"Coins","Items":[
                               {"ItemId":"coins500","RealCurrencyPrices":{"RM":199}}]}]})"),
        json::parse(R"({"Data":{"GooglePlay":"1.0.0"}})"), json::parse(R"({"InitialBalances":{"SC":500}})"));
    if (seed) {
        seed.Value().receiptKeys["Sandbox"] = service->receiptKey.PublicKeyPem();
        for (const auto& entry : std::filesystem::directory_iterator(ShippedLevelsFolder())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("Level") && entry.path().extension() == ".json") {
                std::ifstream in(entry.path(), std::ios::binary);
                seed.Value().content[Backend::LEVEL_CONTENT_PREFIX + name] =
                    std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
    }
    if (!seed || seed.Value().content.empty() || !service->store->ReplaceSeed(seed.Value())) {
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
