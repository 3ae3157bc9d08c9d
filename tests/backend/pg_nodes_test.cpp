#include "backend/seed_refresh.h"
#include "backend/storage/pg_store.h"
#include "platform/backend/backend_error_code.h"
#include "tests/backend/support/pg_cluster.h"
#include "tests/backend/support/test_backend.h"

#include <atomic>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace Oozeway::Backend::Testing {
namespace {

using nlohmann::json;
using Platform::Backend::ErrorCode;

/// Two service nodes in this process over one PostgreSQL database, each with its own store (its own
/// pool), as two machines behind a load balancer would be.
class backendPgNodes : public ::testing::Test {
protected:
    void SetUp() override {
        OOZEWAY_NEED_POSTGRES();
        cluster = std::make_unique<PgCluster>(directory / "postgres", PgCluster::Settings{});
        WriteSeed(directory / "seed", DefaultLevels());
        for (int n = 0; n < 2; ++n) {
            auto store = PgStore::Open({cluster->Uri(), 32});
            ASSERT_TRUE(store.Ok()) << store.ErrorMessage();
            ASSERT_TRUE(RefreshSeed(*store.Value(), directory / "seed", {}).Ok());
            ServerOptions options;
            options.threads = 32;
            options.adminKey = TEST_ADMIN_KEY;
            auto server = Server::Start(store.Value(), options);
            ASSERT_TRUE(server.Ok()) << server.ErrorMessage();
            stores.push_back(store.Value());
            servers.push_back(std::move(server.Value()));
        }
    }

    const std::string& Node(int n) const { return servers[static_cast<std::size_t>(n % 2)]->BaseUrl(); }

    /// The player's "SC" balance and the ledger's checks: every row's balance is the running sum, never
    /// negative, and the last one is the stored balance.
    std::int64_t CheckedBalance(const std::string& playerId) {
        auto player = stores[0]->FindPlayerById(playerId).Value();
        EXPECT_TRUE(player.has_value());
        auto ledger = stores[0]->ReadLedger(player->key).Value();
        std::int64_t sum = 0;
        for (const auto& row : ledger) {
            sum += row.delta;
            EXPECT_EQ(row.balanceAfter, sum) << row.requestId;
            EXPECT_GE(row.balanceAfter, 0) << row.requestId;
        }
        auto balances = stores[0]->ReadBalances(player->key).Value();
        EXPECT_EQ(balances["SC"], sum);
        return balances["SC"];
    }

    TempDir directory;
    std::unique_ptr<PgCluster> cluster;
    std::vector<std::shared_ptr<PgStore>> stores;
    std::vector<std::unique_ptr<Server>> servers;
};

struct Login {
    std::string ticket;
    std::string playerId;
};

Login LogIn(const std::string& baseUrl, const std::string& device) {
    Api api(baseUrl);
    auto reply = api.Post("/api/v1/login/device", json{{"DeviceId", device}, {"CreateAccount", true}});
    EXPECT_EQ(reply.status, 200) << reply.text;
    return {reply.body.value("SessionTicket", ""), reply.body.value("PlayerId", "")};
}

TEST_F(backendPgNodes, ANewDeviceLoggingInOnBothNodesAtOnceGetsOneAccount) {
    for (int round = 0; round < 10; ++round) {
        std::array<Login, 4> logins;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] { logins[t] = LogIn(Node(t), "device-" + std::to_string(round)); });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        for (const auto& login : logins) {
            EXPECT_EQ(login.playerId, logins[0].playerId) << "round " << round;
        }
        EXPECT_EQ(CheckedBalance(logins[0].playerId), 500) << "one initial balance";
    }
}

