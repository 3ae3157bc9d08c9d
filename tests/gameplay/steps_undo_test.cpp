/*
 * Plays small levels to pin down when a level is lost or won, how the clock behaves through
 * pauses, and what an undo restores. Recorded steps go on a stack; an undo takes the top one and
 * either puts the slime back, along with a wall that step broke, or, for a released colour, merely
 * drops it. Eaten sweets and spent destroyers do not return. Swipe plays a move to its end before
 * the checks, so a pause in mid-move is built from OnSwiped, a few frames and Settle.
 */
#include "gameplay/elements/destroyable_obstacle.h"
#include "gameplay/elements/obstacle.h"
#include "level_fixture.h"

#include <string>
#include <vector>

using namespace Oozeway::Testing;
using Oozeway::Helpers::IntVector2;
using Oozeway::Logic::Slimes::SlimeColor;
using Oozeway::View::Gui::LoseReason;

TEST_F(LevelTest, TheStepLimitLosesOnTheStepThatReachesIt) {
    // A limit of 0 means none, so there all 12 swipes count; with 10, swipes 11 and 12 come after
    // the loss and are not counted.
    for (int limit : {10, 0}) {
        SCOPED_TRACE(limit);
        Load(RowFour("#R....#r"), limit);
        for (int step = 1; step <= 12; ++step) {
            // The walls at x = 0 and x = 6 leave a corridor from 1 to 5 with the sweet outside it,
            // so odd steps end at 5, even ones at 1, and no step can win.
            bool right = step % 2 == 1;
            Swipe(right ? 1 : 5, 4, right ? Right : Left);
            if (limit == 0 || step < limit) {
                ASSERT_FALSE(Controller().IsLost()) << "step " << step;
            } else {
                ASSERT_TRUE(Controller().IsLost()) << "step " << step;
                EXPECT_EQ(Controller().LoseReasonOfLoss(), LoseReason::NotEnoughSteps);
            }
        }
        EXPECT_EQ(Controller().GetStepCounter().Steps(), limit == 0 ? 12 : 10)
            << "a lost level takes no swipes";
    }
}

TEST_F(LevelTest, ALevelWonOnTheLastAllowedStepIsWon) {
    Load("........\n........\n........\n........\nR......r\n........\n........\n........\n........", 2);
    Swipe(0, 4, Up);
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(0, 8));
    Load("........\n........\n........\n........\n.......r\n........\n........\n........\nR.......", 2);
    Swipe(0, 0, Right);
    // Going up column 7, red meets its sweet at (7, 4) on step 2 of 2, so one move both reaches
    // the limit and wins.
    Swipe(7, 0, Up);
    EXPECT_TRUE(Controller().IsWon());
    EXPECT_FALSE(Controller().IsLost()) << "the win cancels the loss declared by the same step";
    EXPECT_EQ(Controller().GetStepCounter().Steps(), 2);
}

TEST_F(LevelTest, TheTimeLimitLosesAndPausingKeepsTheClock) {
    Load(RowFour("R......r"), 0, 3.0f);
    host().RunSeconds(1.0);
    Controller().Pause(true);
    host().RunSeconds(10.0);
    EXPECT_FALSE(Controller().IsLost());
    Swipe(0, 4, Up);
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(0, 4)) << "a paused level takes no swipes";
    Controller().Pause(false);
    // Of the 3 s, 1 s was played and the 10 s paused cost nothing, so 2 s are left. Another 1.8 s
    // leaves 0.2 s, which the next 0.4 s use up.
    EXPECT_NEAR(Controller().GetTimer().TimeLeft(), 2.0f, 0.11f);
    host().RunSeconds(1.8);
    EXPECT_FALSE(Controller().IsLost());
    host().RunSeconds(0.4);
    EXPECT_TRUE(Controller().IsLost());
    EXPECT_EQ(Controller().LoseReasonOfLoss(), LoseReason::NotEnoughTime);
    Swipe(0, 4, Up);
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(0, 4)) << "a lost level takes no swipes";
}

