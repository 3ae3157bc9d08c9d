/*
 * Buys undo moves through the window that opens when none are left, against a backend running
 * inside the test. OpenWith brings each test to that window: it prepares an account with the
 * wanted coins by direct requests, then logs the game's own client in to the same account.
 * Afterwards the ticket reads the balance from the backend's side, while profile and widgets show
 * what the game made of it. One test follows a purchase to its confirmation, the other is sent to
 * the store for lack of coins.
 */
#include "framework/analytics/events_controller.h"
#include "platform/core/main_thread_dispatcher.h"
#include "progress/data/backend_services.h"
#include "progress/economics/economics_helper.h"
#include "screens/display/not_enough_boosters_window.h"
#include "screens/windows/store_view.h"
#include "tests/backend/support/test_backend.h"
#include "tests/screens/level_display_fixture.h"
#include "tests/testing/wait.h"

namespace {

using Oozeway::Backend::Testing::Api;
using Oozeway::Backend::Testing::TestBackend;
using Oozeway::View::Gui::NotEnoughBoostersWindow;

/// The level display of level 4 without undo moves, its player holding `coins` on a real backend.
struct BoostersWindowTest : Oozeway::Testing::LevelDisplayTest {
    // The services are missing if OpenWith stopped early, hence the check. Closing and draining
    // come first because the base teardown destroys the session and host that late callbacks could
    // still concern.
    void TearDown() override {
        if (services) {
            services->Close();
        }
        Platform::MainThreadDispatcher::Drain();
        LevelDisplayTest::TearDown();
    }

    void OpenWith(int coins, const std::string& device) {
        auto login =
            api.Post("/api/v1/login/device", nlohmann::json{{"DeviceId", device}, {"CreateAccount", true}});
        ticket = login.body["SessionTicket"].get<std::string>();
        // A new account is taken to hold 500 coins, so only the difference is subtracted: 299
        // takes 201 away, 500 sends no request.
        if (coins < 500) {
            ASSERT_EQ(api.Post("/api/v1/currency/subtract",
                               nlohmann::json{{"VirtualCurrency", "SC"}, {"Amount", 500 - coins}}, ticket)
                          .status,
                      200);
        }
        // Open clears the service container, so the backend services can be registered only after
        // it. It also creates the host whose frames Until runs.
        Open(4);
        settings.baseUrl = backend.BaseUrl();
        services = std::make_shared<::Data::BackendServices>(settings);
        Framekit::Services::Container::AddOrReplace(services);
        bool done = false;
        services->Client()->LoginWithDevice(
            {device, "test", "test", true}, [&](const auto&) { done = true; },
            [&](const auto& error) { FAIL() << error.ErrorMessage; });
        ASSERT_TRUE(Until([&] { return done; }));
        // One flag serves both waits; left true, it would end the second one before the balance
        // arrived.
        done = false;
        Economics::EconomicsHelper::RefreshVirtualCurrency([&] { done = true; });
        ASSERT_TRUE(Until([&] { return done; }));
        // Zero moves make the Undo press open the window instead of undoing. The step is needed
        // too, as the control stays hidden while there is nothing to undo.
        profile->SetUndoAmount(0);
        StepRight();
        Tap("Undo");
        ASSERT_NE(Visible(NotEnoughBoostersWindow::ID), nullptr);
    }

    bool Until(const std::function<bool()>& done) {
        return Oozeway::Testing::StepUntil(
            done, [this] { host->RunFrame(); }, Oozeway::Testing::AnswerDeadline(settings));
    }

    // Must stay above api, whose initializer already asks it for its address.
    TestBackend backend;
    Api api{backend.BaseUrl()};
    std::string ticket;
    Platform::Backend::BackendClientSettings settings;
    std::shared_ptr<::Data::BackendServices> services;
};

TEST_F(BoostersWindowTest, FiveUndoMovesFor300CoinsArriveOnceTheBackendConfirmedAndTheWindowCloses) {
    OpenWith(500, "device-undo-buyer");
    int raised = 0;
    // The signal is reached through a static function while the counter is a local, so the
    // connection is held by a scoped object in this test.
    Platform::ScopedConnection heard = NotEnoughBoostersWindow::PurchaseComplete().Connect([&] { ++raised; });
    EventsCapture events;
    Tap(NotEnoughBoostersWindow::BUY_ID);
    EXPECT_EQ(profile->UndoAmount(), 0) << "nothing is given on the client's word";
    EXPECT_EQ(raised, 0);
    ASSERT_TRUE(Until([&] { return raised > 0; }));
    EXPECT_EQ(profile->UndoAmount(), NotEnoughBoostersWindow::UNDO_GAIN);
    EXPECT_EQ(TextOf("Undo"), "5") << "shown on the control at once";
    EXPECT_EQ(Visible(NotEnoughBoostersWindow::ID), nullptr);
    // Asked of the backend itself: 500 - 300 = 200.
    EXPECT_EQ(api.Coins(ticket), 200);
    EXPECT_EQ(events.Count("Spend_vitualy_currency"), 1);
    EXPECT_EQ(events.Count("Backturn_buy"), 1);
    EXPECT_EQ(session->Controller().GetStepCounter().Steps(), 1)
        << "the bought moves undo nothing by themselves";
    ASSERT_TRUE(Until([&] { return Visible("LoadingOverlay") == nullptr; }));
}

TEST_F(BoostersWindowTest, WithFewerThan300CoinsTheStoreOpensAndNothingIsCharged) {
    // One coin below the price, the closest case that must be refused.
    OpenWith(299, "device-undo-poor");
    EventsCapture events;
    Tap(NotEnoughBoostersWindow::BUY_ID);
    EXPECT_EQ(Visible(NotEnoughBoostersWindow::ID), nullptr);
    EXPECT_NE(Visible(Oozeway::View::Gui::StoreView::ID), nullptr);
    EXPECT_EQ(events.Count("Spend_vitualy_currency"), 0);
    EXPECT_EQ(profile->UndoAmount(), 0);
    EXPECT_EQ(api.Coins(ticket), 299);
}

} // namespace
