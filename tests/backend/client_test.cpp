/*
 * Drives the game's backend client over HTTP, against a real test service for results and money,
 * and against stub servers where a reply must be slow or lost. A call returns at once; its reply
 * is handled on a worker, and its callback is queued until the main thread drains the dispatcher.
 * The tests therefore hand each call an outcome object and read it only after Await or DrainUntil
 * has drained the queue. Calls that need a player come after LogIn, and a new device id gives a
 * new player with 500 coins.
 */
#include "platform/backend/backend_client.h"
#include "platform/core/main_thread_dispatcher.h"
#include "tests/backend/support/client_outcome.h"
#include "tests/backend/support/stub_server.h"

#include <atomic>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace Oozeway::Backend::Testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using Platform::Backend::BackendClient;
using Platform::Backend::BackendClientSettings;
using Platform::Backend::ErrorCode;
namespace B = Platform::Backend;

// The short retry delay keeps tests with repeated calls quick. The number of attempts stays at the
// client's default, which does retry; tests that need another limit or timeout change the returned
// copy.
BackendClientSettings SettingsFor(const std::string& url) {
    BackendClientSettings settings;
    settings.baseUrl = url;
    settings.timeout = 5s;
    settings.retryDelay = 10ms;
    return settings;
}

/// Logs `client` in and waits for the reply.
OutcomePtr<B::LoginResult> LogIn(BackendClient& client, const std::string& device) {
    // Only the arrival of a reply is checked here, so the outcome may hold an error and callers
    // must test its result themselves. EXPECT is used because ASSERT cannot stand in a function
    // that returns a value.
    auto login = NewOutcome<B::LoginResult>();
    client.LoginWithDevice({device, "Android 14", "Pixel 8", true}, OnResult(login), OnError(login));
    EXPECT_TRUE(Await(login));
    return login;
}

// GoogleTest builds a new fixture for each test, so players, balances and the service's clock do
// not carry over from one test to the next.
class backendClient : public ::testing::Test {
protected:
    // The dispatcher's queue is shared by the whole process. Draining it here keeps a callback
    // left by one test from running inside the next.
    void TearDown() override { Platform::MainThreadDispatcher::Drain(); }

    TestBackend backend;
};