TEST_F(LevelTest, PausingTwiceOrResumingTwiceChangesNothing) {
    // Paused at 2 s left: a second pause must not store the stopped clock's 0; resumed with 2 s left and
    // run for 1 s: a second resume must not put the second back.
    for (bool twicePaused : {true, false}) {
        SCOPED_TRACE(twicePaused ? "paused twice" : "resumed twice");
        Load(RowFour("R......r"), 0, 3.0f);
        host().RunSeconds(1.0);
        Controller().Pause(true);
        if (twicePaused) {
            Controller().Pause(true);
        }
        EXPECT_TRUE(Controller().IsPaused());
        host().RunSeconds(5.0);
        Controller().Pause(false);
        host().RunSeconds(1.0);
        EXPECT_FALSE(Controller().IsLost());
        if (!twicePaused) {
            Controller().Pause(false);
        }
        // Both variants play 1 s before the pause and 1 s after it, so 3 - 2 = 1 s is left.
        EXPECT_NEAR(Controller().GetTimer().TimeLeft(), 1.0f, 0.11f);
        host().RunSeconds(1.2);
        EXPECT_TRUE(Controller().IsLost());
        EXPECT_EQ(Controller().LoseReasonOfLoss(), LoseReason::NotEnoughTime);
    }

    // Lost by steps while paused (the move was under way): bought steps resume the clock where the pause
    // stopped it, not at the stopped clock's 0.
    Load(RowFour("R......r"), 1, 10.0f);
    // OnSwiped starts the move without playing it out, so the pause can fall while the slime
    // slides; Settle then lets the move end and use up the only step.
    Controller().OnSwiped(Oozeway::Play::LevelScene::CellCentre(0, 4), Up);
    host().RunFrames(2);
    Controller().Pause(true);
    session->Settle();
    ASSERT_EQ(Controller().LoseReasonOfLoss(), LoseReason::NotEnoughSteps);
    Controller().Pause(false);
    EXPECT_FALSE(Controller().GetTimer().IsRunning()) << "a lost level's clock stays stopped";
    Controller().OnStepsAdded(5, "steps-key");
    host().RunFrame();
    EXPECT_FALSE(Controller().IsLost());
    // The two frames before the pause took 2/60 s, about 0.03 s, so nearly the whole 10 s must
    // still be there.
    EXPECT_NEAR(Controller().GetTimer().TimeLeft(), 10.0f, 0.2f);
}

TEST_F(LevelTest, AddTimePutsFifteenSecondsOnTheClockAndAnUntimedLevelNeverRunsOut) {
    Load(RowFour("R......r"), 0, 5.0f);
    Controller().AddTime();
    EXPECT_NEAR(Controller().GetTimer().TimeLeft(), 20.0f, 0.11f);
    // With no time given the limit is 0, which means untimed: the clock still counts as running
    // but cannot cause a loss.
    Load(RowFour("R......r"));
    host().RunSeconds(30);
    EXPECT_FALSE(Controller().IsLost());
    EXPECT_TRUE(Controller().GetTimer().IsRunning());
}

TEST_F(LevelTest, UndoTakesBackOneStepAtATime) {
    Load(RowFour("#R....#r"));
    Controller().UndoStep();
    EXPECT_EQ(Controller().GetStepCounter().Steps(), 0) << "nothing to undo";
    for (int step = 1; step <= 5; ++step) {
        bool right = step % 2 == 1;
        Swipe(right ? 1 : 5, 4, right ? Right : Left);
    }
    ASSERT_EQ(CellOf(SlimeColor::Red), IntVector2(5, 4));
    // The fifth swipe went from 1 to 5, so its undo frees cell 5, fills cell 1 again and lowers
    // both the counter and the stack from 5 to 4.
    session->Undo();
    EXPECT_EQ(Controller().GetStepCounter().Steps(), 4);
    EXPECT_EQ(Controller().StepsStackCount(), 4);
    EXPECT_EQ(Controller().UndoCounter(), 1);
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(1, 4));
    EXPECT_EQ(session->Scene().GetField()->GetCell(5, 4).CurrentPlaceble(), nullptr);
    EXPECT_NE(session->Scene().GetField()->GetCell(1, 4).CurrentPlaceble(), nullptr);
}

TEST_F(LevelTest, UndoAfterASweetReturnsTheSlimeButNotTheSweet) {
    Load(RowFour("R..r..r."));
    std::vector<int> counts;
    Controller().SweetsChanged +=
        Platform::Delegate<void(SlimeColor, int)>([&](SlimeColor, int left) { counts.push_back(left); });
    Swipe(0, 4, Right);
    ASSERT_EQ(counts, std::vector<int>{1});
    session->Undo();
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(0, 4));
    EXPECT_EQ(counts, std::vector<int>{1}) << "the count stays lowered";
    EXPECT_EQ(Controller().GetStepCounter().Steps(), 0);
    // Red starts from 0 again, finds nothing to eat at x = 3 and goes on to the sweet at x = 6,
    // the last one, which releases it.
    Swipe(0, 4, Right);
    EXPECT_EQ(counts, (std::vector<int>{1, 0})) << "the eaten sweet is not eaten again: the next one is";
    EXPECT_EQ(Controller().ReleasedSlimes(), std::vector<SlimeColor>{SlimeColor::Red});
}

