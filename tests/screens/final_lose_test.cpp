/*
 * Loses levels for good in several ways and counts what that costs. A drawn field and one swipe
 * bring about the loss, the lose window opens after a delay, and it either holds an offer or is
 * final at once. Energy, events and the remaining controls are then compared, followed by the ways
 * out through exit and restart.
 */
#include "framework/analytics/events_controller.h"
#include "screens/handlers/on_exit_handler.h"
#include "screens/handlers/on_reastart_handler.h"
#include "screens/windows/lose_window.h"
#include "tests/screens/windows_fixture.h"

using Oozeway::View::Gui::LoseWindow;

TEST_F(WindowsTest, TheFinalLoseSpendsExactlyOneEnergyAndOffersTheWayOn) {
    struct Case {
        const char* what;
        const char* picture;
        int steps;
        int energy;
        bool giveUp; ///< the player gives the offer up; otherwise the loss has no offer
    };
    // The first case allows a single step, which a swipe along the column uses up. The other two
    // slide right from (0, 4) into the x at (3, 4).
    const Case cases[] = {
        {"steps given up",
         "........\n........\n........\n........\nR......r\n........\n........\n........\n........", 1, 3,
         true},
        {"spikes", "........\n........\n........\n........\nR..x...r\n........\n........\n........\n........",
         0, 3, false},
        {"no energy left",
         "........\n........\n........\n........\nR..x...r\n........\n........\n........\n........", 0, 0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old session goes before the host it was played on is replaced.
        session.reset();
        host = std::make_unique<Platform::HeadlessHost>();
        // The profile lives on through the loop, so each case has to set its own energy.
        profile->SetEnergyAmount(c.energy);
        Play(c.picture, c.steps);
        session->Swipe({0, 4}, {c.giveUp ? 0.0f : 1.0f, c.giveUp ? 1.0f : 0.0f});
        ASSERT_TRUE(session->Controller().IsLost());
        host->RunSeconds(Oozeway::Logic::LevelController::LOSE_WINDOW_DELAY + 0.1);
        ASSERT_TRUE(Visible(LoseWindow::ID));
        EXPECT_EQ(Visible(LoseWindow::BUY_ID), c.giveUp) << "the offer only for steps and time";
        // Capturing starts with the window already open, so the event of a loss without an offer
        // has gone by and counts 0 below.
        EventsCapture events;
        if (c.giveUp) {
            ASSERT_TRUE(Tap(LoseWindow::LOSE_ID));
            // Called directly, without needing the button to be there still. The energy check
            // below shows that it is not charged twice: 3 becomes 2, not 1.
            Engine().FindObjectOfType<LoseWindow>()->OnCloseResourcesWindow(); // a second press
        }
        host->RunSeconds(1.5); // the energy icon's flight
        EXPECT_EQ(profile->EnergyAmount(), c.energy > 0 ? c.energy - 1 : 0);
        EXPECT_TRUE(session->Controller().IsFinallyLost());
        EXPECT_TRUE(Interactable(Oozeway::Logic::OnExitHandler::ID));
        EXPECT_FALSE(Visible(LoseWindow::BUY_ID));
        // Giving up sends it twice: from the window's final state and from the controller's final lose.
        EXPECT_EQ(events.Count("Level_lose"), c.giveUp ? 2 : 0) << "spikes lose as the window opens";
        if (c.energy == 0) {
            ASSERT_TRUE(Tap(Oozeway::Logic::OnReastartHandler::ID));
            EXPECT_TRUE(Visible("NotEnoughEnergyWindow")) << "no energy, no restart";
            ASSERT_TRUE(Tap("NotEnoughEnergyWindow/Close"));
        }
    }
    // The last case is still being played, with no energy and its energy window closed again.
    ASSERT_TRUE(Tap(Oozeway::Logic::OnExitHandler::ID));
    host->RunFrame();
    EXPECT_EQ(Scene(), "Map");
    EXPECT_EQ(profile->EnergyAmount(), 0) << "leaving a lost level costs nothing more";
}

TEST_F(WindowsTest, RestartAfterTheFinalLoseIsFree) {
    Play("........\n........\n........\n........\nR..x...r\n........\n........\n........\n........");
    session->Swipe({0, 4}, {1, 0});
    host->RunSeconds(Oozeway::Logic::LevelController::LOSE_WINDOW_DELAY + 1.5);
    // The charge must be settled before the restart, so that a second one would show as 1 below.
    ASSERT_EQ(profile->EnergyAmount(), 2);
    // Starts after the loss, so the list compared at the end holds the restart's event alone.
    EventsCapture events;
    ASSERT_TRUE(Tap(Oozeway::Logic::OnReastartHandler::ID));
    host->RunFrames(3);
    EXPECT_EQ(profile->EnergyAmount(), 2) << "the lost level has paid";
    EXPECT_FALSE(Visible(LoseWindow::ID)) << "the level is built anew";
    EXPECT_EQ(events.Events(), (std::vector<SentEvent>{{"Level_rest", "Level", "7"}}));
}
