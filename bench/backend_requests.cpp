// Requests per second against one game-service process over loopback, 8 concurrent clients each with
// its own keep-alive connection and its own player.
#include "backend/http/server.h"
#include "backend/seed/seed_loader.h"
#include "backend/storage/sqlite_store.h"
#include "platform/backend/secure_random.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <httplib.h>
#include <memory>

namespace {

using namespace Oozeway::Backend;
using nlohmann::json;

struct Service {
    std::filesystem::path directory;
    std::shared_ptr<SqliteStore> store;
    std::unique_ptr<Server> server;
};

Service* service = nullptr;

bool StartService() {
    service = new Service;
    service->directory =
        std::filesystem::temp_directory_path() / ("oozeway-bench-" + Platform::Backend::SecureRandomHex(6));
    std::filesystem::create_directories(service->directory);
    SqliteOptions options;
    options.path = (service->directory / "backend.sqlite3").string();
    // OOZEWAY_BENCH_SYNC=normal measures the faster, less durable setting.
    const char* sync = std::getenv("OOZEWAY_BENCH_SYNC");
    options.fullSync = sync == nullptr || std::string(sync) != "normal";
    auto store = SqliteStore::Open(options);
    if (!store) {
        std::fprintf(stderr, "%s\n", store.ErrorMessage().c_str());
        return false;
    }
    service->store = store.Value();
    auto seed = ParseSeed(json::parse(R"({"Catalogs":[{"CatalogVersion":"Store","Items":[]}]})"),
                          json::parse(R"({"Stores":[]})"), json::parse(R"({"Data":{"GooglePlay":"1.0.0"}})"),
                          json::parse(R"({"InitialBalances":{"SC":500}})"));
    if (!seed || !service->store->ReplaceSeed(seed.Value())) {
        std::fprintf(stderr, "seed failed\n");
        return false;
    }
    auto server = Server::Start(service->store, {});
    if (!server) {
        std::fprintf(stderr, "%s\n", server.ErrorMessage().c_str());
        return false;
    }
    service->server = std::move(server.Value());
    std::printf("service on %s, synchronous=%s\n", service->server->BaseUrl().c_str(),
                options.fullSync ? "FULL" : "NORMAL");
    return true;
}

void StopService() {
    service->server.reset();
    service->store.reset();
    std::error_code ignored;
    std::filesystem::remove_all(service->directory, ignored);
    delete service;
}

/// One benchmark thread's connection and logged-in player.
struct Player {
    explicit Player(const std::string& device) : client(service->server->BaseUrl()) {
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        auto reply =
            client.Post("/api/v1/login/device", json{{"DeviceId", device}, {"CreateAccount", true}}.dump(),
                        "application/json");
        if (reply && reply->status == 200) {
            headers.emplace("Authorization",
                            "Bearer " + json::parse(reply->body)["SessionTicket"].get<std::string>());
        }
    }
    bool LoggedIn() const { return !headers.empty(); }

    httplib::Client client;
    httplib::Headers headers;
};

std::atomic<long> nextDevice{0};

void BM_BalanceRead(benchmark::State& state) {
    Player player("bench-reader-" + std::to_string(nextDevice++));
    if (!player.LoggedIn()) {
        state.SkipWithError("login failed");
        return;
    }
    for (auto _ : state) {
        auto reply = player.client.Get("/api/v1/inventory", player.headers);
        if (!reply || reply->status != 200) {
            state.SkipWithError("inventory read failed");
            break;
        }
        benchmark::DoNotOptimize(reply->body.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LevelComplete(benchmark::State& state) {
    auto device = "bench-winner-" + std::to_string(nextDevice++);
    Player player(device);
    if (!player.LoggedIn()) {
        state.SkipWithError("login failed");
        return;
    }
    long call = 0;
    for (auto _ : state) {
        json body = {
            {"FunctionName", "levelComplete"},
            {"FunctionParameter",
             {{"Level", 1 + call % 99}, {"Stars", call % 4}, {"Steps", 10 + call % 7}, {"Time", 30.5}}}};
        auto headers = player.headers;
        headers.emplace("Idempotency-Key", device + "-" + std::to_string(call++));
        auto reply =
            player.client.Post("/api/v1/functions/execute", headers, body.dump(), "application/json");
        if (!reply || reply->status != 200) {
            state.SkipWithError("levelComplete failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_BalanceRead)->Threads(8)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BalanceRead)->Threads(1)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LevelComplete)->Threads(8)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LevelComplete)->Threads(1)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!StartService()) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopService();
    return 0;
}
