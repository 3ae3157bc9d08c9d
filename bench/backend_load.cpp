// oozeway_bench_backend_load: load on a running service (or a load balancer in front of several) for a
// fixed time, each client its own player on its own keep-alive connection, every call with a fresh
// idempotency key that a failed attempt retries, as the game's client does. Used by
// scripts/scale-out-demo; see docs/scale-out.md.
//
//   OOZEWAY_BENCH_URL=http://127.0.0.1:PORT  the service (required)
//   OOZEWAY_BENCH_CLIENTS=8,32,128           client counts, one run each
//   OOZEWAY_BENCH_SECONDS=5                  length of each run
//   OOZEWAY_BENCH_CALL=subtract|levelComplete
//   OOZEWAY_BENCH_ADMIN_KEY=KEY              the service's admin key (subtract: each player is funded
//                                            by an operator's add-currency first)
//
// "levelComplete" claims the certified fewest-moves win of level 1 (content/levels, or
// $OOZEWAY_LEVELS_DIR), which the service replays.
//
// Prints one line a run: clients, calls acknowledged a second, p50 and p99 of an acknowledged call
// (retries included), failed attempts, calls never acknowledged, and the longest run of failures.
#include "bench/backend_service.h"
#include "platform/backend/secure_random.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

std::string Env(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

struct ClientOutcome {
    std::vector<double> latenciesUs;
    long failedAttempts = 0;
    long lost = 0;
    double longestOutageS = 0;
};

class Client {
public:
    Client(const std::string& url, const std::string& device) : http(url) {
        http.set_keep_alive(true);
        http.set_tcp_nodelay(true);
        http.set_connection_timeout(std::chrono::seconds(2));
        http.set_read_timeout(std::chrono::seconds(10));
        auto reply =
            Call("/api/v1/login/device", json{{"DeviceId", device}, {"CreateAccount", true}}.dump(), "");
        if (reply) {
            auto login = json::parse(*reply);
            headers = {{"Authorization", "Bearer " + login["SessionTicket"].get<std::string>()}};
            playerId = login["PlayerId"].get<std::string>();
        }
    }
    bool LoggedIn() const { return !headers.empty(); }

    /// An operator's add-currency to this client's player, with the service's admin key.
    bool Fund(const std::string& adminKey, std::int64_t amount) {
        auto body = json{{"PlayerId", playerId}, {"VirtualCurrency", "SC"}, {"Amount", amount}}.dump();
        auto reply = http.Post("/api/v1/currency/add",
                               {{"X-Admin-Key", adminKey}, {"Idempotency-Key", playerId + "-funds"}}, body,
                               "application/json");
        return reply && reply->status == 200;
    }

    /// One attempt; the body of a 200 answer, or nothing.
    std::optional<std::string> Call(const std::string& path, const std::string& body,
                                    const std::string& key) {
        auto sent = headers;
        if (!key.empty()) {
            sent.emplace("Idempotency-Key", key);
        }
        auto reply = http.Post(path, sent, body, "application/json");
        if (reply && reply->status == 200) {
            return reply->body;
        }
        return std::nullopt;
    }

private:
    httplib::Client http;
    httplib::Headers headers;
    std::string playerId;
};

struct Load {
    std::string call; ///< "subtract" or "levelComplete"
    std::string adminKey;
    std::string winBody; ///< the "levelComplete" call
};

ClientOutcome RunClient(const std::string& url, const Load& load, Clock::time_point until) {
    ClientOutcome outcome;
    Client client(url, "load-" + Platform::Backend::SecureRandomHex(8));
    if (!client.LoggedIn()) {
        ++outcome.lost;
        return outcome;
    }
    const bool subtract = load.call == "subtract";
    if (subtract && !client.Fund(load.adminKey, 1000000)) {
        ++outcome.lost;
        return outcome;
    }
    const std::string path = subtract ? "/api/v1/currency/subtract" : "/api/v1/functions/execute";
    const std::string body = subtract ? json{{"VirtualCurrency", "SC"}, {"Amount", 1}}.dump() : load.winBody;
    while (Clock::now() < until) {
        auto key = Platform::Backend::SecureRandomHex(12);
        auto start = Clock::now();
        std::optional<Clock::time_point> firstFailure;
        for (;;) {
            if (client.Call(path, body, key)) {
                break;
            }
            ++outcome.failedAttempts;
            auto now = Clock::now();
            firstFailure = firstFailure.value_or(now);
            if (now - *firstFailure > std::chrono::seconds(30)) {
                ++outcome.lost;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        auto end = Clock::now();
        if (firstFailure) {
            outcome.longestOutageS =
                std::max(outcome.longestOutageS, std::chrono::duration<double>(end - *firstFailure).count());
        }
        outcome.latenciesUs.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    return outcome;
}

} // namespace

int main() {
    const std::string url = Env("OOZEWAY_BENCH_URL", "");
    if (url.empty()) {
        std::fprintf(stderr, "oozeway_bench_backend_load: set OOZEWAY_BENCH_URL to the service's address\n");
        return 2;
    }
    const auto seconds = std::stod(Env("OOZEWAY_BENCH_SECONDS", "5"));
    Load load{Env("OOZEWAY_BENCH_CALL", "subtract"), Env("OOZEWAY_BENCH_ADMIN_KEY", ""), ""};
    if (load.call == "subtract" && load.adminKey.empty()) {
        std::fprintf(stderr, "oozeway_bench_backend_load: set OOZEWAY_BENCH_ADMIN_KEY to fund the players\n");
        return 2;
    }
    if (load.call == "levelComplete") {
        const auto wins = Oozeway::Bench::ShippedWins();
        if (wins.empty()) {
            std::fprintf(stderr, "oozeway_bench_backend_load: no certified wins in the levels folder\n");
            return 2;
        }
        load.winBody = wins.front().Body();
    }
    std::stringstream counts(Env("OOZEWAY_BENCH_CLIENTS", "8,32,128"));
    for (std::string count; std::getline(counts, count, ',');) {
        const int clients = std::stoi(count);
        const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(seconds));
        std::vector<ClientOutcome> outcomes(static_cast<std::size_t>(clients));
        std::vector<std::thread> threads;
        const auto start = Clock::now();
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back(
                [&, c] { outcomes[static_cast<std::size_t>(c)] = RunClient(url, load, until); });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        ClientOutcome all;
        for (auto& outcome : outcomes) {
            all.latenciesUs.insert(all.latenciesUs.end(), outcome.latenciesUs.begin(),
                                   outcome.latenciesUs.end());
            all.failedAttempts += outcome.failedAttempts;
            all.lost += outcome.lost;
            all.longestOutageS = std::max(all.longestOutageS, outcome.longestOutageS);
        }
        std::sort(all.latenciesUs.begin(), all.latenciesUs.end());
        auto at = [&](double q) {
            return all.latenciesUs.empty() ? 0.0
                                           : all.latenciesUs[static_cast<std::size_t>(
                                                 q * static_cast<double>(all.latenciesUs.size() - 1))];
        };
        std::printf("%s clients=%d rate=%.0f/s p50=%.0fus p99=%.0fus failed_attempts=%ld lost=%ld "
                    "longest_outage=%.2fs\n",
                    load.call.c_str(), clients, static_cast<double>(all.latenciesUs.size()) / elapsed,
                    at(0.5), at(0.99), all.failedAttempts, all.lost, all.longestOutageS);
        std::fflush(stdout);
    }
    return 0;
}
