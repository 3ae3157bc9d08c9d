/*
 * Loses a one-step level, taps the offer of more steps, and compares the backend's coins, the step
 * limit and the visible windows afterwards. The game's requests pass through Proxy to TestBackend,
 * while the tests' own Api calls go straight to the backend, so they are neither counted nor held.
 * Connect comes first in each test, because it creates the account, the services and the settings
 * that later waits take their deadline from. LoseOnSteps then brings up the window, and Until runs
 * frames until an answer has taken effect.
 */
#include "framework/analytics/events_controller.h"
#include "framework/view/displayer.h"
#include "gameplay/level_data/level_picture.h"
#include "platform/core/main_thread_dispatcher.h"
#include "platform/render/text.h"
#include "progress/data/backend_services.h"
#include "progress/data/data_holder_context.h"
#include "progress/economics/economics_helper.h"
#include "screens/handlers/info_panel.h"
#include "screens/windows/loading_overlay.h"
#include "screens/windows/lose_window.h"
#include "screens/windows/store_view.h"
#include "screens/windows/win_window.h"
#include "screens/windows/window_parts.h"
#include "tests/backend/support/stub_server.h"
#include "tests/backend/support/test_backend.h"
#include "tests/screens/windows_fixture.h"
#include "tests/testing/wait.h"

#include <condition_variable>
#include <httplib.h>
#include <mutex>

using Oozeway::Backend::Testing::Api;
using Oozeway::Backend::Testing::Forward;
using Oozeway::Backend::Testing::StubServer;
using Oozeway::Backend::Testing::TestBackend;
using Oozeway::View::Gui::LoadingOverlay;
using Oozeway::View::Gui::LoseWindow;

namespace {

// Proxy picks out this path, and Connect posts to it on the backend directly, so a set-up charge
// does not show up in Keys().
constexpr const char* SUBTRACT = "/api/v1/currency/subtract";

/// Stands between the game and its backend: counts the subtract requests and their keys, can lose the
/// first reply after the backend handled it (as a dropped connection would), and can hold subtracts
/// until the test lets them go.
class Proxy {
public:
    explicit Proxy(std::string target)
        : server([this, target = std::move(target)](const httplib::Request& request,
                                                    httplib::Response& response) {
              bool subtract = request.path == SUBTRACT;
              if (subtract) {
                  // This lock ends with the block, so Forward runs without it and Keys() or Hold()
                  // need not wait for the backend's reply.
                  std::unique_lock lock(mutex);
                  // Recorded before the wait below, so a held request already counts in Keys().
                  keys.push_back(request.get_header_value("Idempotency-Key"));
                  // The wait gives up the mutex while it sleeps, which lets Hold(false) in; when
                  // nothing is held it passes straight through.
                  changed.wait(lock, [&] { return !holding; });
              }
              Forward(target, request, response);
              std::lock_guard lock(mutex);
              // The backend has done its work by now, so only the answer is replaced. A retry
              // raises keys.size() to 2 and its reply passes unchanged.
              if (subtract && loseFirstReply && keys.size() == 1) {
                  response.status = 503;
                  response.set_content(R"({"ErrorMessage":"lost","HttpCode":503,"Error":22})",
                                       "application/json");
              }
          }) {}
    // Runs before the members are destroyed, so a handler still waiting is woken before the server
    // goes away.
    ~Proxy() { Hold(false); }

    const std::string& BaseUrl() const { return server.BaseUrl(); }
    // Returns a copy made under the lock, because a handler may append a key while the test reads
    // the list.
    std::vector<std::string> Keys() {
        std::lock_guard lock(mutex);
        return keys;
    }
    void LoseFirstReply() {
        std::lock_guard lock(mutex);
        loseFirstReply = true;
    }
    void Hold(bool hold) {
        std::lock_guard lock(mutex);
        holding = hold;
        // More than one request can be waiting. After Hold(true) a woken handler sees holding
        // still set and sleeps again.
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> keys;
    bool loseFirstReply = false;
    bool holding = false;
    // Must stay the last member: its handler uses the ones above, so it is built after them and
    // destroyed before them.
    StubServer server;
};

/// RED on (0, 4) with a wall below it and its sweet at (7, 4), a limit of one step: a swipe up loses on
/// steps; with 5 more steps, down and right win.
const char* STEP_LIMITED = "........\n........\n........\n........\nR......r\n#.......\n"
                           "........\n........\n........";

/// The backend's copy of the level played, as level 7 (the fixture's current level), so that it can
/// replay the win.
std::map<std::string, std::string> StepLimitedLevel() {
    auto level = Logic::LevelGeneration::LevelPicture::Parse(STEP_LIMITED, 1);
    return {{"Level7.json", level.Value().ToJson()}};
}

struct LoseWindowTest : WindowsTest {
    // Declared before proxy, whose constructor needs the backend's address.
    TestBackend backend{StepLimitedLevel()};
    Proxy proxy{backend.BaseUrl()};
    // Both belong to the account of the latest Connect: the ticket reads its coins, the player id
    // is what an operator's addition is made to.
    std::string ticket;
    std::string playerId;
    Platform::Backend::BackendClientSettings settings;
    // Null until Connect runs, and again after a test resets it, which is why TearDown checks it.
    std::shared_ptr<Data::BackendServices> services;