TEST_F(backendClient, CallbacksRunOnlyWhenTheMainThreadDrains) {
    BackendClient client(SettingsFor(backend.BaseUrl()));
    auto login = NewOutcome<B::LoginResult>();
    client.LoginWithDevice({"device-drain", "os", "model", true}, OnResult(login), OnError(login));
    // The reply is handled on a worker, but its callback waits for the main thread's drain.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // Polling the flag is deliberate: Await would drain the queue and so run the very callback
    // that must still be waiting.
    while (!client.IsLoggedIn() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(client.IsLoggedIn());
    // The pause gives the worker time to queue the callback after the login flag is set, and gives
    // a callback run too early time to show up.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(login->callbacks, 0);
    EXPECT_GE(Platform::MainThreadDispatcher::Pending(), 1u);
    ASSERT_TRUE(Await(login));
    EXPECT_EQ(login->callbacks, 1);
    EXPECT_FALSE(login->offMainThread);
    ASSERT_TRUE(login->result) << login->error->ErrorMessage;
    EXPECT_TRUE(login->result->NewlyCreated);

    // A separate client has nothing in common with the first but the device id, so that alone must
    // lead back to the same player.
    BackendClient other(SettingsFor(backend.BaseUrl()));
    auto again = LogIn(other, "device-drain");
    ASSERT_TRUE(again->result);
    EXPECT_FALSE(again->result->NewlyCreated);
    EXPECT_EQ(again->result->PlayerId, login->result->PlayerId);
}

// The first eight calls are all started before one is awaited, so they may overlap and finish in
// any order. The checks on them must hold for each such order.
TEST_F(backendClient, EveryCallDeliversItsRecord) {
    BackendClient client(SettingsFor(backend.BaseUrl()));
    ASSERT_TRUE(LogIn(client, "device-all")->result);

    auto number = NewOutcome<B::ExecuteFunctionResult>();
    client.ExecuteFunction({"newUserCreate", json::object(), ""}, OnResult(number), OnError(number));
    auto reward = NewOutcome<B::ExecuteFunctionResult>();
    client.ExecuteFunction({"levelComplete", WinParameter(CertifiedThreeStars(3), 3), ""}, OnResult(reward),
                           OnError(reward));
    auto inventory = NewOutcome<B::InventoryResult>();
    client.GetInventory({}, OnResult(inventory), OnError(inventory));
    auto catalog = NewOutcome<B::CatalogResult>();
    client.GetCatalog({"Store"}, OnResult(catalog), OnError(catalog));
    auto store = NewOutcome<B::StoreResult>();
    client.GetStore({"Store", "Coins"}, OnResult(store), OnError(store));
    auto address = NewOutcome<B::ContentUrlResult>();
    client.GetContentUrl({"B_Levels/Level1.json"}, OnResult(address), OnError(address));
    auto title = NewOutcome<B::TitleDataResult>();
    client.GetTitleData({}, OnResult(title), OnError(title));
    auto push = NewOutcome<B::PushRegistrationResult>();
    client.RegisterPush({"push-token", false}, OnResult(push), OnError(push));

    // The braced list is built in full before the loop starts, so all eight calls have been waited
    // for, left to right, when the first ASSERT can end the test.
    for (auto done : {Await(number), Await(reward), Await(inventory), Await(catalog), Await(store),
                      Await(address), Await(title), Await(push)}) {
        ASSERT_TRUE(done);
    }
    ASSERT_TRUE(number->result);
    EXPECT_EQ(number->result->FunctionName, "newUserCreate");
    EXPECT_TRUE(number->result->FunctionResult.is_number_integer());
    ASSERT_TRUE(reward->result);
    // The JSON library keeps object keys sorted, which makes the dumped text stable enough to
    // compare as a string.
    EXPECT_EQ(reward->result->FunctionResult.dump(), R"({"Currency":40,"Stars":3})");
    ASSERT_TRUE(inventory->result);
    ASSERT_EQ(inventory->result->Inventory.size(), 1u);
    EXPECT_EQ(inventory->result->Inventory[0].ItemId, "welcomeBadge");
    // Only a lower bound is possible, because the inventory may be read before or after the
    // level's reward is credited: 500 or 540.
    EXPECT_GE(inventory->result->VirtualCurrency.at("SC"), 500);
    ASSERT_TRUE(catalog->result);
    ASSERT_EQ(catalog->result->Catalog.size(), 5u);
    EXPECT_EQ(catalog->result->Catalog[3].ItemId, "coins1000");
    EXPECT_EQ(catalog->result->Catalog[3].DisplayName, "1000 Coins");
    ASSERT_TRUE(store->result);
    ASSERT_EQ(store->result->Store.size(), 4u);
    // The price maps are optional: the first entry is sold for real money alone and has no virtual
    // price, while the last one costs 5000 SC.
    EXPECT_FALSE(store->result->Store[0].VirtualCurrencyPrices.has_value());
    EXPECT_EQ(store->result->Store[0].RealCurrencyPrices->at("RM"), 99u);
    EXPECT_EQ(store->result->Store[3].VirtualCurrencyPrices->at("SC"), 5000u);
    ASSERT_TRUE(address->result);
    EXPECT_EQ(address->result->URL, backend.BaseUrl() + "/content/B_Levels/Level1.json");
    ASSERT_TRUE(title->result);
    EXPECT_EQ(title->result->Data.at("GooglePlay"), "1.2.3");
    EXPECT_TRUE(push->result);

    // The spend starts only after the reward has arrived, so its balance is exact: 500 + 40 - 300
    // = 240.
    auto spent = NewOutcome<B::CurrencyChangeResult>();
    client.SubtractVirtualCurrency({"SC", 300, ""}, OnResult(spent), OnError(spent));
    ASSERT_TRUE(Await(spent));
    ASSERT_TRUE(spent->result);
    EXPECT_EQ(spent->result->Balance, 500 + 40 - 300);
    EXPECT_EQ(spent->callbacks, 1);
}

TEST_F(backendClient, FailuresCarryTheServicesErrorRecord) {
    BackendClient client(SettingsFor(backend.BaseUrl()));
    auto early = NewOutcome<B::InventoryResult>();
    // No login has happened yet, so the call must end in the error callback with 401 and not wait
    // for a ticket.
    client.GetInventory({}, OnResult(early), OnError(early));
    ASSERT_TRUE(Await(early));
    ASSERT_TRUE(early->error);
    EXPECT_EQ(early->error->HttpCode, 401);
    EXPECT_EQ(early->error->Error, ErrorCode::NotAuthenticated);

    ASSERT_TRUE(LogIn(client, "device-errors")->result);
    auto tooMuch = NewOutcome<B::CurrencyChangeResult>();
    client.SubtractVirtualCurrency({"SC", 900, ""}, OnResult(tooMuch), OnError(tooMuch));
    auto noCatalog = NewOutcome<B::CatalogResult>();
    client.GetCatalog({"Winter sale"}, OnResult(noCatalog), OnError(noCatalog));
    ASSERT_TRUE(Await(tooMuch));
    ASSERT_TRUE(Await(noCatalog));
    // One callback in total, together with the missing result, shows that a failed call reports
    // its error and nothing else.
    EXPECT_EQ(tooMuch->callbacks, 1);
    EXPECT_FALSE(tooMuch->result);
    ASSERT_TRUE(tooMuch->error);
    EXPECT_EQ(tooMuch->error->HttpCode, 400);
    EXPECT_EQ(tooMuch->error->Error, ErrorCode::InsufficientFunds);
    // The full text is compared, so a change to the service's wording must be made here too. The
    // numbers are the untouched balance of 500 and the 900 asked for.
    EXPECT_EQ(tooMuch->error->ErrorMessage,
              "Not enough SC: the balance is 500, 900 were asked; nothing was changed");
    ASSERT_TRUE(noCatalog->error);
    EXPECT_EQ(noCatalog->error->Error, ErrorCode::InvalidParameter) << "a space is not allowed in a version";
}

/// The player's session rows, straight from the database.
int Sessions(TestBackend& backend, PlayerKey player) {
    sqlite3* db = nullptr;
    // A separate read-only connection looks at the file while the service keeps its own open.
    sqlite3_open_v2(backend.DatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM sessions WHERE player = ?", -1, &count, nullptr);
    sqlite3_bind_int64(count, 1, player);
    // A COUNT query gives a row even for a player without sessions, so 0 means none and -1 means
    // that the query itself failed.
    int sessions = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : -1;
    // The statement has to be finalized first, since SQLite refuses to close a connection that
    // still has one open.
    sqlite3_finalize(count);
    sqlite3_close(db);
    return sessions;
}

// Tickets expire after a day, and a game left running used to fail every call from then on.
TEST_F(backendClient, AnExpiredTicketIsRenewedByLoggingInAgain) {
    BackendClient client(SettingsFor(backend.BaseUrl()));
    auto login = LogIn(client, "device-left-running");
    ASSERT_TRUE(login->result);
    auto player = backend.Key(login->result->PlayerId);
    // Moves the service's clock one hour past the ticket's life of a day, without any real
    // waiting.
    backend.Advance(std::chrono::hours(25));

    auto added = NewOutcome<B::CurrencyChangeResult>();
    client.SubtractVirtualCurrency({"SC", 100, "spend-after-a-day"}, OnResult(added), OnError(added));
    std::vector<OutcomePtr<B::InventoryResult>> reads;
    // These reads start beside the spend, so several calls can meet the expired ticket together
    // and must share one renewal.
    for (int i = 0; i < 5; ++i) {
        reads.push_back(NewOutcome<B::InventoryResult>());
        client.GetInventory({}, OnResult(reads.back()), OnError(reads.back()));
    }
    ASSERT_TRUE(Await(added));
    ASSERT_TRUE(added->result) << added->error->ErrorMessage;
    // 500 - 100 = 400; a repeat that charged again would leave 300.
    EXPECT_EQ(added->result->Balance, 400);
    for (const auto& read : reads) {
        ASSERT_TRUE(Await(read));
        EXPECT_TRUE(read->result) << read->error->ErrorMessage;
    }
    auto ledger = backend.Store().ReadLedger(player);
    ASSERT_TRUE(ledger.Ok());
    // The starting grant and one spend make two rows. A second charge would add a third.
    ASSERT_EQ(ledger.Value().size(), 2u);
    EXPECT_EQ(ledger.Value()[1].requestId, "spend-after-a-day") << "the repeated call kept its key";
    // The count has no condition on expiry, so the first login's outdated row must be gone as
    // well.
    EXPECT_EQ(Sessions(backend, player), 1) << "the calls that met the expired ticket logged in once";

    // A ticket the service no longer knows at all (its database was replaced) is renewed the same way.
    sqlite3* db = nullptr;
    // The rows are deleted behind the running service's back, and the connection is closed before
    // the next call so that it holds no lock on the database.
    sqlite3_open(backend.DatabasePath().c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM sessions", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto title = NewOutcome<B::TitleDataResult>();
    client.GetTitleData({}, OnResult(title), OnError(title));
    ASSERT_TRUE(Await(title));
    EXPECT_TRUE(title->result) << title->error->ErrorMessage;
}

TEST_F(backendClient, AnUnreachableServiceFailsAfterItsRetries) {
    auto url = UnusedLoopbackUrl();
    BackendClient client(SettingsFor(url));
    auto login = NewOutcome<B::LoginResult>();
    client.LoginWithDevice({"device-offline", "", "", true}, OnResult(login), OnError(login));
    ASSERT_TRUE(Await(login));
    ASSERT_TRUE(login->error);
    // Code 0 stands for no HTTP reply at all, which sets this apart from an error the service
    // itself sent.
    EXPECT_EQ(login->error->HttpCode, 0);
    EXPECT_EQ(login->error->Error, ErrorCode::ConnectionFailed);
    // Dropping seven characters removes the http scheme prefix, which leaves the host and port
    // that the message must name.
    EXPECT_NE(login->error->ErrorMessage.find(url.substr(7)), std::string::npos)
        << login->error->ErrorMessage;
}

TEST_F(backendClient, ASlowServiceTimesOut) {
    // The reply comes after 1.5 s, far beyond the 200 ms the client is given below, so each
    // attempt runs out of time.
    StubServer slow([](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(1500ms);
        response.set_content("{}", "application/json");
    });
    auto settings = SettingsFor(slow.BaseUrl());
    settings.timeout = 200ms;
    settings.maxAttempts = 2;
    BackendClient client(settings);
    auto started = std::chrono::steady_clock::now();
    auto title = NewOutcome<B::TitleDataResult>();
    client.GetTitleData({}, OnResult(title), OnError(title));
    ASSERT_TRUE(Await(title));
    auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(title->error);
    EXPECT_EQ(title->error->Error, ErrorCode::Timeout);
    EXPECT_EQ(title->error->HttpCode, 0);
    // Two timeouts and one retry delay take about 200 + 10 + 200 = 410 ms. The limit leaves room
    // for a busy machine yet stays below the 1500 ms that waiting for the reply would take.
    EXPECT_LT(waited, 1400ms) << "two attempts of 200 ms, not the server's 1.5 s";
}

/// Forwards to the real service, but loses the first reply of every money or function call after the
/// service has handled it, as a dropped connection would.
class LossyProxy {
public:
    // The handler runs on the stub server's threads and reaches the members through the captured
    // pointer, so the proxy must stay where it was built while it serves.
    explicit LossyProxy(const std::string& target)
        : server([this, target](const httplib::Request& request, httplib::Response& response) {
              // Forwarding comes first so that the service has already applied the call when its
              // reply is thrown away. It also happens outside the lock, which then guards only the
              // key list.
              Forward(target, request, response);
              std::lock_guard lock(mutex);
              // Requests without the header, such as the login, pass through unchanged and are not
              // recorded.
              if (request.has_header("Idempotency-Key")) {
                  keys.push_back(request.get_header_value("Idempotency-Key"));
                  // The list has one entry only at the first keyed request this proxy sees, so
                  // that reply is replaced by a 503 and later ones, the retry among them, get
                  // through.
                  if (keys.size() == 1) {
                      response.status = 503;
                      response.set_content(R"({"ErrorMessage":"lost","HttpCode":503,"Error":22})",
                                           "application/json");
                  }
              }
          }) {}

    const std::string& BaseUrl() const { return server.BaseUrl(); }
    std::vector<std::string> Keys() {
        // The test reads while server threads may still be adding keys, so a copy is made under
        // the lock.
        std::lock_guard lock(mutex);
        return keys;
    }

private:
    std::mutex mutex;
    std::vector<std::string> keys;
    // Declared last so that it is built after the mutex and the list its handler uses, and
    // destroyed before them.
    StubServer server;
};

TEST_F(backendClient, RetriesReuseTheIdempotencyKeySoMoneyChangesOnce) {
    // Each case gives a call that changes money and the balance it must leave. From 500 coins,
    // subtracting 70 once gives 430 (twice would give 360), and one level reward of 40 gives 540.
    struct Case {
        const char* what;
        std::function<void(BackendClient&, std::shared_ptr<int>)> call;
        std::int64_t expectedCoins;
    };
    const std::vector<Case> cases = {
        {"subtract",
         [](BackendClient& c, std::shared_ptr<int> ok) {
             c.SubtractVirtualCurrency({"SC", 70, ""}, [ok](const auto&) { ++*ok; }, {});
         },
         430},
        {"levelComplete",
         [](BackendClient& c, std::shared_ptr<int> ok) {
             // The comparison adds 1 only if the reply equals the expected reward, so a retry
             // answered with anything else leaves the counter at 0 and the wait below fails.
             c.ExecuteFunction({"levelComplete", WinParameter(CertifiedThreeStars(9), 3), ""},
                               [ok](const B::ExecuteFunctionResult& r) {
                                   *ok += r.FunctionResult == json{{"Currency", 40}, {"Stars", 3}};
                               },
                               {});
         },
         540},
    };
    int device = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new proxy starts with an empty key list, so each case loses its own first reply; the
        // new device id likewise gives each case a fresh 500 coins.
        LossyProxy proxy(backend.BaseUrl());
        BackendClient client(SettingsFor(proxy.BaseUrl()));
        auto deviceId = "device-lossy-" + std::to_string(device++);
        ASSERT_TRUE(LogIn(client, deviceId)->result);
        auto ok = std::make_shared<int>(0);
        c.call(client, ok);
        // The cases pass no error callback, so a call that fails shows up here as a wait that runs
        // out.
        ASSERT_TRUE(DrainUntil([&] { return *ok > 0; }));
        auto keys = proxy.Keys();
        // Exactly two requests carried a key: the one whose reply was lost and its retry. Equal
        // keys let the service recognise the second as a repeat.
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_FALSE(keys[0].empty());
        EXPECT_EQ(keys[0], keys[1]);
        Api api(backend.BaseUrl());
        // The balance is read from the service directly, past both the proxy and the client under
        // test.
        EXPECT_EQ(api.Coins(api.Login(deviceId)), c.expectedCoins) << "applied once although sent twice";
    }
}

TEST_F(backendClient, ALoginWhoseReplyWasLostIsNotRepeated) {
    // Atomic because the handler counts on a server thread while the test reads the value on its
    // own.
    std::atomic<int> logins{0};
    auto target = backend.BaseUrl();
    StubServer proxy([&, target](const httplib::Request& request, httplib::Response& response) {
        // The service completes the login, then the reply is held for 600 ms, three times the
        // client's timeout. To the client the outcome is unknown.
        Forward(target, request, response);
        ++logins;
        std::this_thread::sleep_for(600ms);
    });
    auto settings = SettingsFor(proxy.BaseUrl());
    // Only the timeout is changed. The default attempts still allow retries, as the idempotency
    // test shows, so a count of 1 comes from how the client treats logins.
    settings.timeout = 200ms;
    BackendClient client(settings);
    auto login = NewOutcome<B::LoginResult>();
    client.LoginWithDevice({"device-lost-login", "", "", true}, OnResult(login), OnError(login));
    ASSERT_TRUE(Await(login));
    ASSERT_TRUE(login->error);
    EXPECT_EQ(login->error->Error, ErrorCode::Timeout);
    EXPECT_EQ(logins.load(), 1);
}

TEST_F(backendClient, ManyCallsAtOnceEachCallBackExactlyOnce) {
    BackendClient client(SettingsFor(backend.BaseUrl()));
    ASSERT_TRUE(LogIn(client, "device-many")->result);
    std::vector<OutcomePtr<B::InventoryResult>> outcomes;
    for (int i = 0; i < 100; ++i) {
        outcomes.push_back(NewOutcome<B::InventoryResult>());
        // The callbacks are tied to the outcome objects and not to the vector's slots, so the
        // vector may grow while calls are in flight.
        client.GetInventory({}, OnResult(outcomes.back()), OnError(outcomes.back()));
    }
    ASSERT_TRUE(DrainUntil([&] {
        return std::all_of(outcomes.begin(), outcomes.end(), [](const auto& o) { return o->Done(); });
    }));
    // Draining goes on for 50 ms after the last outcome is done, so that a second callback for the
    // same call would still be counted.
    DrainUntil([] { return false; }, 50ms);
    for (const auto& outcome : outcomes) {
        EXPECT_EQ(outcome->callbacks, 1);
        EXPECT_TRUE(outcome->result);
        EXPECT_FALSE(outcome->offMainThread);
    }
}

TEST_F(backendClient, DestroyingTheClientAbortsCallsAndDropsTheirCallbacks) {
    StubServer slow([](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(800ms);
        response.set_content("{}", "application/json");
    });
    // The outcome is declared outside the block so that it outlives the client and can show
    // whether a callback came after the client was gone.
    auto title = NewOutcome<B::TitleDataResult>();
    auto started = std::chrono::steady_clock::now();
    {
        BackendClient client(SettingsFor(slow.BaseUrl()));
        client.GetTitleData({}, OnResult(title), OnError(title));
        // Gives the request time to reach the server, so the destructor meets a call in flight and
        // not one still waiting to be sent.
        std::this_thread::sleep_for(100ms);
    }
    // The server holds its reply for 800 ms, so a destructor that waited for it would miss this
    // limit. The time is taken before the stub server itself is destroyed.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 700ms) << "the call in flight was aborted";
    // Anything the client left in the dispatcher would run during this drain and raise the count
    // checked next.
    DrainUntil([] { return false; }, 100ms);
    EXPECT_EQ(title->callbacks, 0);
}

} // namespace
} // namespace Oozeway::Backend::Testing
