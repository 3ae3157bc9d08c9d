/*
 * Runs the service as separate processes behind a proxy and checks that clients get through the
 * loss of one node. SetUp starts the database, the nodes and the proxy in that order, because each
 * needs the one before, and polls /health until the nodes and the proxy answer. The client threads
 * know only the proxy's port; under one mutex they note each acknowledged key and the node that
 * served it. At the end these notes are compared with the ledger and balances by direct SQL.
 */
#include "tests/backend/support/child_process.h"
#include "tests/backend/support/pg_cluster.h"
#include "tests/backend/support/test_backend.h"

#include <atomic>
#include <csignal>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <pqxx/pqxx>
#include <set>
#include <thread>

namespace Oozeway::Backend::Testing {
namespace {

using nlohmann::json;

const std::filesystem::path kHaproxy = "/usr/sbin/haproxy";

/// Two `oozeway-backend` processes over one PostgreSQL database and haproxy in front of them, which
/// asks each node's /health every 100 ms and names the node that answered in "X-Served-By".
class backendPgHaproxy : public ::testing::Test {
protected:
    void SetUp() override {
        OOZEWAY_NEED_POSTGRES();
        const char* build = std::getenv("OOZEWAY_BUILD_DIR");
        executable = build ? std::filesystem::path(build) / "bin" / "oozeway-backend" : "";
        bool complete = build && std::filesystem::exists(executable) && std::filesystem::exists(kHaproxy);
        if (!complete) {
            std::string missing =
                "needs haproxy and the oozeway-backend executable in $OOZEWAY_BUILD_DIR/bin";
            // With this variable set, a missing program is a failure, so that a run which is meant
            // to cover this test cannot pass by skipping it.
            if (std::getenv("OOZEWAY_REQUIRE_POSTGRES") != nullptr) {
                FAIL() << missing;
            }
            GTEST_SKIP() << missing;
        }
        cluster = std::make_unique<PgCluster>(directory / "postgres", PgCluster::Settings{});
        WriteSeed(directory / "seed", DefaultLevels());
        for (int n = 0; n < 2; ++n) {
            // The port is chosen once and kept: the proxy's configuration names it, so a restarted
            // node has to listen on the same one.
            ports[n] = FreeLoopbackPort();
            StartNode(n);
        }
        front = FreeLoopbackPort();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // haproxy reads it. Checks run every 100 ms: two failures in a row take a node out after
        // roughly 200 ms, and one success brings it back. redispatch lets a request whose
        // connection fails go to the other node.
        std::ofstream(directory / "haproxy.cfg") << fmt::format(R"(global
  maxconn 1000
defaults
  mode http
  timeout connect 1s
  timeout client 10s
  timeout server 10s
  retries 2
  option redispatch
frontend front
  bind 127.0.0.1:{0}
  default_backend nodes
backend nodes
  balance roundrobin
  option httpchk GET /health
  http-check expect status 200
  http-response set-header X-Served-By %[srv_name]
  default-server check inter 100ms fall 2 rise 1
  server n0 127.0.0.1:{1}
  server n1 127.0.0.1:{2}
)",
                                                                front, ports[0], ports[1]);
        // -db keeps haproxy in the foreground, so the child process held here is the proxy itself.
        haproxy = std::make_unique<ChildProcess>(
            std::vector<std::string>{kHaproxy.string(), "-f", (directory / "haproxy.cfg").string(), "-db"},
            directory / "haproxy.log");
        // This asks through the proxy, so one node known to be healthy is enough to go on.
        ASSERT_TRUE(Oozeway::Testing::StepUntil([&] { return Health(front) == 200; }, [] {},
                                                std::chrono::seconds(20)));
    }

    // Used by SetUp and again for the restart, with the same port, database and key file. The
    // node's earlier process must have ended before, or its port would still be taken.
    void StartNode(int n) {
        auto log = directory / fmt::format("node{0}.log", n);
        auto keyFile = directory / "admin.key";
        std::ofstream(keyFile) << TEST_ADMIN_KEY << "\n";
        nodes[n] = std::make_unique<ChildProcess>(
            std::vector<std::string>{executable.string(), "--listen", fmt::format("127.0.0.1:{0}", ports[n]),
                                     "--db", cluster->Uri(), "--seed", (directory / "seed").string(),
                                     "--admin-key-file", keyFile.string()},
            log);
        ASSERT_TRUE(Oozeway::Testing::StepUntil([&] { return Health(ports[n]) == 200; }, [] {},
                                                std::chrono::seconds(30)))
            << "node " << n << " did not start";
    }

    // Returns 0 if no reply came, which lets callers poll a port that nobody listens on yet; the
    // short connection timeout keeps each try brief.
    static int Health(int port) {
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(std::chrono::milliseconds(200));
        auto reply = client.Get("/health");
        return reply ? reply->status : 0;
    }

