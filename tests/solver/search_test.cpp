/*
 * Checks the search for the shortest winning sequence of swipes, the text form of such sequences,
 * and the estimate of how long they take to play. The tests draw small boards, let Search solve
 * them under a star goal, a step limit or a cap on counting, and compare the result with routes
 * worked out by hand. Swipes and steps are counted apart, since a bump without movement is a swipe
 * but not a step, and several tests turn on that difference.
 */
#include "gameplay/play/play_session.h"
#include "tests/solver/level_picture.h"
#include "tools/solver/solver.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace Oozeway::Tools::Solver;
using Oozeway::Testing::Picture;
using Oozeway::Testing::PictureBoard;

// Gives the solution as text, so that a test can compare a whole route, or the lack of one, in a
// single line.
std::string Solve(const Board& board, std::int32_t stars = 0) {
    SearchOptions options;
    options.starsNeeded = stars;
    const SearchResult result = Search(board, options);
    return result.solved ? FormatSwipes(board, result.solution) : "unsolved";
}

TEST(Search, FindsTheFewestSwipesAndCountsEveryOptimalSequence) {
    // Two red sweets: one up the left column, one along the bottom row; either order takes three swipes.
    const Board board = PictureBoard({
        "R.......",
        "........",
        "........",
        "r..R....",
    });
    const SearchResult result = Search(board, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.moves, 3);
    EXPECT_EQ(result.steps, 3);
    EXPECT_EQ(result.solutions, 2u);
    EXPECT_FALSE(result.solutionsCapped);
    // Red eats the sweet at (0, 3), comes back down and eats the one at (3, 0). The other optimal
    // order is right, left, up.
    EXPECT_EQ(FormatSwipes(board, result.solution), "0,0:U 0,3:D 0,0:R");
    auto replay = Replay(board, result.solution);
    ASSERT_TRUE(replay);
    EXPECT_FALSE(board.Won(replay.Value()[1])) << "one sweet left: not released yet";
    EXPECT_TRUE(board.Won(replay.Value().back()));
}

TEST(Search, CapsTheSolutionCount) {
    const Board board = PictureBoard({
        "R.......",
        "........",
        "........",
        "r..R....",
    });
    SearchOptions options;
    // This board has two optimal sequences, so a cap of 1 must be reported as reached.
    options.countCap = 1;
    const SearchResult result = Search(board, options);
    EXPECT_EQ(result.solutions, 1u);
    EXPECT_TRUE(result.solutionsCapped);
}

TEST(Search, GoesRoundTrapsAndBlackHoles) {
    for (const char* row : {"r.^..R..", "r.O..R.."}) {
        const Board board = PictureBoard({row});
        // The way right is deadly, so red goes round the whole field of eight columns and nine
        // rows and reaches the sweet at (5, 0) from the right.
        EXPECT_EQ(Solve(board), "0,0:U 0,8:R 7,8:D 7,0:L") << row;
    }
    // From (0, 1) traps lie above, below and to the right, and the border is on the left, so no
    // swipe helps.
    EXPECT_EQ(Solve(PictureBoard({"^.......", "r.^..R..", "^......."})), "unsolved");
}

TEST(Search, UsesOneSlimeToStopAnother) {
    // Red reaches its sweet only by stopping at (4, 0) against green, which then eats its own.
    const Board board = PictureBoard({
        ".....G..",
        ".....g..",
        "........",
        "........",
        "....R...",
        "r.......",
    });
    const SearchResult result = Search(board, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.moves, 4);
    EXPECT_EQ(result.solutions, 2u) << "green may eat before or after red";
    // Only the first two swipes, 11 characters, are fixed; the two that eat may come in either
    // order.
    EXPECT_EQ(FormatSwipes(board, result.solution).substr(0, 11), "5,4:D 0,0:R");
}

TEST(Search, BumpsFromTheCellInFrontAreSwipesButNotSteps) {
    const Board board = PictureBoard({"r..1.R.."});
    const SearchResult result = Search(board, {});
    ASSERT_TRUE(result.solved);
    // The first swipe slides to (2, 0) and takes the last life, the second breaks the wall without
    // moving, and the third slides through to the sweet. That makes three swipes but two steps.
    EXPECT_EQ(FormatSwipes(board, result.solution), "0,0:R 2,0:R 2,0:R");
    EXPECT_EQ(result.moves, 3);
    EXPECT_EQ(result.steps, 2);
}

TEST(Search, TheStepLimitAllowsAWinOnTheLastStepAndNothingLonger) {
    const char* row = "r..1.R..";
    EXPECT_TRUE(Search(PictureBoard({row}, 2), {}).solved);
    EXPECT_FALSE(Search(PictureBoard({row}, 1), {}).solved);
    // Within a limit of 3 the fewest swipes are still 3; a limit of 0 means none.
    EXPECT_EQ(Search(PictureBoard({row}, 0), {}).moves, 3);
}

