/*
 * Checks the rules of a single swipe on the board model alone, without the game. Most tests draw a
 * small level, apply a swipe to its initial state and compare the outcome: where the slime rests,
 * why it stopped and how many steps counted. Applying a swipe returns a new state and leaves the
 * old one as it was, so a test that needs several swipes passes each outcome's state to the next.
 * The last test covers the levels that are refused when a board is built.
 */
#include "rules/board.h"
#include "tests/solver/level_picture.h"

#include <gtest/gtest.h>

namespace {

using namespace Oozeway::Rules;
using Oozeway::Testing::At;
using Oozeway::Testing::Picture;
using Oozeway::Testing::PictureBoard;

struct SlideCase {
    const char* name;
    Direction direction;
    std::uint8_t endCell;
    MoveEnd end;
    std::int32_t steps;
};

// The top row is y = 3, so the wall is at (2, 3) and the slime going up stops at (2, 2). To the
// right the green sweet at (5, 1) stops it at (4, 1), before it gets to its own sweet, which is
// there because a level without one is refused.
TEST(SlideRules, ASlideStopsInFrontOfWhateverBlocksItOrAtTheBorder) {
    // The red slime stands at (2, 1).
    const Board board = PictureBoard({
        "..#.....",
        "........",
        "..r..G.R",
        "........",
    });
    const SlideCase cases[] = {
        {"wall above", Direction::Up, At(2, 2), MoveEnd::Wall, 1},
        {"sweet of another colour", Direction::Right, At(4, 1), MoveEnd::OtherExit, 1},
        {"border on the left", Direction::Left, At(0, 1), MoveEnd::Border, 1},
        {"border right below", Direction::Down, At(2, 0), MoveEnd::Border, 1},
    };
    for (const SlideCase& c : cases) {
        // Every case starts from the initial state, so their order does not matter.
        const MoveOutcome outcome = board.Apply(board.InitialState(), 0, c.direction);
        EXPECT_EQ(outcome.after.slimeCell[0], c.endCell) << c.name;
        EXPECT_EQ(outcome.end, c.end) << c.name;
        EXPECT_EQ(outcome.steps, c.steps) << c.name;
    }
}

TEST(SlideRules, ASwipeAgainstAnAdjacentWallChangesNothing) {
    const Board board = PictureBoard({"R.", "r#"});
    const State start = board.InitialState();
    const MoveOutcome outcome = board.Apply(start, 0, Direction::Right);
    EXPECT_EQ(outcome.after, start);
    EXPECT_EQ(outcome.steps, 0);
    // A swipe that leaves the state as it was is not playable. A bump that costs a wall a life is,
    // even without a step.
    EXPECT_FALSE(outcome.Playable(start));
}

// The sweet stays at (4, 4) and the slime starts three or four cells away on each side. The design
// is put together by hand because both positions are plain coordinates here.
TEST(SlideRules, ASweetIsEatenByItsColourFromEverySide) {
    const struct {
        Direction direction;
        Oozeway::Helpers::IntVector2 slime;
    } sides[] = {{Direction::Up, {4, 1}},
                 {Direction::Down, {4, 8}},
                 {Direction::Left, {7, 4}},
                 {Direction::Right, {0, 4}}};
    for (const auto& side : sides) {
        LevelDesign design;
        design.items.push_back({ItemKind::Exit, Oozeway::Logic::Slimes::SlimeColor::Blue, 0, {}, {4, 4}});
        design.items.push_back(
            {ItemKind::Slime, Oozeway::Logic::Slimes::SlimeColor::Blue, 0, {}, side.slime});
        const Board board = Board::Build(design).Value();
        const MoveOutcome outcome = board.Apply(board.InitialState(), 0, side.direction);
        EXPECT_EQ(outcome.end, MoveEnd::Ate) << Platform::EnumToString(side.direction);
        EXPECT_EQ(outcome.after.slimeCell[0], At(4, 4));
        EXPECT_EQ(outcome.steps, 1);
        // One slime is enough to win, as it is the only one on the board.
        EXPECT_TRUE(board.Won(outcome.after));
    }
}

TEST(SlideRules, AReleasedSlimeSleepsOnItsSweetAndStillStopsOthers) {
    // Green eats the sweet below it and stays there; red then stops in front of it.
    const Board board = PictureBoard({
        "...g.R..",
        "r..G....",
    });
    // Slimes are numbered from the bottom row up, so red at (0, 0) comes before green at (3, 1).
    // The check on the colour below guards this numbering, on which the rest of the test depends.
    const std::int32_t red = 0;
    const std::int32_t green = 1;
    ASSERT_EQ(board.Slimes()[green].color, Oozeway::Logic::Slimes::SlimeColor::Green);
    const MoveOutcome eat = board.Apply(board.InitialState(), green, Direction::Down);
    ASSERT_EQ(eat.end, MoveEnd::Ate);
    EXPECT_TRUE(board.Released(eat.after, green));
    // Red is still free, so one released slime does not win the level.
    EXPECT_FALSE(board.Won(eat.after));
    const MoveOutcome blocked = board.Apply(eat.after, red, Direction::Right);
    EXPECT_EQ(blocked.end, MoveEnd::Slime);
    EXPECT_EQ(blocked.after.slimeCell[red], At(2, 0));
}

TEST(SlideRules, TrapsAndBlackHolesKill) {
    for (const char* row : {"r..^..R.", "r..O..R."}) {
        const Board board = PictureBoard({row});
        EXPECT_EQ(board.Apply(board.InitialState(), 0, Direction::Right).end, MoveEnd::Died) << row;
    }
}

// The sweet is kept in the row above, out of the way, so the slide passes the stars at x = 1, 3
// and 6 and ends at the border.
TEST(SlideRules, StarsAreCollectedOnTheWayAndDoNotStopTheSlime) {
    const Board board = PictureBoard({"R.......", "r*.*..*."});
    const MoveOutcome outcome = board.Apply(board.InitialState(), 0, Direction::Right);
    EXPECT_EQ(outcome.after.slimeCell[0], At(7, 0));
    EXPECT_EQ(board.StarsCollected(outcome.after), 3);
}

// Red enters the teleport at (2, 0), comes out at (5, 3) and goes on to (7, 3). The jump belongs
// to the same swipe, so it all counts as one step.
TEST(SlideRules, ATeleportSendsTheSlimeOnFromItsPartnerInTheSameDirection) {
    const Board board = PictureBoard({
        ".....P..",
        "R.......",
        "........",
        "r.P.....",
    });
    const MoveOutcome outcome = board.Apply(board.InitialState(), 0, Direction::Right);
    EXPECT_EQ(outcome.after.slimeCell[0], At(7, 3));
    EXPECT_EQ(outcome.teleportPasses, 1);
    EXPECT_EQ(outcome.steps, 1);
    // Back along row 3: the partner sends it to (2, 0), from where it goes on to the left border.
    const MoveOutcome back = board.Apply(outcome.after, 0, Direction::Left);
    EXPECT_EQ(back.after.slimeCell[0], At(0, 0));
}

TEST(SlideRules, ATeleportWithoutPartnerIsSlidOver) {
    const Board board = PictureBoard({"R.......", "r.C..P.#"});
    // Cyan has no partner; the lone purple has none either.
    const MoveOutcome outcome = board.Apply(board.InitialState(), 0, Direction::Right);
    // Past both teleports, the wall at (7, 0) is what stops it, at (6, 0).
    EXPECT_EQ(outcome.after.slimeCell[0], At(6, 0));
    EXPECT_EQ(outcome.teleportPasses, 0);
}

TEST(SlideRules, ASlimeThatStopsOnATeleportIsSentBackThroughIt) {
    // Down through A (2, 0) to B (5, 5), where the wall below stops it on the teleport. The controller
    // reverses it; re-entering B sends it to A, and from there it slides up to the top border.
    const Board board = PictureBoard({
        "........",
        "........",
        "........",
        ".....P..",
        ".....#..",
        "..r.....",
        "........",
        ".......R",
        "..P.....",
    });
    const MoveOutcome outcome = board.Apply(board.InitialState(), 0, Direction::Down);
    EXPECT_TRUE(outcome.reversed);
    EXPECT_EQ(outcome.after.slimeCell[0], At(2, 8));
    // One pass on the way down and one on the way back; the reversal is part of the same swipe and
    // adds no step.
    EXPECT_EQ(outcome.teleportPasses, 2);
    EXPECT_EQ(outcome.steps, 1);
}

TEST(SlideRules, BeingSentBackFromATeleportBumpsTheWallInFrontOnceMore) {
    // Out of B the slime bumps the wall (lives 2 -> 1) and rests on B; the reversal's fresh contact bumps it
    // again (-> 0) before B sends the slime back through A.
    const Board board = PictureBoard({
        "........",
        "........",
        "........",
        ".....P..",
        ".....2..",
        "..r.....",
        "........",
        ".......R",
        "..P.....",
    });
    const MoveOutcome outcome = board.Apply(board.InitialState(), 0, Direction::Down);
    EXPECT_TRUE(outcome.reversed);
    EXPECT_EQ(outcome.after.lives[0], 0);
    EXPECT_EQ(outcome.after.slimeCell[0], At(2, 8));
    const MoveOutcome again = board.Apply(outcome.after, 0, Direction::Down);
    // This is the index of the broken wall, the first one on the board, and not a number of lives.
    EXPECT_EQ(again.brokenWall, 0) << "the next pass breaks it with its first bump";
    // The bump that breaks the wall still stops the slime on the teleport, so it is sent back once
    // more instead of falling through the gap.
    EXPECT_EQ(again.after.slimeCell[0], At(2, 8));
}

// A wall with no lives left still stands until the next bump, so lives 2 go to 1, to 0, and then
// the wall breaks. The fourth swipe is the first to get through.
TEST(SlideRules, EveryBumpLeavesTheSlimeInFrontOfADestroyableWallAndOnlyMovingCountsAStep) {
    const Board board = PictureBoard({"r.2..R.."});
    State state = board.InitialState();
    // The first bump comes at the end of a slide: one step. Lives 2 take three bumps.
    MoveOutcome outcome = board.Apply(state, 0, Direction::Right);
    EXPECT_EQ(outcome.end, MoveEnd::BreakableWall);
    EXPECT_EQ(outcome.after.slimeCell[0], At(1, 0));
    EXPECT_EQ(outcome.after.lives[0], 1);
    EXPECT_EQ(outcome.steps, 1);
    state = outcome.after;
    // Bumps from the cell in front: the slime stays, no step, but the wall is hit.
    outcome = board.Apply(state, 0, Direction::Right);
    EXPECT_EQ(outcome.after.lives[0], 0);
    EXPECT_EQ(outcome.steps, 0);
    EXPECT_TRUE(outcome.Playable(state));
    state = outcome.after;
    outcome = board.Apply(state, 0, Direction::Right);
    EXPECT_EQ(outcome.brokenWall, 0);
    EXPECT_EQ(outcome.after.slimeCell[0], At(1, 0)) << "the breaking bump leaves it in front too";
    state = outcome.after;
    outcome = board.Apply(state, 0, Direction::Right);
    EXPECT_EQ(outcome.end, MoveEnd::Ate) << "the gap lets it through";
}

// The designs go to Build directly, since PictureBoard would throw on a refusal. For the first
// cases a part of the message is checked too, so that each is refused for its own problem.
TEST(BoardBuild, RefusesLevelsTheGameCannotPlayAsDesigned) {
    const struct {
        const char* problem;
        LevelDesign design;
    } cases[] = {
        {"second Red slime", Picture({"r.r.R"})},
        {"no sweet of its colour", Picture({"r.G"})},
        {"no slime", Picture({"R"})},
    };
    for (const auto& c : cases) {
        auto board = Board::Build(c.design);
        ASSERT_FALSE(board) << c.problem;
        EXPECT_NE(board.ErrorMessage().find(c.problem), std::string::npos) << board.ErrorMessage();
    }
    LevelDesign shared = Picture({"r.R"});
    // Puts a star on the sweet's cell: two items may not share one.
    shared.items.push_back({ItemKind::Star, {}, 0, {}, {2, 0}});
    EXPECT_FALSE(Board::Build(shared));
    LevelDesign destroyer = Picture({"r.R"});
    // The cell is free and the level is otherwise playable, so it is the kind of item that is
    // refused. Destroyers come into play through the move list, not the design.
    destroyer.items.push_back({ItemKind::SlimeDestroyer, {}, 0, {}, {5, 5}});
    EXPECT_FALSE(Board::Build(destroyer));
}

} // namespace
