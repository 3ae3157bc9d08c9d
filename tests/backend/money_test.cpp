/*
 * Sends currency calls over HTTP and checks them from two sides: the reply the client gets, and
 * the ledger and balances read directly from the store. Player() opens an account and returns its
 * ticket and database key; it also leaves the public id in playerId, which the admin calls need,
 * so it must run first. Expected amounts count from the 500 coins a new account holds. The tests
 * end in ExpectLedgerMatches, so a call that answers correctly but books wrongly still fails.
 */
#include "platform/backend/backend_error_code.h"
#include "tests/backend/support/test_backend.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <pqxx/pqxx>
#include <sqlite3.h>
#include <thread>

namespace Oozeway::Backend::Testing {
namespace {

using nlohmann::json;
using Platform::Backend::ErrorCode;

int Code(ErrorCode code) {
    return static_cast<int>(code);
}

// The amount is positive for spending too; the subtract route gives the ledger row its minus sign.
json Coins(std::int64_t amount) {
    return {{"VirtualCurrency", "SC"}, {"Amount", amount}};
}

class backendMoney : public ServiceOnBothStoresTest {
protected:
    /// Login returning the ticket and the player's database key.
    std::pair<std::string, PlayerKey> Player(const std::string& device) {
        // CreateAccount opens the account at login, and each test names a device of its own.
        auto reply = api->Post("/api/v1/login/device", json{{"DeviceId", device}, {"CreateAccount", true}});
        playerId = reply.body["PlayerId"].get<std::string>();
        return {reply.body["SessionTicket"].get<std::string>(),
                backend->Key(reply.body["PlayerId"].get<std::string>())};
    }

    /// The ledger's sum must always equal the balance, and no row may show a negative balance.
    void ExpectLedgerMatches(PlayerKey player, std::int64_t balance) {
        auto ledger = backend->Store().ReadLedger(player);
        ASSERT_TRUE(ledger.Ok()) << ledger.ErrorMessage();
        std::int64_t sum = 0;
        for (const auto& row : ledger.Value()) {
            sum += row.delta;
            // The sum runs along with the rows, so they must come oldest first. Deltas of 500, 250
            // and -750 need balances of 500, 750 and 0; a wrong balance in the middle is found
            // even if the total is right.
            EXPECT_EQ(row.balanceAfter, sum) << "row " << row.id << " (" << row.reason << ")";
            EXPECT_GE(row.balanceAfter, 0);
        }
        EXPECT_EQ(sum, balance);
        // The balance is stored apart from the ledger, so it is read and compared on its own.
        auto stored = backend->Store().ReadBalances(player);
        ASSERT_TRUE(stored.Ok());
        EXPECT_EQ(stored.Value()["SC"], balance);
    }

