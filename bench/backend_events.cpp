// Analytics events stored per second by the events route: 32 clients, each its own player on a
// keep-alive connection, posting batches of 100 events with fresh ids for OOZEWAY_BENCH_SECONDS
// (default 5) seconds. OOZEWAY_BENCH_SYNC=normal measures `--sync normal`.
#include "bench/backend_service.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <thread>
#include <vector>

namespace {

using namespace Oozeway::Bench;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int CLIENTS = 32;
constexpr int BATCH = 100;

// Ids join client, batch and position, so client 3's batch 7 ends with "c3-7-99" and no two events
// of a run share one. The times do repeat: every batch starts again at the same millisecond.
std::string Batch(int client, long n) {
    json events = json::array();
    for (int i = 0; i < BATCH; ++i) {
        events.push_back({{"Id", fmt::format("c{0}-{1}-{2}", client, n, i)},
                          {"Service", "App"},
                          {"Name", "Button_backturn"},
                          {"Parameters", {{"Level", "12"}}},
                          {"Session", "bench"},
                          {"Level", 12},
                          {"Time", 1798761600000 + i}});
    }
    return json{{"Events", events}}.dump();
}

} // namespace

int main() {
    auto service = StartBenchService();
    if (!service) {
        return 1;
    }
    const char* text = std::getenv("OOZEWAY_BENCH_SECONDS");
    // Text that is no number reads as 0 and is raised to 1, so "abc" and "0.2" both run for one
    // second.
    double seconds = text ? std::max(1.0, std::atof(text)) : 5.0;
    std::atomic<long> stored{0};
    // A failure ends only its own client; the others run on, and the rate is still printed before
    // the exit code turns 1.
    std::atomic<bool> failed{false};
    auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto begun = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < CLIENTS; ++c) {
        // `c` is copied because the loop changes it while the threads run; the rest is shared by
        // reference and outlives them through the joins below.
        clients.emplace_back([&, c] {
            Player player(service->server->BaseUrl(), fmt::format("bench-events-{0}", c));
            if (!player.LoggedIn()) {
                failed = true;
                return;
            }
            // The deadline is checked only between batches, so the last one may finish after
            // `end`.
            for (long n = 0; Clock::now() < end; ++n) {
                if (!player.Post("/api/v1/events", Batch(c, n), "")) {
                    failed = true;
                    return;
                }
                // Counted only after a 200 answer.
                stored += BATCH;
            }
        });
    }
    for (auto& client : clients) {
        client.join();
    }
    // Taken after the joins, so it covers the logins and the late last batches.
    double took = std::chrono::duration<double>(Clock::now() - begun).count();
    std::printf("events route: %.0f events/s in batches of %d from %d clients (sync %s)\n", stored / took,
                BATCH, CLIENTS, FullSync() ? "full" : "normal");
    return failed ? 1 : 0;
}
