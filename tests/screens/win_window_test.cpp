#include "framework/analytics/events_controller.h"
#include "framework/view/displayer.h"
#include "gameplay/handlers/interstitial.h"
#include "gameplay/outcome/level_reward.h"
#include "gameplay/outcome/window_data.h"
#include "platform/core/log.h"
#include "platform/render/text.h"
#include "screens/windows/win_window.h"
#include "tests/screens/windows_fixture.h"

using Oozeway::View::Gui::WinWindow;
using Oozeway::View::Gui::WinWindowData;

namespace {

/// The reward service's stand-in: answers at once with a fixed number of coins, or with `refusal` when
/// one is set.
struct FixedReward : Oozeway::Logic::ILevelRewarder {
    // Empty means the reward is paid. It has to be set before the winning swipe, because the
    // answer is given inside the call.
    std::string refusal;
    void Reward(int, int, int, float, const std::string&, Oozeway::Logic::RewardAnswer answer) override {
        if (refusal.empty()) {
            answer.onComplete(120);
        } else {
            answer.onFailed(refusal);
        }
    }
};

struct WinWindowTest : WindowsTest {
    int interstitials = 0;
    std::shared_ptr<FixedReward> reward = std::make_shared<FixedReward>();

    void SetUp() override {
        WindowsTest::SetUp();
        Framekit::Services::Container::AddOrReplace(reward);
        Oozeway::Logic::Interstitial::Set([this] { ++interstitials; });
    }
    void TearDown() override {
        // The hook captures this fixture, so it is removed before the fixture goes away.
        Oozeway::Logic::Interstitial::Set({});
        WindowsTest::TearDown();
    }
    WinWindow& Window() { return *Engine().FindObjectOfType<WinWindow>(true); }
    // Counts the stars switched on at this moment, so it can be read between two steps of the
    // reveal.
    int StarsShown() {
        int shown = 0;
        for (const auto& star : Window().stars) {
            shown += star->ActiveSelf() ? 1 : 0;
        }
        return shown;
    }
};

} // namespace

TEST_F(WinWindowTest, TheRewardSwingsInAfterAMomentAndTheStarsAppearASecondApart) {
    Play();
    EventsCapture events;
    Framekit::View::Displayer::Instance().Display(std::make_shared<WinWindowData>(3, 120));
    ASSERT_TRUE(Visible(WinWindow::ID));
    // Times are total seconds since the window was displayed, each a tenth before or after a
    // change.
    struct Moment {
        double at;
        bool reward;
        int stars;
    };
    // The reward at 0.6 s, then the stars at 1.6, 2.6 and 3.6 s.
    const Moment moments[] = {{0.5, false, 0}, {0.7, true, 0}, {1.5, true, 0}, {1.7, true, 1},
                              {2.5, true, 1},  {2.7, true, 2}, {3.5, true, 2}, {3.7, true, 3}};
    double now = 0;
    for (const Moment& moment : moments) {
        // Runs only the difference to the previous moment: 0.5, then 0.2, then 0.8 seconds, and so
        // on.
        host->RunSeconds(moment.at - now);
        now = moment.at;
        SCOPED_TRACE(moment.at);
        EXPECT_EQ(Visible(WinWindow::REWARD_ID), moment.reward);
        EXPECT_EQ(StarsShown(), moment.stars);
    }
    EXPECT_EQ(TextOf(WinWindow::REWARD_ID), "+120");
    EXPECT_EQ(events.Events(),
              (std::vector<SentEvent>{{"Lvl_stars3", "Level", "7"}, {"Level Ended", "Level", "7"}}));
}

TEST_F(WinWindowTest, NextMovesToTheNextLevelWithAnInterstitialOnEveryThirdAndLoadsTheMap) {
    struct Case {
        int level;
        int lastLevelBefore;
        bool levelIncreased;
        int interstitials;
    };
    const Case cases[] = {
        {6, 5, true, 1},  // a new level completed; 6 is a multiple of 3
        {7, 6, true, 0},  // a new level, no advertisement
        {7, 9, false, 0}, // a replay of a completed level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The session works on the host, so it goes first; the new host then gives each case a
        // scene without leftovers.
        session.reset();
        host = std::make_unique<Platform::HeadlessHost>();
        interstitials = 0;
        profile->SetCurrentLevelIndex(c.level);
        profile->HardSetLevel(c.lastLevelBefore);
        // Cleared for each case, or the true left by the first two would hide a wrong result in
        // the replay.
        profile->SetLevelIncreased(false);
        Play();
        session->Swipe({0, 4}, {1, 0});
        ASSERT_TRUE(session->Controller().IsWon());
        ASSERT_TRUE(Visible(WinWindow::NEXT_ID));
        ASSERT_TRUE(Tap(WinWindow::NEXT_ID));
        EXPECT_TRUE(Window().CoinAnimation());
        // The level number moves on with the press itself, while the coins still fly; the map
        // comes later, within the two seconds run below.
        EXPECT_EQ(profile->CurrentLevelIndex(), c.level + 1);
        host->RunSeconds(2);
        EXPECT_EQ(Scene(), "Map");
        EXPECT_EQ(profile->LevelIncreased(), c.levelIncreased);
        EXPECT_EQ(interstitials, c.interstitials);
    }
}

TEST_F(WinWindowTest, ASecondNextDuringTheCoinFlightIsIgnored) {
    Play();
    int mapLoads = 0;
    // The handler writes to the local counter by reference, and the connection is kept in a
    // variable for as long as the counting goes on.
    auto counting =
        Engine().Scenes().SceneLoaded.Connect(Platform::Event<const Platform::SceneInfo&>::Handler(
            [&](const Platform::SceneInfo& scene) { mapLoads += scene.name == "Map" ? 1 : 0; }));
    // Nine is a multiple of 3, so one advertisement is due. A second Next that got through would
    // leave the level at 11 and not at 10.
    profile->SetCurrentLevelIndex(9);
    session->Swipe({0, 4}, {1, 0});
    ASSERT_TRUE(Tap(WinWindow::NEXT_ID));
    EXPECT_FALSE(Interactable(WinWindow::NEXT_ID));
    Window().OnNext(); // as a press that slipped through would
    // Short enough to fall inside the flight, so the second direct call is tried midway as well.
    host->RunSeconds(0.3);
    Window().OnNext();
    host->RunSeconds(2);
    EXPECT_EQ(profile->CurrentLevelIndex(), 10);
    EXPECT_EQ(interstitials, 1) << "level 9's advertisement, once";
    EXPECT_EQ(mapLoads, 1);
}

TEST_F(WinWindowTest, ARefusedRewardStillOpensTheWinWithItsStarsAndNoCoins) {
    reward->refusal = "levelComplete: the moves do not win level 7: item 1; nothing was paid";
    Platform::LogCapture log;
    Play();
    session->Swipe({0, 4}, {1, 0});
    ASSERT_TRUE(session->Controller().IsWon());
    ASSERT_TRUE(Visible(WinWindow::ID));
    // Past 3.6 seconds, when a third star would appear, so all the stars earned are showing.
    host->RunSeconds(4);
    EXPECT_EQ(StarsShown(), session->Controller().Stars());
    EXPECT_FALSE(Visible(WinWindow::REWARD_ID)) << "no coins to show";
    EXPECT_TRUE(log.Contains(Platform::LogType::Error,
                             "Level reward refused, the win is shown without coins: " + reward->refusal));
    ASSERT_TRUE(Tap(WinWindow::NEXT_ID));
    host->RunSeconds(2);
    EXPECT_EQ(Scene(), "Map") << "Next goes on without a coin flight";
}
