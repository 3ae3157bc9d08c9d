/*
 * Plays small levels to a win or a loss and checks what follows: the clock, the window shown, the
 * coins, the played moves and the saved profile. A test sets a profile, loads a picture and
 * swipes, then reads the controller at once and, where a delay is involved, the windows after some
 * simulated seconds. Windows are collected as data, so a test acts for the player by calling a
 * callback held in that data. The rewarder is shared with the test, which steers its answer and
 * reads the requests it got.
 */
#include "full_level_fixture.h"
#include "gameplay/outcome/level_reward.h"
#include "platform/animation/skeleton_animation.h"
#include "progress/logic/services/saver_and_loader.h"

#include <tuple>

using namespace Oozeway::Testing;
using Oozeway::Helpers::IntVector2;
using Oozeway::Logic::PlayerProfile;
using Oozeway::Logic::Services::SaverAndLoader;
using Oozeway::Logic::Slimes::SlimeColor;
using Oozeway::View::Gui::LoseReason;

namespace {

/// Answers every reward request at once with `coins`, or with `refusal` when one is set (or never, when
/// `answer` is off).
struct FakeRewarder : Oozeway::Logic::ILevelRewarder {
    std::vector<std::tuple<int, int, int, float, std::string>> calls;
    bool answer = true;
    int coins = 40;
    std::string refusal;
    void Reward(int level, int stars, int steps, float time, const std::string& moves,
                Oozeway::Logic::RewardAnswer reply) override {
        calls.emplace_back(level, stars, steps, time, moves);
        if (!answer) {
            return;
        }
        if (refusal.empty()) {
            reply.onComplete(coins);
        } else {
            reply.onFailed(refusal);
        }
    }
};

struct OutcomeTest : FullLevelTest {
    // Held here as well as in the container, so a test can change the answer after SetUp and read
    // the calls afterwards.
    std::shared_ptr<FakeRewarder> rewarder = std::make_shared<FakeRewarder>();

    void SetUp() override {
        FullLevelTest::SetUp();
        Framekit::Services::Container::AddOrReplace(rewarder);
    }
    const std::vector<Oozeway::View::Gui::LoseWindowData>& LoseWindows() { return loseWindow->shown; }
    const std::vector<Oozeway::View::Gui::WinWindowData>& WinWindows() { return winWindow->shown; }
    // Reads the profile back from storage, so comparing it with the one in memory shows whether a
    // save took place.
    PlayerProfile Stored() { return SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY); }
};

/// Red slides right into a trap; green below a wall is a second colour, so no move here wins.
const std::string TRAP = Rows({"G.#....g", "R..x...r"});
/// Red at (0, 0) stops against the wall after one cell; green at (0, 1) slides into its sweet.
const std::string WALLED = Rows({"R.#....r", "G......g"});

} // namespace

TEST_F(OutcomeTest, ALossStopsTheLevelAndOpensTheLoseWindowAfterTheDelay) {
    UseProfile(4);
    ASSERT_TRUE(Load(Picture(TRAP)));
    Swipe(0, 1, Right);
    ASSERT_TRUE(Controller().IsLost());
    EXPECT_FALSE(Controller().GetTimer().IsRunning()) << "the clock stops";
    // Green has a free cell before the wall at x = 2, so staying at (0, 0) proves that the swipe
    // was refused.
    Swipe(0, 0, Right);
    EXPECT_EQ(CellOf(SlimeColor::Green), IntVector2(0, 0)) << "swipes are ignored";
    // The window is absent after 1.2 s and present after 1.2 + 0.5 = 1.7 s, which brackets the
    // delay without fixing its exact length.
    host().RunSeconds(1.2);
    EXPECT_TRUE(LoseWindows().empty());
    host().RunSeconds(0.5);
    ASSERT_EQ(LoseWindows().size(), 1u);
    EXPECT_EQ(LoseWindows()[0].LoseReason, LoseReason::DieOnSpikes);
    EXPECT_FALSE(Initializer().inputBlocker->ActiveSelf());
    EXPECT_EQ(Stored().CurrentLevelIndex(), 4) << "the profile is saved";

    LoseWindows()[0].OnFinalLose();
    EXPECT_TRUE(Controller().IsFinallyLost());
    for (auto* slime : Controller().Slimes()) {
        auto* figure = dynamic_cast<Oozeway::Logic::Slimes::Slime*>(slime)
                           ->figure->GetComponent<Platform::SkeletonAnimation>();
        ASSERT_NE(figure->GetCurrent(0), nullptr);
        EXPECT_EQ(figure->GetCurrent(0)->AnimationName(), "sad_loop")
            << "every slime takes its defeated pose";
    }

    // The same loss is replayed with no profile registered; 3 s is well past the 1.7 s by which
    // the window had opened above, so its absence is not a matter of waiting.
    Framekit::Services::Container::Remove<PlayerProfile>();
    ASSERT_TRUE(Load(Picture(TRAP)));
    Swipe(0, 1, Right);
    host().RunSeconds(3);
    EXPECT_TRUE(Controller().IsLost());
    EXPECT_TRUE(LoseWindows().empty()) << "without a profile a loss only stops the level";
}