    // Members are destroyed in reverse order: the proxy goes first, then the nodes, then the
    // database they use, and last the directory with their files.
    TempDir directory;
    std::filesystem::path executable;
    std::unique_ptr<PgCluster> cluster;
    std::array<int, 2> ports{};
    std::array<std::unique_ptr<ChildProcess>, 2> nodes;
    int front = 0;
    std::unique_ptr<ChildProcess> haproxy;
};

// A node is killed by its process id mid-load and started again; the clients retry each call with its
// key until it is acknowledged. No acknowledged change is lost, none is applied twice, both nodes served.
TEST_F(backendPgHaproxy, ANodeKilledAndRestartedUnderLoadLosesAndDoublesNothing) {
    constexpr int CLIENTS = 8;
    std::atomic<bool> running{true};
    std::atomic<int> failedAttempts{0};
    std::mutex mutex;
    std::map<std::string, std::vector<std::string>> acknowledged; // player → keys
    std::set<std::string> servedBy;
    std::vector<std::thread> clients;
    for (int c = 0; c < CLIENTS; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client http("127.0.0.1", front);
            http.set_keep_alive(true);
            http.set_read_timeout(std::chrono::seconds(10));
            // Sent once without a retry, so it must succeed while both nodes are still up.
            auto login = http.Post("/api/v1/login/device",
                                   json{{"DeviceId", fmt::format("d{0}", c)}, {"CreateAccount", true}}.dump(),
                                   "application/json");
            ASSERT_TRUE(login && login->status == 200);
            auto body = json::parse(login->body);
            httplib::Headers headers{{"X-Admin-Key", TEST_ADMIN_KEY}};
            auto player = body["PlayerId"].get<std::string>();
            // The flag is looked at only between calls: a client finishes the call it has begun,
            // so that the ledger holds no change that is missing from its notes.
            for (int i = 0; running; ++i) {
                // One key for all attempts at this call. The node may die after the commit but
                // before the reply, and the repeated call must then find its change already made.
                auto key = fmt::format("c{0}-{1}", c, i);
                auto sent = headers;
                sent.emplace("Idempotency-Key", key);
                auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                for (;;) {
                    auto reply =
                        http.Post("/api/v1/currency/add", sent,
                                  json{{"PlayerId", player}, {"VirtualCurrency", "SC"}, {"Amount", 1}}.dump(),
                                  "application/json");
                    if (reply && reply->status == 200) {
                        std::lock_guard lock(mutex);
                        acknowledged[player].push_back(key);
                        // The proxy sets this header, so it names the node whose answer got
                        // through, n0 or n1.
                        servedBy.insert(reply->get_header_value("X-Served-By"));
                        break;
                    }
                    ++failedAttempts;
                    // A lost connection or the proxy's 502/503 while it notices the dead node, never the
                    // service's own failure.
                    ASSERT_TRUE(!reply || reply->status == 502 || reply->status == 503)
                        << reply->status << " " << reply->body;
                    ASSERT_LT(std::chrono::steady_clock::now(), giveUp);
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // SIGKILL cannot be caught, so the node has no chance to finish its open requests. Wait
    // returns once the process is gone, before the restart takes its port.
    nodes[1]->Signal(SIGKILL);
    nodes[1]->Wait();
    // For this second node 0 carries the load alone.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    StartNode(1);
    std::set<std::string> beforeRestart;
    {
        std::lock_guard lock(mutex);
        // Swapping with an empty set takes out the names gathered so far and starts servedBy
        // afresh. Without this, n1's answers from before the kill would satisfy the check on the
        // restarted node.
        servedBy.swap(beforeRestart);
    }
    // Leaves the proxy time for the one good check it needs, and the clients time to reach n1
    // again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    running = false;
    for (auto& client : clients) {
        client.join();
    }

    EXPECT_EQ(beforeRestart, (std::set<std::string>{"n0", "n1"}));
    EXPECT_TRUE(servedBy.contains("n1")) << "the restarted node serves again";
    pqxx::connection c(cluster->Uri());
    // The clients have been joined and this only reads, so the queries need no common transaction.
    pqxx::nontransaction tx(c);
    std::size_t total = 0;
    for (const auto& [player, keys] : acknowledged) {
        std::multiset<std::string> applied;
        // The ledger refers to players by their internal id, so the join finds the rows by the
        // public id the clients know. The login row is left out since no client sent its key.
        for (const auto& row :
             tx.exec_params("SELECT l.request_id FROM ledger l JOIN players p ON p.id = l.player "
                            "WHERE p.player_id = $1 AND l.request_id <> 'login'",
                            player)) {
            applied.insert(row[0].as<std::string>());
        }
        // Equal multisets mean that nothing was lost and nothing doubled: a lost change is absent
        // from the ledger's side, a doubled one appears there twice.
        EXPECT_EQ(applied, std::multiset<std::string>(keys.begin(), keys.end())) << player;
        auto balance =
            tx.exec_params("SELECT b.amount FROM balances b JOIN players p ON p.id = b.player WHERE "
                           "p.player_id = $1 AND b.currency = 'SC'",
                           player);
        // Each call adds 1 coin, so 40 acknowledged keys must give 540.
        EXPECT_EQ(balance[0][0].as<std::int64_t>(), 500 + static_cast<std::int64_t>(keys.size())) << player;
        total += keys.size();
    }
    std::printf("acknowledged %zu changes, %d failed attempts\n", total, failedAttempts.load());
}

} // namespace
} // namespace Oozeway::Backend::Testing
