// Requests per second against one game-service process over loopback, 8 concurrent clients each with
// its own keep-alive connection and its own player.
#include "bench/backend_service.h"

#include <atomic>
#include <benchmark/benchmark.h>

namespace {

using namespace Oozeway::Bench;
using nlohmann::json;

// Set by main before the benchmarks run and shared by all their threads, so every figure loads the
// same server and database.
std::unique_ptr<BenchService> service;
// The library may call a benchmark function several times per thread while it settles the
// iteration count; the counter gives each call a new device, so no two share a player.
std::atomic<long> nextDevice{0};

void BM_BalanceRead(benchmark::State& state) {
    Player player(service->server->BaseUrl(), "bench-reader-" + std::to_string(nextDevice++));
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
    Player player(service->server->BaseUrl(), device);
    if (!player.LoggedIn()) {
        state.SkipWithError("login failed");
        return;
    }
    // Numbers this player's calls from 0 and varies the body: call 0 sends level 1 with 0 stars
    // and 10 steps, call 98 level 99, call 99 level 1 again with 3 stars and 11 steps.
    long call = 0;
    for (auto _ : state) {
        json body = {
            {"FunctionName", "levelComplete"},
            {"FunctionParameter",
             {{"Level", 1 + call % 99}, {"Stars", call % 4}, {"Steps", 10 + call % 7}, {"Time", 30.5}}}};
        // The device name plus the call number makes a fresh idempotency key, such as
        // "bench-winner-3-0"; a repeated key would not measure a new completion.
        if (!player.Post("/api/v1/functions/execute", body.dump(), device + "-" + std::to_string(call++))) {
            state.SkipWithError("levelComplete failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// Rates use wall-clock time because a client thread spends much of each call blocked on its
// socket, which CPU time would leave out.
BENCHMARK(BM_BalanceRead)->Threads(8)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BalanceRead)->Threads(1)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LevelComplete)->Threads(8)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LevelComplete)->Threads(1)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    service = StartBenchService();
    if (!service) {
        return 1;
    }
    std::printf("service on %s, synchronous=%s\n", service->server->BaseUrl().c_str(),
                FullSync() ? "FULL" : "NORMAL");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The benchmark threads have finished by now, so the server can stop and its database folder
    // be deleted.
    service.reset();
    return 0;
}
