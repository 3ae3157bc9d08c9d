// Coin writes per second at 32 concurrent clients against bare loops of the same SQLite statements, on
// the same machine in one run, with the CPU time each spends per write.
//
// The service: 32 threads, each its own player on a keep-alive connection, calling add and subtract (1
// coin, alternately) or "levelComplete" (the shipped levels' certified wins in turn), each with a fresh
// idempotency key. Its CPU per write is the
// process's CPU time less the client threads' own.
// The bare loops: one thread on one connection of a database of its own, running per write the
// statements the service's call runs (the session lookup, the stored-reply lookup, the balance read and
// change, the ledger row, the level record, the stored reply), each in a savepoint:
//   plain    one write to a transaction, one after the other;
//   grouped  32 writes to a transaction, as the service's writer runs the writes of 32 waiting clients:
//            what the service could reach if HTTP, JSON and threads cost nothing.
//
// OOZEWAY_BENCH_SECONDS (default 5) is each phase's length; OOZEWAY_BENCH_SYNC=normal measures
// `--sync normal`. Each round runs the three side by side; of five rounds the medians of the figures
// and of the ratios (each taken within its round) are printed.
#include "backend/crypto/sha256.h"
#include "backend/storage/sqlite_connection.h"
#include "bench/backend_service.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fmt/format.h>
#include <thread>
#include <vector>

namespace {

using namespace Oozeway::Bench;
using namespace Oozeway::Backend;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int CLIENTS = 32;
constexpr int ROUNDS = 5;

enum class Kind { Currency, LevelComplete };

struct Figure {
    double perSecond = 0;
    double cpuMicrosPerWrite = 0;
    bool ok = true;
};

double CpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double PhaseSeconds() {
    const char* text = std::getenv("OOZEWAY_BENCH_SECONDS");
    return text != nullptr ? std::max(1.0, std::atof(text)) : 5.0;
}

/// The body of a client's `n`th call of `kind`, and its route.
std::pair<const char*, std::string> Call(Kind kind, long n) {
    if (kind == Kind::Currency) {
        return {n % 2 == 0 ? "/api/v1/currency/add" : "/api/v1/currency/subtract",
                json{{"VirtualCurrency", "SC"}, {"Amount", 1}}.dump()};
    }
    // The certified wins of the shipped levels in turn, which the service replays before it writes.
    static const std::vector<ShippedWin> wins = ShippedWins();
    return {"/api/v1/functions/execute", wins[static_cast<std::size_t>(n) % wins.size()].Body()};
}

Figure ServiceRun(std::vector<std::unique_ptr<Player>>& players, Kind kind, int round) {
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    std::atomic<long> writes{0};
    std::atomic<bool> failed{false};
    std::vector<double> clientCpu(players.size());
    std::vector<std::thread> threads;
    for (std::size_t p = 0; p < players.size(); ++p) {
        threads.emplace_back([&, p] {
            while (!go) {
                std::this_thread::yield();
            }
            double cpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            long n = 0;
            while (!stop) {
                auto [path, body] = Call(kind, n);
                if (!players[p]->Post(
                        path, body, fmt::format("r{0}-k{1}-p{2}-{3}", round, static_cast<int>(kind), p, n))) {
                    failed = true;
                }
                ++n;
            }
            writes += n;
            clientCpu[p] = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
        });
    }
    double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    auto start = Clock::now();
    go = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(PhaseSeconds()));
    stop = true;
    for (auto& thread : threads) {
        thread.join();
    }
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    double serviceCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    for (double cpu : clientCpu) {
        serviceCpu -= cpu;
    }
    return {writes / wall, serviceCpu * 1e6 / static_cast<double>(writes), !failed};
}

/// A database with the service's schema and 32 players with a balance and a session, for the loop.
struct BareDatabase {
    std::string path;
    std::vector<PlayerKey> players;
    std::vector<std::string> sessions;
    long written = 0; ///< numbers the loop's idempotency keys
};