// Each request is sent twice at the same moment, once to each node, as a client's retry after a lost
// answer may be: each key changes the balance once, and both copies get the same answer.
TEST_F(backendPgNodes, ADuplicateSentToBothNodesAtOnceIsAppliedOnce) {
    auto player = LogIn(Node(0), "duplicates");
    constexpr int KEYS = 60;
    std::mutex mutex;
    std::vector<std::pair<HttpReply, HttpReply>> answers(KEYS);
    auto send = [&](int copy) {
        Api api(Node(copy));
        for (int k = 0; k < KEYS; ++k) {
            auto key = "key-" + std::to_string(k);
            HttpReply reply =
                k % 3 == 0
                    ? api.Post("/api/v1/functions/execute",
                               json{{"FunctionName", "levelComplete"},
                                    {"FunctionParameter", WinParameter(CertifiedThreeStars(1 + k % 5), 3)}},
                               player.ticket, key)
                    : api.Post("/api/v1/currency/subtract", json{{"VirtualCurrency", "SC"}, {"Amount", 3}},
                               player.ticket, key);
            std::lock_guard lock(mutex);
            (copy == 0 ? answers[k].first : answers[k].second) = reply;
        }
    };
    std::thread first(send, 0);
    std::thread second(send, 1);
    first.join();
    second.join();
    std::int64_t expected = 500;
    for (int k = 0; k < KEYS; ++k) {
        const auto& [a, b] = answers[k];
        EXPECT_EQ(a.status, 200) << a.text;
        EXPECT_EQ(b.status, 200) << b.text;
        EXPECT_EQ(a.body, b.body) << "key " << k;
        EXPECT_NE(a.replayed, b.replayed) << "key " << k << ": exactly one copy is the replay";
        expected += k % 3 == 0 ? a.body["FunctionResult"].value("Currency", 0) : -3;
    }
    EXPECT_EQ(CheckedBalance(player.playerId), expected);
}

// A hot player spends from many clients on both nodes until the money runs out: every request gets a
// proper answer (never a 5xx), and the balance is the start less the successes, to the coin.
TEST_F(backendPgNodes, AHotPlayerRunningOutOfFundsOnBothNodes) {
    auto player = LogIn(Node(0), "hot");
    constexpr int CLIENTS = 16;
    constexpr int AMOUNT = 7;
    std::atomic<int> successes{0};
    std::atomic<int> refusals{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < CLIENTS; ++c) {
        clients.emplace_back([&, c] {
            Api api(Node(c));
            for (int i = 0;; ++i) {
                auto reply =
                    api.Post("/api/v1/currency/subtract", json{{"VirtualCurrency", "SC"}, {"Amount", AMOUNT}},
                             player.ticket, fmt::format("c{0}-{1}", c, i));
                if (reply.status == 200) {
                    ++successes;
                } else if (reply.Error() == static_cast<int>(ErrorCode::InsufficientFunds)) {
                    ++refusals;
                    return;
                } else {
                    ++failures;
                    ADD_FAILURE() << reply.status << " " << reply.text;
                    return;
                }
            }
        });
    }
    for (auto& client : clients) {
        client.join();
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(refusals.load(), CLIENTS);
    EXPECT_EQ(successes.load(), 500 / AMOUNT);
    EXPECT_EQ(CheckedBalance(player.playerId), 500 - AMOUNT * successes.load());
}

// A reseed through one node (a new currency, a bigger starting balance) is what the other node serves
// from its next request on, without a restart.
TEST_F(backendPgNodes, AReseedThroughOneNodeIsServedByTheOther) {
    auto before = LogIn(Node(0), "before");
    Api api(Node(0));
    auto gems = json{{"PlayerId", before.playerId}, {"VirtualCurrency", "GM"}, {"Amount", 5}}.dump();
    auto addGems = [&] {
        return api.Post("/api/v1/currency/add", gems, "", "", {{"X-Admin-Key", TEST_ADMIN_KEY}});
    };
    EXPECT_EQ(addGems().Error(), static_cast<int>(ErrorCode::UnknownCurrency));
    std::ofstream(directory / "seed" / "backend" / "new_player.json")
        << json{{"InitialBalances", {{"SC", 900}, {"GM", 0}}}, {"InitialInventory", json::array()}}.dump();
    ASSERT_TRUE(RefreshSeed(*stores[1], directory / "seed", {}).Ok());
    auto added = addGems();
    EXPECT_EQ(added.status, 200) << added.text;
    auto after = LogIn(Node(0), "after");
    EXPECT_EQ(CheckedBalance(after.playerId), 900);
}

TEST_F(backendPgNodes, HealthAnswersWhileTheDatabaseDoesAndNotAfter) {
    Api api(Node(0));
    auto healthy = api.Get("/health");
    EXPECT_EQ(healthy.status, 200) << healthy.text;
    cluster->Kill();
    auto down = api.Get("/health");
    EXPECT_EQ(down.status, 503) << down.text;
}

} // namespace
} // namespace Oozeway::Backend::Testing
