/*
 * Runs the service inside the test process as the game does, and checks that accounts and balances
 * outlive one run of it. PlayOnce is a whole session: it starts the service on a data directory
 * and a seed, logs one fixed device in, spends some coins and shuts everything down on return.
 * Calling it twice on the same directory therefore shows what the database kept. The other test
 * covers a start that must fail.
 */
#include "backend/embedded_backend.h"
#include "platform/backend/backend_client.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_dispatcher.h"
#include "tests/backend/support/client_outcome.h"

#include <gtest/gtest.h>

namespace Oozeway::Backend::Testing {
namespace {

using namespace std::chrono_literals;
namespace B = Platform::Backend;

/// One game session: start the embedded service, log in, optionally add coins; returns what it saw.
struct SessionSeen {
    // The defaults stand for a session that got no answer; -1 cannot be mistaken for the balances
    // expected below.
    bool newlyCreated = false;
    std::int64_t balance = -1;
    std::string baseUrl;
};

// Failures are recorded and whatever was seen so far is returned, so the caller's checks run on
// the defaults instead of on missing results.
SessionSeen PlayOnce(const std::filesystem::path& data, const std::filesystem::path& seed, int spendCoins) {
    SessionSeen seen;
    auto embedded = EmbeddedBackend::Start({data, seed});
    if (!embedded) {
        ADD_FAILURE() << embedded.ErrorMessage();
        return seen;
    }
    seen.baseUrl = embedded.Value()->BaseUrl();
    {
        // The game's clients go first, so the service does not wait for their idle connections.
        B::BackendClientSettings settings;
        settings.baseUrl = embedded.Value()->BaseUrl();
        B::BackendClient client(settings);
        auto login = NewOutcome<B::LoginResult>();
        client.LoginWithDevice({"device-embedded", "", "", true}, OnResult(login), OnError(login));
        EXPECT_TRUE(Await(login));
        if (!login->result) {
            ADD_FAILURE() << login->error->ErrorMessage;
            return seen;
        }
        seen.newlyCreated = login->result->NewlyCreated;
        auto spent = NewOutcome<B::CurrencyChangeResult>();
        client.SubtractVirtualCurrency({"SC", spendCoins, ""}, OnResult(spent), OnError(spent));
        EXPECT_TRUE(Await(spent));
        seen.balance = spent->result ? spent->result->Balance : -1;
    }
    return seen;
}

TEST(backendEmbedded, TheGameRunsItsOwnServiceWithTheDatabaseInItsDataDirectory) {
    TempDir dir;
    WriteSeed(dir.Path() / "content", DefaultLevels());
    auto data = dir.Path() / "persistent" / "backend";
    // In place before the first session, so that the service's start-up line is caught.
    Platform::LogCapture log;

    auto first = PlayOnce(data, dir.Path() / "content", 5);
    EXPECT_TRUE(std::filesystem::exists(data / "backend.sqlite3"));
    EXPECT_TRUE(first.newlyCreated);
    // 500 starting coins less the 5 spent.
    EXPECT_EQ(first.balance, 495);
    // Searching back from position 0 can match at the start alone, so this tests for a prefix; the
    // port after it varies.
    EXPECT_EQ(first.baseUrl.rfind("http://127.0.0.1:", 0), 0u) << first.baseUrl;
    // The condition is never met, so this runs queued main-thread work for the full 20 ms, which
    // lets the log line through.
    DrainUntil([] { return false; }, 20ms);
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Backend: serving on " + first.baseUrl))
        << "the service's log reaches the engine log on the main thread";

    auto second = PlayOnce(data, dir.Path() / "content", 10);
    EXPECT_FALSE(second.newlyCreated) << "the account is in the persistent database";
    // 495 less 10: the balance was carried over as well as the account, or this would be 490.
    EXPECT_EQ(second.balance, 485);
}

TEST(backendEmbedded, AMissingSeedOnAFreshDatabaseIsAClearError) {
    TempDir dir;
    auto embedded = EmbeddedBackend::Start({dir.Path() / "data", dir.Path() / "no-content"});
    ASSERT_FALSE(embedded.Ok());
    EXPECT_NE(embedded.ErrorMessage().find("has no backend/ folder"), std::string::npos)
        << embedded.ErrorMessage();
    // Runs what is still queued for the main thread here, so that it does not spill into a later
    // test.
    Platform::MainThreadDispatcher::Drain();
}

} // namespace
} // namespace Oozeway::Backend::Testing