TEST_F(OutcomeTest, AWinOnTheLastAllowedStepCancelsThePendingLoseWindow) {
    UseProfile(6);
    // With a limit of 1, the swipe that eats the last sweet also uses up the steps. The 3 s that
    // follow outlast the delay, so a lose window still pending would show.
    ASSERT_TRUE(Load(Picture(Rows({"R......r"}), 1)));
    Swipe(0, 0, Right);
    host().RunSeconds(3);
    EXPECT_TRUE(Controller().IsWon());
    EXPECT_TRUE(LoseWindows().empty());
    EXPECT_EQ(WinWindows().size(), 1u);
}

TEST_F(OutcomeTest, AWinIsRewardedRecordedAndSaved) {
    UseProfile(5, 2);
    ASSERT_TRUE(Load(Picture(Rows({"R..*...r"}))));
    Swipe(0, 0, Right);
    ASSERT_TRUE(Controller().IsWon());
    ASSERT_EQ(rewarder->calls.size(), 1u);
    auto [level, stars, steps, time, moves] = rewarder->calls[0];
    EXPECT_EQ(level, 5);
    EXPECT_EQ(stars, 1);
    EXPECT_EQ(steps, 1);
    EXPECT_GE(time, 0.0f);
    EXPECT_EQ(moves, "0,0:R");
    ASSERT_EQ(WinWindows().size(), 1u) << "the reward's answer opens the win window";
    EXPECT_EQ(WinWindows()[0].stars, 1);
    EXPECT_EQ(WinWindows()[0].reward, 40);
    EXPECT_EQ(profile->LastLevelIndex(), 5);
    EXPECT_EQ(profile->LevelsManager().GetStarsForLevel(5), 1);
    EXPECT_EQ(Stored(), *profile) << "SaveCurLevelIndex saves";

    // The furthest level, 9, now lies beyond the played one, and the rewarder stays silent. The
    // win is still recorded and saved, so neither depends on the reward's answer.
    UseProfile(5, 9);
    rewarder->answer = false;
    ASSERT_TRUE(Load(Picture(Rows({"R......r"}))));
    Swipe(0, 0, Right);
    host().RunSeconds(3);
    EXPECT_TRUE(WinWindows().empty()) << "no answer, no win window";
    EXPECT_EQ(profile->LastLevelIndex(), 9) << "the furthest level reached never falls";
    ASSERT_EQ(profile->LevelsManager().Levels().size(), 1u);
    EXPECT_EQ(Stored(), *profile);
}

TEST_F(OutcomeTest, BoughtTimeContinuesTheLevelWithThatTimeOnTheClock) {
    UseProfile(8);
    ASSERT_TRUE(Load(Picture(WALLED, 0, 3)));
    host().RunSeconds(3.2);
    ASSERT_EQ(Controller().LoseReasonOfLoss(), LoseReason::NotEnoughTime);
    host().RunSeconds(1.6);
    ASSERT_EQ(LoseWindows().size(), 1u);
    LoseWindows()[0].OnUserBoughtTime(10, "time-key");
    EXPECT_FALSE(Controller().IsLost());
    EXPECT_NEAR(Controller().GetTimer().TimeLeft(), 10, 0.15);
    Swipe(0, 0, Right);
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(1, 0)) << "swipes are taken again";
    // The 10 s bought cover the swipe and these 7 s; 3.5 s more make at least 10.5 s, so the clock
    // runs out a second time.
    host().RunSeconds(7);
    EXPECT_FALSE(Controller().IsLost());
    host().RunSeconds(3.5);
    EXPECT_EQ(Controller().LoseReasonOfLoss(), LoseReason::NotEnoughTime) << "lost again ten seconds later";
    host().RunSeconds(1.6);
    EXPECT_EQ(LoseWindows().size(), 2u);
    EXPECT_EQ(Controller().PlayedMoves(), "continue:time:time-key 0,0:R");
}