TEST(Search, TheStepLimitCanForceARouteOfMoreSwipesAndFewerSteps) {
    // Round the top: three swipes and three steps. Through the wall: three free bumps and one step.
    const auto level = [](int steps) {
        // The same board each time, with only the step limit changed. The wall at (3, 8) stops the
        // slime above the sweet on the way round.
        return PictureBoard({"...#....", "........", "........", "........", "........", "........",
                             "........", "........", "r2R....."},
                            steps);
    };
    const SearchResult open = Search(level(0), {});
    EXPECT_EQ(open.moves, 3);
    EXPECT_EQ(open.steps, 3);
    EXPECT_EQ(Search(level(3), {}).moves, 3);
    const SearchResult tight = Search(level(2), {});
    ASSERT_TRUE(tight.solved);
    // Three bumps break the wall with 2 lives and the fourth swipe slides to the sweet, the only
    // one that counts a step.
    EXPECT_EQ(tight.moves, 4);
    EXPECT_EQ(tight.steps, 1);
    EXPECT_EQ(FormatSwipes(level(2), tight.solution), "0,0:R 0,0:R 0,0:R 0,0:R");
}

TEST(Search, StarsCanNeedMoreSwipesThanTheWin) {
    const Board board = PictureBoard({
        "*.......",
        "........",
        "r....R..",
    });
    EXPECT_EQ(Solve(board), "0,0:R");
    // The slime passes the star at (0, 2) on its way up to the border and has to come back down
    // before it can eat.
    EXPECT_EQ(Solve(board, 1), "0,0:U 0,8:D 0,0:R");
    // Walls close off the star's cell above, below and to the right, and the border does so on the
    // left. The win itself is still possible, so it is the star goal that fails.
    const Board unreachable = PictureBoard({"##......", "*#......", "##......", "r....R.."});
    EXPECT_EQ(Solve(unreachable, 1), "unsolved");
}

TEST(Swipes, ParseBackWhatFormatWrites) {
    const Board board = PictureBoard({
        "R.......",
        "........",
        "........",
        "r..R....",
    });
    const SearchResult result = Search(board, {});
    auto moves = ParseSwipes(board, FormatSwipes(board, result.solution));
    ASSERT_TRUE(moves);
    EXPECT_EQ(moves.Value(), result.solution);
    // "5,5:U" is well formed but no slime stands there. It is left out of the second list because
    // the play script is parsed without a board.
    for (const char* bad : {"0,0", "0,0:X", "5,5:U", "a,0:U", "0,0:UU"}) {
        EXPECT_FALSE(ParseSwipes(board, bad)) << bad;
    }
    // A malformed swipe is told of in the play command's words.
    for (const char* malformed : {"0,0", "0,0:X", "a,0:U", "0,0:UU"}) {
        EXPECT_EQ(ParseSwipes(board, malformed).ErrorMessage(),
                  Oozeway::Play::ParsePlayScript(malformed).ErrorMessage());
    }
}

TEST(PlayTime, FollowsTheSlimesAcceleration) {
    EXPECT_DOUBLE_EQ(SlideSeconds(0), 0.0);
    // 500 units are covered in the first half second; 1500 units per second after that.
    EXPECT_NEAR(SlideSeconds(1), std::pow(80.0 / 1000.0 / std::sqrt(2.0), 2.0 / 3.0), 1e-9);
    // Eight cells are 640 units: 500 in the first half second and 140 at full speed, about 0.593
    // seconds in all.
    EXPECT_NEAR(SlideSeconds(8), 0.5 + (640.0 - 500.0) / 1500.0, 1e-9);
    const Board board = PictureBoard({".....P..", "R.......", "........", "r.P....."}, 0, 10);
    const std::vector<Move> moves{{0, Direction::Right}};
    // Two cells lead to the teleport and two follow its partner. They are timed as one slide of
    // four, because the speed is kept through the pass, and the pass adds its own time.
    EXPECT_NEAR(PlaySeconds(board, moves), SlideSeconds(2 + 2) + TELEPORT_PASS_SECONDS, 1e-9);
    EXPECT_TRUE(FitsTimeLimit(board, moves));
    // The same route with a limit of 4 instead of 10. Sliding takes only about 0.37 seconds of it,
    // so the slide alone is not what exceeds the limit.
    const Board tight = PictureBoard({".....P..", "R.......", "........", "r.P....."}, 0, 4);
    EXPECT_FALSE(FitsTimeLimit(tight, moves));
}

} // namespace
