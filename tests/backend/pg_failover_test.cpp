/*
 * Checks a database failover under load with two servers in this process, each on a store of its
 * own. Eight client threads add 2 coins per call and repeat a call under one key until it is
 * answered with 200, then note the key under its player in a map guarded by a mutex. After the
 * threads are joined, the noted keys are compared with the ledger and the balances, read through
 * the second node's store.
 */
#include "backend/seed_refresh.h"
#include "backend/storage/pg_store.h"
#include "tests/backend/support/pg_cluster.h"
#include "tests/backend/support/test_backend.h"

#include <atomic>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace Oozeway::Backend::Testing {
namespace {

using nlohmann::json;

// Two nodes over a primary with a synchronous standby, found through one multi-host connection string.
// Under load the primary is killed and the standby promoted: the nodes find the new primary by
// themselves, clients that retry with their keys get every change acknowledged, and every acknowledged
// change is on the new primary, once.
TEST(backendPgFailover, EveryAcknowledgedChangeSurvivesThePrimary) {
    OOZEWAY_NEED_POSTGRES();
    TempDir directory;
    auto primary = std::make_unique<PgCluster>(directory / "primary", PgCluster::Settings{true, true});
    auto standby = PgCluster::StandbyOf(*primary, directory / "standby");
    // libpq tries the listed hosts in turn. read-write makes it pass over a server that is still a
    // standby, and connect_timeout limits the wait for each host to 2 s.
    const auto database = fmt::format("postgresql://postgres@127.0.0.1:{0},127.0.0.1:{1}/postgres"
                                      "?target_session_attrs=read-write&connect_timeout=2",
                                      primary->Port(), standby->Port());
    WriteSeed(directory / "seed", DefaultLevels());
    std::vector<std::shared_ptr<PgStore>> stores;
    std::vector<std::unique_ptr<Server>> nodes;
    for (int n = 0; n < 2; ++n) {
        auto store = PgStore::Open({database});
        ASSERT_TRUE(store.Ok()) << store.ErrorMessage();
        // Both nodes seed the same database, so the second refresh meets the first one's files and
        // must succeed as well.
        ASSERT_TRUE(RefreshSeed(*store.Value(), directory / "seed", {}).Ok());
        ServerOptions options;
        options.adminKey = TEST_ADMIN_KEY;
        auto server = Server::Start(store.Value(), options);
        ASSERT_TRUE(server.Ok()) << server.ErrorMessage();
        stores.push_back(store.Value());
        nodes.push_back(std::move(server.Value()));
    }

    constexpr int CLIENTS = 8;
    std::atomic<bool> running{true};
    std::atomic<int> failedAttempts{0};
    std::mutex mutex;
    std::map<std::string, std::vector<std::string>> acknowledged; // player → keys
    std::vector<std::thread> clients;
    for (int c = 0; c < CLIENTS; ++c) {
        clients.emplace_back([&, c] {
            Api api(nodes[c % 2]->BaseUrl());
            // The login is not retried, so it has to be through within the second before the
            // primary is killed.
            auto login = api.Post("/api/v1/login/device",
                                  json{{"DeviceId", fmt::format("d{0}", c)}, {"CreateAccount", true}});
            ASSERT_EQ(login.status, 200) << login.text;
            auto player = login.body["PlayerId"].get<std::string>();
            // running is checked only between calls, so a call once begun is repeated until it is
            // acknowledged. Stopping halfway could leave a change in the ledger that no client has
            // noted.
            for (int i = 0; running; ++i) {
                // The key is made outside the retry loop: if a change was committed but its reply
                // was lost, the next attempt must not add the coins again.
                auto key = fmt::format("c{0}-{1}", c, i);
                auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                for (;;) {
                    auto reply = api.AdminAdd(player, 2, key);
                    if (reply.status == 200) {
                        std::lock_guard lock(mutex);
                        acknowledged[player].push_back(key);
                        break;
                    }
                    ++failedAttempts;
                    // Only a status of 0 or 503 is accepted as a sign of the failover; another one
                    // ends this client with a failure.
                    ASSERT_TRUE(reply.status == 0 || reply.status == 503)
                        << reply.status << " " << reply.text;
                    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "no answer for a minute";
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    primary->Kill();
    standby->Promote();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // Counted 2 s after the promotion. The total must still grow in the second that follows, which
    // shows that writes go on.
    std::size_t beforeEnd = 0;
    {
        std::lock_guard lock(mutex);
        for (const auto& [player, keys] : acknowledged) {
            beforeEnd += keys.size();
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    running = false;
    for (auto& client : clients) {
        client.join();
    }

    std::size_t total = 0;
    for (const auto& [playerId, keys] : acknowledged) {
        auto player = stores[1]->FindPlayerById(playerId);
        ASSERT_TRUE(player.Ok() && player.Value()) << playerId;
        auto ledger = stores[1]->ReadLedger(player.Value()->key);
        ASSERT_TRUE(ledger.Ok()) << ledger.ErrorMessage();
        // A multiset keeps a key that was applied twice as two entries, where a set would hide it.
        // The login row holds the starting coins and no client key.
        std::multiset<std::string> applied;
        for (const auto& row : ledger.Value()) {
            if (row.requestId != "login") {
                applied.insert(row.requestId);
            }
        }
        EXPECT_EQ(applied, std::multiset<std::string>(keys.begin(), keys.end())) << playerId;
        // With 30 acknowledged keys the balance must be 500 + 2 × 30 = 560.
        EXPECT_EQ(stores[1]->ReadBalances(player.Value()->key).Value()["SC"],
                  500 + 2 * static_cast<std::int64_t>(keys.size()));
        total += keys.size();
    }
    EXPECT_GT(total, beforeEnd) << "changes were acknowledged after the failover";
    std::printf("acknowledged %zu changes, %d failed attempts during the failover\n", total,
                failedAttempts.load());
}

} // namespace
} // namespace Oozeway::Backend::Testing
