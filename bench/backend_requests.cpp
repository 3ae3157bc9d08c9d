// Requests per second against one game-service process over loopback, 8 concurrent clients each with
// its own keep-alive connection and its own player.
#include "bench/backend_service.h"
#include "platform/core/base64.h"

#include <atomic>
#include <benchmark/benchmark.h>

namespace {

using namespace Oozeway::Bench;
using nlohmann::json;

std::unique_ptr<BenchService> service;
ShippedWin longest;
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

// Each call claims the longest certified solution of the shipped levels, which the service replays
// (the first call a first win, then replays of it, each with a fresh key: every call writes).
void BM_LevelComplete(benchmark::State& state) {
    auto device = "bench-winner-" + std::to_string(nextDevice++);
    Player player(service->server->BaseUrl(), device);
    if (!player.LoggedIn()) {
        state.SkipWithError("login failed");
        return;
    }
    const std::string body = longest.Body();
    long call = 0;
    for (auto _ : state) {
        if (!player.Post("/api/v1/functions/execute", body, device + "-" + std::to_string(call++))) {
            state.SkipWithError("levelComplete failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// A paid pack credited once per order: the signature check, the listing look-up and one transaction
// with the credit and the purchase record. Each call is a new order, signed on the client's side.
void BM_ReceiptValidation(benchmark::State& state) {
    auto device = "bench-buyer-" + std::to_string(nextDevice++);
    Player player(service->server->BaseUrl(), device);
    if (!player.LoggedIn()) {
        state.SkipWithError("login failed");
        return;
    }
    long call = 0;
    for (auto _ : state) {
        std::string receipt = json{{"OrderId", device + "-" + std::to_string(call)},
                                   {"ProductId", "coins500"},
                                   {"PurchaseTime", 1'700'000'000 + call},
                                   {"PurchaseToken", "token-" + std::to_string(call)}}
                                  .dump();
        json body = {{"Store", "Sandbox"},
                     {"Receipt", receipt},
                     {"Signature", Platform::Base64Encode(service->receiptKey.Sign(receipt))}};
        // The balance limit (2e9 coins) is far: 500 coins a call for millions of calls.
        if (!player.Post("/api/v1/purchases/validate", body.dump(), device + "-" + std::to_string(call++))) {
            state.SkipWithError("validation failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_BalanceRead)->Threads(8)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BalanceRead)->Threads(1)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LevelComplete)->Threads(8)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LevelComplete)->Threads(1)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ReceiptValidation)->Threads(8)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ReceiptValidation)->Threads(1)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    service = StartBenchService();
    if (!service) {
        return 1;
    }
    longest = LongestShippedWin();
    std::printf("service on %s, synchronous=%s; levelComplete claims level %d in %zu swipes\n",
                service->server->BaseUrl().c_str(), FullSync() ? "FULL" : "NORMAL", longest.level,
                longest.Swipes());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    service.reset();
    return 0;
}