    void TearDown() override {
        // Let go first, so that no request is still parked in the proxy when the services close.
        proxy.Hold(false);
        session.reset();
        Framekit::Services::Container::Clear();
        if (services) {
            // The container's reference went with Clear; this fixture's own pointer keeps the
            // object alive for the call.
            services->Close();
        }
        // Callbacks still queued run here, while the fixture's members exist; the extra rounds
        // give a turn to work queued by an earlier one.
        for (int i = 0; i < 3; ++i) {
            Platform::MainThreadDispatcher::Drain();
        }
        WindowsTest::TearDown();
    }

    /// The player `device` with `coins` on the backend, the game logged in through the proxy (or only
    /// pointed at `url`), and the balances loaded as start-up loads them.
    void Connect(int coins, const std::string& device = "device-lose", const std::string& url = {}) {
        Api api(backend.BaseUrl());
        auto login =
            api.Post("/api/v1/login/device", nlohmann::json{{"DeviceId", device}, {"CreateAccount", true}});
        ticket = login.body["SessionTicket"].get<std::string>();
        playerId = login.body["PlayerId"].get<std::string>();
        // Coins above a new player's 500 come from an operator: players cannot add coins themselves.
        auto reply =
            coins >= 500
                ? api.AdminAdd(playerId, coins - 500)
                : api.Post(SUBTRACT, nlohmann::json{{"VirtualCurrency", "SC"}, {"Amount", 500 - coins}},
                           ticket);
        // Counted from the 500 a new player has: 2000 adds 1500 and 899 adds 399, while 300 would
        // subtract 200.
        ASSERT_EQ(reply.status, 200) << reply.text;
        using namespace std::chrono_literals;
        settings.baseUrl = url.empty() ? proxy.BaseUrl() : url;
        settings.timeout = 60s; // held requests must not time out before the test lets them go
        // Keeps the pause before a retry short, so that the lost reply does not slow the test.
        settings.retryDelay = 10ms;
        services = std::make_shared<Data::BackendServices>(settings);
        Framekit::Services::Container::AddOrReplace(services);
        // With an address of its own there is no login and no balance; the caller has to put the
        // coins into memory itself.
        if (!url.empty()) {
            return;
        }
        bool done = false;
        // On an error done stays false, so the wait below ends at its deadline and fails as well.
        services->Client()->LoginWithDevice(
            {device, "test", "test", true}, [&](const auto&) { done = true; },
            [&](const auto& error) { FAIL() << error.ErrorMessage; });
        ASSERT_TRUE(Until([&] { return done; }));
        done = false;
        // Asked only after the login has been answered, since the balance is that of the logged-in
        // player.
        Economics::EconomicsHelper::RefreshVirtualCurrency([&] { done = true; });
        ASSERT_TRUE(Until([&] { return done; }));
    }
    // False when the deadline passes first. The deadline is computed from settings, so Connect
    // must have filled them.
    bool Until(const std::function<bool()>& done) {
        return Oozeway::Testing::StepUntil(
            done, [this] { host->RunFrame(); }, Oozeway::Testing::AnswerDeadline(settings));
    }
    /// A few more frames, for an answer that should make no difference.
    void Settle() {
        // The condition is never met, so frames run for the full 200 milliseconds.
        Oozeway::Testing::StepUntil([] { return false; }, [this] { host->RunFrame(); },
                                    std::chrono::milliseconds(200));
    }
    // The balance the backend holds, which can differ from the one in the game's memory.
    std::int64_t BackendCoins() { return Api(backend.BaseUrl()).Coins(ticket); }