TEST_F(OutcomeTest, BoughtStepsContinueTheClockWhereItStoodAndRaiseTheLimit) {
    UseProfile(8);
    ASSERT_TRUE(Load(Picture(WALLED, 1, 60)));
    float before = Controller().GetTimer().TimeLeft();
    Swipe(0, 0, Right);
    ASSERT_EQ(Controller().LoseReasonOfLoss(), LoseReason::NotEnoughSteps);
    host().RunSeconds(1.6);
    ASSERT_EQ(LoseWindows().size(), 1u);
    LoseWindows()[0].OnUserBoughtSteps(5, "steps-key");
    EXPECT_FALSE(Controller().IsLost());
    EXPECT_TRUE(Controller().GetTimer().IsRunning());
    // The 1.6 s spent waiting for the window would alone push the clock below before - 1.5 if it
    // had kept running during the loss.
    float left = Controller().GetTimer().TimeLeft();
    EXPECT_LT(left, before) << "the clock resumes where it stood";
    EXPECT_GT(left, before - 1.5f) << "the swipe took less than 1.5 s and the loss stopped the clock";
    // The 5 bought steps are added to the old limit of 1, and the step already taken still counts
    // against it.
    EXPECT_EQ(Controller().GetStepCounter().Limit(), 6);
    Swipe(0, 1, Right);
    EXPECT_EQ(CellOf(SlimeColor::Green), IntVector2(7, 1));
    EXPECT_FALSE(Controller().IsLost());
    EXPECT_EQ(Controller().GetStepCounter().Steps(), 2) << "red's move and green's eaten sweet";
    EXPECT_EQ(Controller().PlayedMoves(), "0,0:R continue:steps:steps-key 0,1:R")
        << "the purchase is in the moves where it was bought, for the backend to find";
}

TEST_F(OutcomeTest, TheRewardCarriesTheSwipesAndUndosAsPlayed) {
    UseProfile(5);
    ASSERT_TRUE(Load(Picture(Rows({"R......r", ".G.#...g"}))));
    Swipe(1, 1, Right); // green stops against the wall: a step
    session->Undo();    // and back to (1, 1)
    Swipe(0, 0, Left);  // red stands at the border: the swipe is handed to it, no step
    Swipe(0, 0, Right); // red eats: its colour is released
    session->Undo();    // the step of a released colour is dropped, not undone
    // Green goes round the wall at (3, 1): up to (1, 8), along to (7, 8) and down onto its sweet
    // at (7, 1).
    Swipe(1, 1, Up);
    Swipe(1, 8, Right);
    Swipe(7, 8, Down);
    ASSERT_TRUE(Controller().IsWon());
    ASSERT_EQ(rewarder->calls.size(), 1u);
    EXPECT_EQ(std::get<4>(rewarder->calls[0]), "1,1:R undo 0,0:L 0,0:R undo 1,1:U 1,8:R 7,8:D");
    // Green's first step was undone and the left swipe made none, which leaves red's one step and
    // green's last three: 1 + 3 = 4.
    EXPECT_EQ(std::get<2>(rewarder->calls[0]), 4) << "the dropped step still counts";
}

TEST_F(OutcomeTest, ARefusedRewardStillShowsTheWinWithItsStarsAndNoCoins) {
    UseProfile(5);
    // A non-empty refusal makes the fake call onFailed, so its 40 coins never reach the window.
    rewarder->refusal = "levelComplete: the moves do not win level 5; nothing was paid";
    ASSERT_TRUE(Load(Picture(Rows({"R......r"}))));
    Swipe(0, 0, Right);
    ASSERT_TRUE(Controller().IsWon());
    host().RunSeconds(3);
    ASSERT_EQ(WinWindows().size(), 1u);
    EXPECT_EQ(WinWindows()[0].stars, Controller().Stars());
    EXPECT_EQ(WinWindows()[0].reward, 0);
    EXPECT_TRUE(log.Contains(Platform::LogType::Error,
                             "Level reward refused, the win is shown without coins: " + rewarder->refusal));
    EXPECT_EQ(profile->LastLevelIndex(), 5) << "the win stands on the device";
}
