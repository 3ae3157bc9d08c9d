/*
 * Restarts a paused level at three amounts of energy and checks the cost, the number of times the
 * level scene is loaded and whether the no-energy window comes up instead. Each case gets a new
 * host and session, so only the profile carries over, and its energy is set anew.
 */
#include "framework/view/displayer.h"
#include "screens/handlers/on_reastart_handler.h"
#include "screens/windows/game_pause_window.h"
#include "tests/screens/windows_fixture.h"

using Oozeway::Logic::OnReastartHandler;
using Oozeway::View::Gui::GamePauseWindow;
using Oozeway::View::Gui::GamePauseWindowData;

TEST_F(WindowsTest, RestartFromThePauseSpendsOneEnergyAndBuildsTheLevelAnewAndWithoutEnergyAsksForIt) {
    struct Case {
        int energy;
        bool reloaded;
        int energyAfter;
    };
    const Case cases[] = {{3, true, 2}, {1, true, 0}, {0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.energy);
        session.reset();
        host = std::make_unique<Platform::HeadlessHost>();
        profile->SetEnergyAmount(c.energy);
        Play();
        int builds = 0;
        // Connected after Play, so the first load of the level is not counted and a restart gives
        // exactly 1.
        auto counting =
            Engine().Scenes().SceneLoaded.Connect(Platform::Event<const Platform::SceneInfo&>::Handler(
                [&](const Platform::SceneInfo& scene) { builds += scene.name == "LevelTemplate" ? 1 : 0; }));
        session->Swipe({0, 4}, {0, 1}); // a step, which the new level must not have
        GamePauseWindow::IsPaused = true;
        Framekit::View::Displayer::Instance().Display(std::make_shared<GamePauseWindowData>([] {}));
        host->RunFrame();
        ASSERT_TRUE(Tap(OnReastartHandler::ID));
        // From 3 energy a second restart would leave 1 and count two builds; the case expects 2
        // and one build.
        Tap(OnReastartHandler::ID); // a second press while the energy flies
        host->RunSeconds(1.5);
        EXPECT_EQ(profile->EnergyAmount(), c.energyAfter);
        EXPECT_EQ(builds, c.reloaded ? 1 : 0);
        EXPECT_EQ(Visible("NotEnoughEnergyWindow"), !c.reloaded);
        if (c.reloaded) {
            host->RunFrames(3);
            EXPECT_FALSE(Visible("PauseWindow")) << "the level starts anew, not paused";
            EXPECT_FALSE(GamePauseWindow::IsPaused);
        }
    }
}