    std::string playerId; ///< of the last Player()
};

TEST_P(backendMoney, AddAndSubtractChangeTheBalanceWithALedgerRowEach) {
    auto [ticket, player] = Player("device-money");
    auto added = api->AdminAdd(playerId, 250);
    ASSERT_EQ(added.status, 200) << added.text;
    EXPECT_EQ(added.body, (json{{"VirtualCurrency", "SC"}, {"Balance", 750}, {"BalanceChange", 250}}));
    auto spent = api->Post("/api/v1/currency/subtract", Coins(750), ticket);
    ASSERT_EQ(spent.status, 200) << spent.text;
    EXPECT_EQ(spent.body["Balance"], 0) << "spending everything is allowed";

    auto ledger = backend->Store().ReadLedger(player);
    ASSERT_TRUE(ledger.Ok());
    // One row for the 500 coins at login, one for the admin's 250 and one for the 750 spent.
    ASSERT_EQ(ledger.Value().size(), 3u);
    EXPECT_EQ(ledger.Value()[0].reason, "initial balance");
    EXPECT_EQ(ledger.Value()[1].delta, 250);
    EXPECT_EQ(ledger.Value()[2].delta, -750);
    // The subtract call sent no key, yet its row must carry a request id.
    EXPECT_FALSE(ledger.Value()[2].requestId.empty());
    ExpectLedgerMatches(player, 0);
}

TEST_P(backendMoney, SubtractingMoreThanTheBalanceChangesNothing) {
    auto [ticket, player] = Player("device-poor");
    auto refused = api->Post("/api/v1/currency/subtract", Coins(900), ticket);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.Error(), Code(ErrorCode::InsufficientFunds));
    EXPECT_NE(refused.body["ErrorMessage"].get<std::string>().find("500"), std::string::npos)
        << "the message tells the balance: " << refused.text;
    EXPECT_EQ(api->Coins(ticket), 500);
    ExpectLedgerMatches(player, 500);
}

TEST_P(backendMoney, BalancesStopAtTheirLimit) {
    auto [ticket, player] = Player("device-rich");
    // From 500 coins, 1999 additions of a million reach 1,999,000,500. The 2000th would make
    // 2,000,000,500 and must be refused as a whole, not cut down to fit. If it were accepted, the
    // loop would end without a break and the balance check below would fail.
    for (int i = 0; i < 2000; ++i) {
        auto reply = api->AdminAdd(playerId, 1'000'000);
        if (reply.status != 200) {
            EXPECT_EQ(reply.Error(), Code(ErrorCode::BalanceLimit)) << reply.text;
            break;
        }
    }
    EXPECT_EQ(api->Coins(ticket), 1'999'000'500);
    ExpectLedgerMatches(player, 1'999'000'500);
}

TEST_P(backendMoney, ARetryWithTheSameKeyIsAnsweredWithoutChangingAgain) {
    auto [ticket, player] = Player("device-retry");
    auto first = api->Post("/api/v1/currency/subtract", Coins(300), ticket, "purchase-7");
    ASSERT_EQ(first.status, 200) << first.text;
    EXPECT_FALSE(first.replayed);
    auto retry = api->Post("/api/v1/currency/subtract", Coins(300), ticket, "purchase-7");
    EXPECT_EQ(retry.status, 200);
    EXPECT_TRUE(retry.replayed);
    // The retry gets the first body back in full, so its balance is still the 200 left by the one
    // subtraction that took place.
    EXPECT_EQ(retry.body, first.body);
    EXPECT_EQ(api->Coins(ticket), 200);

    // A key stands for one exact request. The same key with another amount, or on another route
    // for the same player, is a conflict and must move no coins.
    auto reused = api->Post("/api/v1/currency/subtract", Coins(100), ticket, "purchase-7");
    EXPECT_EQ(reused.status, 409);
    EXPECT_EQ(reused.Error(), Code(ErrorCode::IdempotencyKeyReused));
    auto otherRoute = api->AdminAdd(playerId, 300, "purchase-7");
    EXPECT_EQ(otherRoute.Error(), Code(ErrorCode::IdempotencyKeyReused));

    // A malformed key refuses the whole call: the 1 coin is not added and the balance stays at
    // 200.
    auto badKey = api->AdminAdd(playerId, 1, "no spaces allowed");
    EXPECT_EQ(badKey.Error(), Code(ErrorCode::InvalidParameter));
    EXPECT_EQ(api->Coins(ticket), 200);
    ExpectLedgerMatches(player, 200);
}

TEST_P(backendMoney, TheFirstAnswerForAKeyIsFinalEvenWhenItWasARefusal) {
    auto [ticket, player] = Player("device-final");
    auto refused = api->Post("/api/v1/currency/subtract", Coins(900), ticket, "buy-1");
    ASSERT_EQ(refused.Error(), Code(ErrorCode::InsufficientFunds));
    // Now 1500 coins would cover the 900, so only the stored answer can explain a second refusal.
    // A client that wants to try again after a refusal needs a new key.
    ASSERT_EQ(api->AdminAdd(playerId, 1000).status, 200);
    auto retry = api->Post("/api/v1/currency/subtract", Coins(900), ticket, "buy-1");
    EXPECT_TRUE(retry.replayed);
    EXPECT_EQ(retry.Error(), Code(ErrorCode::InsufficientFunds));
    EXPECT_EQ(api->Coins(ticket), 1500);
    ExpectLedgerMatches(player, 1500);
}

TEST_P(backendMoney, ConcurrentSubtractionsNeverOverdrawAndMatchTheLedger) {
    // Clang 14 cannot capture a structured binding, and the clients below capture the ticket.
    const auto crowd = Player("device-crowd");
    const std::string& ticket = crowd.first;
    const PlayerKey player = crowd.second;
    constexpr int CLIENTS = 64;
    constexpr int CALLS = 4;
    constexpr int PRICE = 7;
    // 500 coins against 64 × 4 × 7 = 1792 asked: most calls must fail, none may overdraw.
    std::atomic<int> ready{0};
    std::atomic<int> succeeded{0};
    std::atomic<int> refused{0};
    std::atomic<int> unexpected{0};
    std::atomic<std::int64_t> lowestSeen{500};
    std::mutex problemMutex;
    std::string problem;
    // The threads share one string, hence the lock. Only the first odd pair of replies is kept for
    // the failure message, while the counter takes them all.
    auto note = [&](const HttpReply& a, const HttpReply& b) {
        std::lock_guard lock(problemMutex);
        if (problem.empty()) {
            problem =
                std::to_string(a.status) + " " + a.text + " / " + std::to_string(b.status) + " " + b.text;
        }
        unexpected.fetch_add(1);
    };
    std::vector<std::thread> clients;
    for (int c = 0; c < CLIENTS; ++c) {
        clients.emplace_back([&, c] {
            Api own(backend->BaseUrl());
            ready.fetch_add(1);
            // Each thread waits here until all 64 have arrived, so that the calls really overlap
            // instead of running one client after another.
            while (ready.load() < CLIENTS) {
                std::this_thread::yield();
            }
            for (int i = 0; i < CALLS; ++i) {
                // Every client also retries each call once with the same key, as a client whose reply was
                // lost.
                auto key = "c" + std::to_string(c) + "-" + std::to_string(i);
                auto reply = own.Post("/api/v1/currency/subtract", Coins(PRICE), ticket, key);
                auto again = own.Post("/api/v1/currency/subtract", Coins(PRICE), ticket, key);
                // The second answer must be marked as replayed and match the first, whether that
                // was a payment or a refusal.
                if (again.body != reply.body || !again.replayed) {
                    note(reply, again);
                }
                // Only the first reply of each pair is counted, so the total comes to 64 × 4 = 256
                // although twice as many requests are sent.
                if (reply.status == 200) {
                    succeeded.fetch_add(1);
                    auto balance = reply.body["Balance"].get<std::int64_t>();
                    auto seen = lowestSeen.load();
                    // Lowers the shared minimum without a lock. A failed exchange loads the
                    // current value into seen, so the loop ends once this balance is stored or
                    // another thread has stored one as low.
                    while (balance < seen && !lowestSeen.compare_exchange_weak(seen, balance)) {
                    }
                } else if (reply.Error() == Code(ErrorCode::InsufficientFunds)) {
                    refused.fetch_add(1);
                } else {
                    note(reply, again);
                }
            }
        });
    }
    for (auto& thread : clients) {
        thread.join();
    }
    EXPECT_EQ(unexpected.load(), 0) << problem;
    EXPECT_EQ(succeeded.load() + refused.load(), CLIENTS * CALLS);
    // 500 / 7 is 71 in whole numbers: 71 payments take 497 coins and leave 3, too few for another.
    // Fewer successes would mean that a call was refused while the coins were still there.
    EXPECT_EQ(succeeded.load(), 500 / PRICE) << "every coin that could be spent was spent";
    EXPECT_GE(lowestSeen.load(), 0);
    std::int64_t expected = 500 - std::int64_t{PRICE} * succeeded.load();
    EXPECT_EQ(api->Coins(ticket), expected);
    ExpectLedgerMatches(player, expected);
}

TEST_P(backendMoney, TheLedgerCannotBeRewritten) {
    auto [ticket, player] = Player("device-audit");
    ASSERT_EQ(api->AdminAdd(playerId, 5).status, 200);
    // These statements go directly to the database, past the service, so the database itself has
    // to refuse them.
    const std::vector<std::string> rewrites = {"UPDATE ledger SET delta = 1000", "DELETE FROM ledger",
                                               "UPDATE balances SET amount = -1"};
    if (GetParam() == StoreKind::Postgres) {
        pqxx::connection c(backend->Database());
        for (const auto& rewrite : rewrites) {
            // Each statement gets its own transaction: after an error PostgreSQL rejects whatever
            // follows in the same one, and the later statements would then fail without being
            // tested.
            pqxx::work tx(c);
            EXPECT_THROW(tx.exec(rewrite), pqxx::sql_error) << rewrite;
        }
    } else {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(backend->DatabasePath().c_str(), &db), SQLITE_OK);
        // The backend still has this file open, so wait up to 5 s for its locks rather than take a
        // busy database for a refused rewrite.
        sqlite3_busy_timeout(db, 5000);
        for (const auto& rewrite : rewrites) {
            EXPECT_NE(sqlite3_exec(db, rewrite.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << rewrite;
        }
        sqlite3_close(db);
    }
    ExpectLedgerMatches(player, 505);
}

INSTANTIATE_TEST_SUITE_P(Stores, backendMoney, BothStores(), StoreKindName);

} // namespace
} // namespace Oozeway::Backend::Testing
