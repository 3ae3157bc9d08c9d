/*
 * Leaves a paused level by resuming or by exiting, and checks the energy, the two static pause
 * flags and, for the exit, the scene that follows. The flags belong to the class and outlive a
 * window, so a test sets them before it relies on them.
 */
#include "framework/view/displayer.h"
#include "tests/screens/windows_fixture.h"

using Oozeway::View::Gui::GamePauseWindow;
using Oozeway::View::Gui::GamePauseWindowData;

namespace {

struct PauseWindowTest : WindowsTest {
    int resumed = 0;

    /// What the pause control does: pause, then show the window.
    void Pause() {
        GamePauseWindow::IsPaused = true;
        Framekit::View::Displayer::Instance().Display(
            std::make_shared<GamePauseWindowData>([this] { ++resumed; }));
        host->RunFrame();
    }
};

} // namespace

TEST_F(PauseWindowTest, ResumeThroughTheControlOrTheBackKeyGoesOnAndMarksTheLevelAsPaused) {
    Play();
    EXPECT_FALSE(Visible("PauseWindow")) << "hidden until the pause control shows it";
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "resume control");
        resumed = 0;
        // Cleared for each way of resuming, or the value set by the first would hide a failure of
        // the second.
        GamePauseWindow::WasPaused = false;
        Pause();
        ASSERT_TRUE(Visible("PauseWindow"));
        EXPECT_EQ(TextOf("PauseWindow/Energy"), "3");
        if (backKey) {
            host->PressBack();
            host->RunFrame();
        } else {
            ASSERT_TRUE(Tap("PauseWindow/Resume"));
        }
        EXPECT_EQ(resumed, 1);
        EXPECT_FALSE(Visible("PauseWindow"));
        EXPECT_FALSE(GamePauseWindow::IsPaused);
        EXPECT_TRUE(GamePauseWindow::WasPaused);
    }
    EXPECT_EQ(profile->EnergyAmount(), 3) << "resuming costs nothing";
}

TEST_F(PauseWindowTest, ExitSpendsOneEnergyWhenThereIsAnyAndLoadsTheMapOnce) {
    for (int energy : {3, 0}) {
        SCOPED_TRACE(energy);
        // The session goes first, so that it does not outlive the host it was played on.
        session.reset();
        host = std::make_unique<Platform::HeadlessHost>();
        profile->SetEnergyAmount(energy);
        Play();
        Pause();
        ASSERT_TRUE(Tap("PauseWindow/Exit"));
        // The result is ignored on purpose, since only the outcome counts: from 3 energy, two
        // spent exits would leave 1 instead of 2.
        Tap("PauseWindow/Exit"); // a second press while the first one's shake runs
        host->RunSeconds(GamePauseWindow::EXIT_DELAY + 0.1);
        EXPECT_EQ(Scene(), "Map");
        EXPECT_EQ(profile->EnergyAmount(), energy > 0 ? energy - 1 : 0);
        EXPECT_FALSE(GamePauseWindow::IsPaused) << "the next level does not start paused";
    }
}