    /// Plays STEP_LIMITED into its loss and waits for the lose window.
    void LoseOnSteps() {
        Play(STEP_LIMITED, 1);
        // Up from (0, 4) takes RED to (0, 8) and uses the only step without reaching the sweet.
        session->Swipe({0, 4}, {0, 1});
        ASSERT_TRUE(session->Controller().IsLost());
        // The window comes up only after the delay; the extra 0.1 seconds carries the run past it.
        host->RunSeconds(Oozeway::Logic::LevelController::LOSE_WINDOW_DELAY + 0.1);
        ASSERT_TRUE(Visible(LoseWindow::BUY_ID));
    }
    // The whole allowance, not the steps left: 1 before a purchase, 1 + STEPS_BOUGHT after it.
    int Limit() { return session->Controller().GetStepCounter().Limit(); }
    std::string Told() { return TextOf("InfoPanel"); }
};

} // namespace

TEST_F(LoseWindowTest, BuyingStepsChargesExactly900OnTheBackendOnceAndTheLevelGoesOnToAWin) {
    Connect(1000);
    LoseOnSteps();
    EXPECT_EQ(TextOf(LoseWindow::REASON_ID), "Not enough steps");
    EventsCapture events;
    ASSERT_TRUE(Tap(LoseWindow::BUY_ID));
    EXPECT_EQ(events.Events(), (std::vector<SentEvent>{{"Additional_turns_button", "Level", "7"}}));
    EXPECT_TRUE(Visible(LoadingOverlay::ID)) << "the overlay covers the call";
    EXPECT_EQ(Limit(), 1) << "nothing granted before the backend confirms";
    ASSERT_TRUE(Until([&] { return !Visible(LoseWindow::ID); }));
    EXPECT_FALSE(Visible(LoadingOverlay::ID));
    EXPECT_EQ(BackendCoins(), 100);
    EXPECT_EQ(Limit(), 1 + LoseWindow::STEPS_BOUGHT);
    // The balance in memory may follow later than the window closes, so it is waited for, not read
    // at once.
    ASSERT_TRUE(Until([&] { return Oozeway::View::Windows::CoinsNow() == 100; })) << "the balances reloaded";
    // Down from (0, 8) stops at (0, 4) on the wall, and right from there reaches the sweet at (7,
    // 4).
    session->Swipe({0, 8}, {0, -1});
    session->Swipe({0, 4}, {1, 0});
    EXPECT_TRUE(session->Controller().IsWon());
    ASSERT_EQ(proxy.Keys().size(), 1u);
    // Moves are listed in the order played, with the purchase between the losing swipe and the two
    // after it.
    EXPECT_EQ(session->Controller().PlayedMoves(), "0,4:U continue:steps:" + proxy.Keys()[0] + " 0,8:D 0,4:R")
        << "the purchase is in the moves under the key it was charged with";
    // The backend replays the win with the bought steps and pays it, as a first win of no stars.
    ASSERT_TRUE(Until([&] { return Visible(Oozeway::View::Gui::WinWindow::ID); }));
    // The 100 coins left after the purchase and 10 for the win.
    EXPECT_EQ(BackendCoins(), 110);
}

TEST_F(LoseWindowTest, AReplyLostAfterTheChargeIsRetriedWithTheSameKeyChargedOnceAndGrantedOnce) {
    proxy.LoseFirstReply();
    // Enough for two charges, so a second one would show as 200 coins left instead of being
    // refused for lack of money.
    Connect(2000);
    LoseOnSteps();
    ASSERT_TRUE(Tap(LoseWindow::BUY_ID));
    ASSERT_TRUE(Until([&] { return !Visible(LoseWindow::ID); }));
    auto keys = proxy.Keys();
    ASSERT_EQ(keys.size(), 2u) << "the lost reply was asked again";
    EXPECT_EQ(keys[0], keys[1]);
    EXPECT_EQ(BackendCoins(), 1100) << "charged once";
    EXPECT_EQ(Limit(), 1 + LoseWindow::STEPS_BOUGHT) << "granted once";
}

TEST_F(LoseWindowTest, WithoutThePurchaseNothingIsChargedNothingGrantedThePlayerToldAndTheStoreOpens) {
    struct Case {
        const char* what;
        int backendCoins;
        int coinsInMemory; ///< the balance start-up loaded, which may be older than the backend's
        bool reachable;
        const char* told; ///< empty: no message, the store says it
        std::size_t requests;
    };
    // The price is 900, so 899 is one coin short. In the second case memory claims 1000, so the
    // request goes out and the backend refuses it. In the third the address bypasses the proxy,
    // which therefore counts nothing.
    const Case cases[] = {
        {"899 coins", 899, 899, true, "", 0},
        {"the backend refuses", 899, 1000, true, LoseWindow::PURCHASE_REFUSED, 1},
        {"no backend", 1000, 1000, false, LoseWindow::PURCHASE_UNANSWERED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The index in the array gives each case its own device, hence a new account that starts
        // from 500 coins.
        std::string device = std::string("device-") + std::to_string(&c - cases);
        Connect(c.backendCoins, device, c.reachable ? "" : Oozeway::Backend::Testing::UnusedLoopbackUrl());
        // Replaces the balance Connect loaded, or supplies the one it skipped for the unreachable
        // backend.
        Economics::EconomicsHelper::ReplaceVirtualCurrency({{"SC", c.coinsInMemory}});
        LoseOnSteps();
        // The proxy lives through the whole loop and keeps earlier keys, so requests are counted
        // as a difference.
        std::size_t before = proxy.Keys().size();
        ASSERT_TRUE(Tap(LoseWindow::BUY_ID));
        ASSERT_TRUE(Until([&] { return Visible(Oozeway::View::Gui::StoreView::ID); }));
        EXPECT_FALSE(Visible(LoadingOverlay::ID));
        if (*c.told) {
            EXPECT_NE(Told().find(c.told), std::string::npos) << Told();
        } else {
            EXPECT_FALSE(Visible("InfoPanel"));
        }
        EXPECT_EQ(proxy.Keys().size() - before, c.requests);
        EXPECT_EQ(BackendCoins(), c.backendCoins);
        EXPECT_EQ(Limit(), 1);
        // Not asserted, because the first case shows no panel to close.
        Tap("InfoPanel/Close");
        ASSERT_TRUE(Tap("StoreView/Close"));
        EXPECT_TRUE(Visible(LoseWindow::ID)) << "the offer stays";
        EXPECT_TRUE(Interactable(LoseWindow::BUY_ID));
        EXPECT_TRUE(Interactable(LoseWindow::LOSE_ID));
        // Rebuilds by hand what the next case needs fresh. Clear also drops the profile, so it is
        // registered again.
        session.reset();
        host = std::make_unique<Platform::HeadlessHost>();
        Framekit::Services::Container::Clear();
        Framekit::Services::Container::AddOrReplace(profile);
        services->Close();
        // Leaves nothing for TearDown to close a second time after the last case.
        services.reset();
    }
}

TEST_F(LoseWindowTest, AfterARefusalTheNextTryIsANewRequestThatCanSucceed) {
    Connect(899);
    // With 899 in memory the store would open without a request, and there would be no refusal to
    // follow up.
    Economics::EconomicsHelper::ReplaceVirtualCurrency({{"SC", 1000}});
    LoseOnSteps();
    ASSERT_TRUE(Tap(LoseWindow::BUY_ID));
    ASSERT_TRUE(Until([&] { return Visible("InfoPanel"); }));
    ASSERT_TRUE(Tap("InfoPanel/Close"));
    ASSERT_TRUE(Tap("StoreView/Close"));
    // Coins bought elsewhere meanwhile.
    ASSERT_EQ(Api(backend.BaseUrl()).AdminAdd(playerId, 101).status, 200);
    ASSERT_TRUE(Tap(LoseWindow::BUY_ID));
    ASSERT_TRUE(Until([&] { return !Visible(LoseWindow::ID); }));
    auto keys = proxy.Keys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_NE(keys[0], keys[1]) << "the stored refusal would answer the same key again";
    EXPECT_EQ(BackendCoins(), 100);
    EXPECT_EQ(Limit(), 1 + LoseWindow::STEPS_BOUGHT);
}

TEST_F(LoseWindowTest, TheOverlayGivesUpAfter15SecondsAndALateConfirmationStillGrantsOnce) {
    Connect(1000);
    LoseOnSteps();
    proxy.Hold(true);
    ASSERT_TRUE(Tap(LoseWindow::BUY_ID));
    // Stops at 14.5 of the 15 seconds; the 0.6 that follow cross the limit.
    host->RunSeconds(LoadingOverlay::TIMEOUT_SECONDS - 0.5);
    EXPECT_TRUE(Visible(LoadingOverlay::ID));
    host->RunSeconds(0.6);
    EXPECT_FALSE(Visible(LoadingOverlay::ID)) << "the screen is not left blocked";
    EXPECT_NE(Told().find(LoadingOverlay::NO_ANSWER), std::string::npos) << Told();
    EXPECT_EQ(Limit(), 1);
    ASSERT_TRUE(Tap("InfoPanel/Close"));
    EXPECT_TRUE(Interactable(LoseWindow::BUY_ID));
    EXPECT_FALSE(Interactable(LoseWindow::LOSE_ID)) << "coins that may be charged are not given up";
    ASSERT_TRUE(Tap(LoseWindow::BUY_ID)) << "trying again asks with the same key";
    // Lets both requests go on to the backend, so two confirmations of one purchase come back.
    proxy.Hold(false);
    ASSERT_TRUE(Until([&] { return !Visible(LoseWindow::ID); }));
    // The held first answer may close the window before the second request reaches the proxy.
    ASSERT_TRUE(Until([&] { return proxy.Keys().size() == 2; }));
    auto keys = proxy.Keys();
    EXPECT_EQ(keys[0], keys[1]);
    Settle(); // the second answer arrives too
    // One charge, 1000 - 900, although two requests were answered.
    EXPECT_EQ(BackendCoins(), 100);
    EXPECT_EQ(Limit(), 1 + LoseWindow::STEPS_BOUGHT);
}