TEST_F(LevelTest, UndoDropsTheStepsOfAReleasedColour) {
    Load("........\n........\n........\n........\nR..r....\n........\n........\n........\nG.......");
    // Green moves first so that red's step, whose colour is released by it, lies on top of the
    // stack and is the first an undo meets.
    Swipe(0, 0, Right);
    Swipe(0, 4, Right);
    ASSERT_EQ(Controller().ReleasedSlimes(), std::vector<SlimeColor>{SlimeColor::Red});
    ASSERT_EQ(Controller().StepsStackCount(), 2);
    session->Undo();
    EXPECT_EQ(Controller().StepsStackCount(), 1);
    EXPECT_EQ(Controller().GetStepCounter().Steps(), 2) << "a dropped step changes nothing";
    EXPECT_EQ(Controller().UndoCounter(), 0);
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(3, 4));
    session->Undo();
    EXPECT_EQ(CellOf(SlimeColor::Green), IntVector2(0, 0));
    EXPECT_EQ(Controller().GetStepCounter().Steps(), 1);
}

TEST_F(LevelTest, UndoBringsBackABrokenWallWhichBreaksOnTheNextBump) {
    Load(RowFour("..R.1..."));
    // Looked up while the wall still stands. Breaking switches its object off rather than deleting
    // it, so the pointer serves for the whole test.
    auto* wall =
        session->Scene().FieldRoot()->GetComponentInChildren<Oozeway::Logic::GameField::DestroyableObstacle>(
            true);
    Swipe(2, 4, Right); // first bump: in front of it, one step
    Swipe(3, 4, Left);
    Swipe(0, 4, Right); // breaks it, on a step from (0, 4) to (3, 4)
    ASSERT_FALSE(wall->GameObject().ActiveSelf());
    ASSERT_EQ(CellOf(SlimeColor::Red), IntVector2(3, 4));
    Swipe(3, 4, Right);
    ASSERT_EQ(CellOf(SlimeColor::Red), IntVector2(7, 4));
    session->Undo();
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(3, 4));
    EXPECT_FALSE(wall->GameObject().ActiveSelf()) << "that step destroyed nothing";
    // This undo reaches the step from 0 to 3 that broke the wall, so it also switches the wall on
    // and puts it back into its cell.
    session->Undo();
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(0, 4));
    EXPECT_TRUE(wall->GameObject().ActiveSelf());
    EXPECT_EQ(session->Scene().GetField()->GetCell(4, 4).CurrentPlaceble(), wall);
    // Lives are not restored with the wall: they stay below zero, so one bump breaks it next time
    // instead of two.
    EXPECT_LT(wall->lives, 0);
    Swipe(0, 4, Right);
    EXPECT_FALSE(wall->GameObject().ActiveSelf()) << "it comes back already spent";
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(3, 4));
}

TEST_F(LevelTest, AWallBrokenFromTheCellInFrontOfItIsNotUndone) {
    // The breaking bump leaves the slime in the cell it started from, so that move records no step and
    // nothing keeps the wall for undo.
    Load(RowFour("R...1..."));
    auto* wall =
        session->Scene().FieldRoot()->GetComponentInChildren<Oozeway::Logic::GameField::DestroyableObstacle>(
            true);
    Swipe(0, 4, Right);
    Swipe(3, 4, Right);
    ASSERT_FALSE(wall->GameObject().ActiveSelf());
    // Just the slide from 0 to 3 was recorded, so the undo takes that one back and leaves the wall
    // broken.
    EXPECT_EQ(Controller().StepsStackCount(), 1);
    session->Undo();
    EXPECT_FALSE(wall->GameObject().ActiveSelf());
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(0, 4));
}

TEST_F(LevelTest, UndoOfADestroyersMoveBringsBackTheWall) {
    Load(RowFour("D...#..."));
    auto* wall =
        session->Scene().FieldRoot()->GetComponentInChildren<Oozeway::Logic::GameField::Obstacle>(true);
    Swipe(0, 4, Right);
    ASSERT_FALSE(wall->GameObject().ActiveSelf());
    EXPECT_FALSE(SlimeOf(SlimeColor::Destroyer).GameObject().ActiveSelf());
    // Though the destroyer is switched off along with the wall, its move is still recorded, and
    // that step is what lets the undo restore the wall.
    ASSERT_EQ(Controller().StepsStackCount(), 1);
    session->Undo();
    EXPECT_TRUE(wall->GameObject().ActiveSelf());
    EXPECT_EQ(session->Scene().GetField()->GetCell(4, 4).CurrentPlaceble(), wall);
    EXPECT_FALSE(SlimeOf(SlimeColor::Destroyer).GameObject().ActiveSelf())
        << "the destroyer does not come back";
}