std::unique_ptr<BareDatabase> MakeBareDatabase(const std::filesystem::path& directory) {
    auto bare = std::make_unique<BareDatabase>();
    bare->path = (directory / "bare.sqlite3").string();
    SqliteOptions options;
    options.path = bare->path;
    options.fullSync = FullSync();
    auto store = SqliteStore::Open(options);
    if (!store) {
        std::fprintf(stderr, "%s\n", store.ErrorMessage().c_str());
        return nullptr;
    }
    for (int p = 0; p < CLIENTS; ++p) {
        auto status = store.Value()->Write([&](IWriteTransaction& tx) -> Status {
            auto player = tx.CreatePlayer({fmt::format("device{0}", p), fmt::format("P{0}", p), "", "", 0});
            if (!player) {
                return Platform::Error{player.ErrorMessage()};
            }
            bare->players.push_back(player.Value().key);
            bare->sessions.push_back(Sha256Hex(fmt::format("ticket{0}", p)));
            if (auto saved = tx.SaveSession(bare->sessions.back(), player.Value().key, 1LL << 40); !saved) {
                return saved;
            }
            auto balance =
                tx.ApplyBalanceChange({player.Value().key, "SC", 500, "initial balance", "login", 0});
            return balance ? Platform::Success() : Status(Platform::Error{balance.ErrorMessage()});
        });
        if (!status) {
            std::fprintf(stderr, "%s\n", status.ErrorMessage().c_str());
            return nullptr;
        }
    }
    return bare;
}

/// Runs one statement to its end; false when it failed.
template <class... Args>
bool Run(SqliteConnection& c, const char* sql, const Args&... args) {
    auto statement = c.Prepare(sql);
    if (!statement) {
        return false;
    }
    statement.Value()->BindAll(args...);
    auto ran = statement.Value()->Run();
    if (!ran) {
        std::fprintf(stderr, "%s\n", ran.ErrorMessage().c_str());
    }
    return ran.Ok();
}

/// The statements of one call, as the store runs them for the service.
bool BareWrite(SqliteConnection& c, const BareDatabase& bare, Kind kind, int p, long n) {
    PlayerKey player = bare.players[static_cast<std::size_t>(p)];
    auto key = fmt::format("k{0}-{1}-{2}", static_cast<int>(kind), p, n);
    bool ok =
        Run(c,
            "SELECT s.player, p.player_id, s.expires_at FROM sessions s JOIN players p ON p.id = s.player "
            "WHERE s.ticket_hash = ?",
            bare.sessions[static_cast<std::size_t>(p)]) &&
        Run(c,
            "SELECT request_hash, status, body FROM idempotent_replies WHERE player = ? AND idempotency_key "
            "= ?",
            player, key);
    // Each player alternates between adding and subtracting a coin.
    std::int64_t delta = kind == Kind::Currency ? ((n / CLIENTS) % 2 == 0 ? 1 : -1) : 2;
    if (kind == Kind::LevelComplete) {
        ok = ok && Run(c, "SELECT best_stars, completions FROM level_records WHERE player = ? AND level = ?",
                       player, static_cast<int>(1 + n % 99));
    }
    ok = ok && Run(c, "SELECT amount FROM balances WHERE player = ? AND currency = ?", player, "SC") &&
         Run(c, "UPDATE balances SET amount = amount + ? WHERE player = ? AND currency = ? RETURNING amount",
             delta, player, "SC") &&
         Run(c,
             "INSERT INTO ledger (player, currency, delta, balance_after, reason, request_id, created_at) "
             "VALUES (?, ?, "
             "?, ?, ?, ?, ?)",
             player, "SC", delta, std::int64_t{500},
             kind == Kind::Currency ? "add" : "levelComplete level 1 stars 2", key, std::int64_t{0});
    if (kind == Kind::LevelComplete) {
        ok = ok &&
             Run(c,
                 "INSERT INTO level_records (player, level, best_stars, completions) VALUES (?, ?, ?, ?) "
                 "ON CONFLICT (player, level) DO UPDATE SET best_stars = excluded.best_stars, "
                 "completions = excluded.completions",
                 player, static_cast<int>(1 + n % 99), static_cast<int>(n % 4), static_cast<int>(n));
    }
    std::string reply = kind == Kind::Currency
                            ? R"({"Balance":500,"BalanceChange":1,"VirtualCurrency":"SC"})"
                            : R"({"FunctionName":"levelComplete","FunctionResult":{"Currency":2}})";
    return ok && Run(c,
                     "INSERT INTO idempotent_replies (player, idempotency_key, request_hash, status, body, "
                     "created_at) "
                     "VALUES (?, ?, ?, ?, ?, ?)",
                     player, key, Sha256Hex(key), 200, reply, std::int64_t{0});
}

/// `perTransaction` writes to a transaction, each in its savepoint, round-robin over the players.
Figure BareLoop(SqliteConnection& c, BareDatabase& bare, Kind kind, int perTransaction) {
    long writes = 0;
    bool ok = true;
    double cpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    auto start = Clock::now();
    auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(PhaseSeconds()));
    while (Clock::now() < end) {
        ok &= c.Execute("BEGIN IMMEDIATE").Ok();
        for (int i = 0; i < perTransaction; ++i, ++writes) {
            ok &= c.Execute("SAVEPOINT job").Ok();
            ok &= BareWrite(c, bare, kind, static_cast<int>(bare.written % CLIENTS), bare.written);
            ++bare.written;
            ok &= c.Execute("RELEASE job").Ok();
        }
        ok &= c.Execute("COMMIT").Ok();
    }
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
    return {writes / wall, cpu * 1e6 / static_cast<double>(writes), ok};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// The median of each figure over the rounds.
Figure Medians(const std::vector<Figure>& figures) {
    auto median = [&](double Figure::*field) {
        std::vector<double> values;
        for (const auto& figure : figures) {
            values.push_back(figure.*field);
        }
        return Median(values);
    };
    return {median(&Figure::perSecond), median(&Figure::cpuMicrosPerWrite), true};
}

} // namespace

int main() {
    auto service = StartBenchService();
    if (!service) {
        return 1;
    }
    auto bare = MakeBareDatabase(service->directory);
    if (!bare) {
        return 1;
    }
    auto connection = SqliteConnection::Open({bare->path, FullSync(), 10000});
    if (!connection) {
        std::fprintf(stderr, "%s\n", connection.ErrorMessage().c_str());
        return 1;
    }
    std::vector<std::unique_ptr<Player>> players;
    for (int p = 0; p < CLIENTS; ++p) {
        players.push_back(
            std::make_unique<Player>(service->server->BaseUrl(), fmt::format("bench-writer-{0}", p)));
        if (!players.back()->LoggedIn()) {
            std::fprintf(stderr, "login failed\n");
            return 1;
        }
    }
    std::printf("%d clients, %.0f s a phase, %d rounds, synchronous=%s, %u hardware threads\n", CLIENTS,
                PhaseSeconds(), ROUNDS, FullSync() ? "FULL" : "NORMAL", std::thread::hardware_concurrency());
    std::printf("%-14s %10s | %10s %6s %9s %9s %6s | %10s %6s %9s %6s\n", "", "service", "plain loop",
                "ratio", "service", "plain", "ratio", "grouped", "ratio", "grouped", "ratio");
    std::printf("%-14s %10s | %10s %6s %9s %9s %6s | %10s %6s %9s %6s\n", "call", "writes/s", "writes/s", "",
                "us CPU", "us CPU", "", "writes/s", "", "us CPU", "");
    bool ok = true;
    for (Kind kind : {Kind::Currency, Kind::LevelComplete}) {
        std::vector<Figure> served, plain, grouped;
        std::vector<double> plainRatio, plainCpuRatio, groupedRatio, groupedCpuRatio;
        for (int round = 0; round < ROUNDS; ++round) {
            // Each round measures the three side by side, so that their ratios pair figures taken
            // under the same load of the machine.
            plain.push_back(BareLoop(*connection.Value(), *bare, kind, 1));
            grouped.push_back(BareLoop(*connection.Value(), *bare, kind, CLIENTS));
            served.push_back(ServiceRun(players, kind, round));
            for (const auto* figures : {&served, &plain, &grouped}) {
                ok &= figures->back().ok;
            }
            plainRatio.push_back(served.back().perSecond / plain.back().perSecond);
            plainCpuRatio.push_back(served.back().cpuMicrosPerWrite / plain.back().cpuMicrosPerWrite);
            groupedRatio.push_back(served.back().perSecond / grouped.back().perSecond);
            groupedCpuRatio.push_back(served.back().cpuMicrosPerWrite / grouped.back().cpuMicrosPerWrite);
        }
        auto s = Medians(served), p = Medians(plain), g = Medians(grouped);
        std::printf("%-14s %10.0f | %10.0f %5.0f%% %9.1f %9.1f %5.2fx | %10.0f %5.0f%% %9.1f %5.2fx\n",
                    kind == Kind::Currency ? "add/subtract" : "levelComplete", s.perSecond, p.perSecond,
                    100 * Median(plainRatio), s.cpuMicrosPerWrite, p.cpuMicrosPerWrite, Median(plainCpuRatio),
                    g.perSecond, 100 * Median(groupedRatio), g.cpuMicrosPerWrite, Median(groupedCpuRatio));
    }
    if (!ok) {
        std::printf("some writes failed\n");
    }
    return ok ? 0 : 1;
}
