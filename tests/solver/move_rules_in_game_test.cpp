// The solver's model of a swipe against the game itself on small levels that reach the rules of reversals
// and teleports: a reversal slides all the way back, a swipe is sent back once, a move passes one teleport;
// and the backend's replay of undo against the game's.
#include "rules/board.h"
#include "rules/level_design.h"
#include "rules/played_level.h"
#include "tests/solver/game_play.h"
#include "tests/solver/level_picture.h"
#include "tests/testing/temp_dir.h"
#include "tools/solver/solver.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string_view>

namespace {

using namespace Oozeway::Tools::Solver;
using Oozeway::Testing::At;
using Oozeway::Testing::Picture;

struct MoveCase {
    const char* rule;
    // The list only points at its strings. Braced initialisation inside the static table keeps
    // them alive as long as the table; a case assembled at run time from a temporary list would be
    // left pointing at dead strings.
    std::initializer_list<std::string_view> rows;
    const char* swipes;
    /// Where the red slime rests after the swipes, the steps counted, and why the last swipe ended.
    std::uint8_t cell;
    std::int32_t steps;
    // Compared with the solver's outcome alone; the game's report is read for the slime's cell and
    // the steps.
    MoveEnd end;
};

// Each picture holds one slime, so it has index 0 in the solver and in the report. The second
// case, traced: red goes from (2, 0) to the lone pink teleport at (3, 0), is stopped by the wall
// at (4, 0) and turns back. It enters purple at (0, 0), comes out at (6, 0) still moving left, and
// the same wall stops it at (5, 0). In the last case a working orange teleport would have taken
// red up to row 7; sliding over it ends at (7, 0) instead.
const MoveCase CASES[] = {
    {"sent back from a lone teleport in front of a wall, it slides all the way back",
     {"R.......", "r....P#."},
     "0,0:R",
     At(0, 0),
     1,
     MoveEnd::Border},
    {"the wall it leaned on as it turned round stops it again once a teleport turns it towards it",
     {"R.......", "P.rK#.P."},
     "2,0:R",
     At(5, 0),
     1,
     MoveEnd::Wall},
    {"turning round on a teleport in front of a destroyable wall bumps it once more: the second swipe breaks "
     "it, the third goes through the gap",
     {"........", "........", "........", ".....P..", ".....2..", "..r.....", "........", ".......R",
      "..P....."},
     "2,3:D 2,8:D 2,8:D",
     At(5, 0),
     3,
     MoveEnd::Border},
    {"stopped on a busy cell a second time, it goes back to the cell the swipe began in",
     {"...R....", "#P.r.C#."},
     "3,0:R",
     At(3, 0),
     1,
     MoveEnd::Returned},
    {"and plays on from there", {"...R....", "#P.r.C#."}, "3,0:R 3,0:U", At(3, 1), 2, MoveEnd::Ate},
    {"a move passes one teleport and slides over the rest",
     {"R.......", "r.P.P.P."},
     "0,0:R",
     At(7, 0),
     1,
     MoveEnd::Border},
    {"a third teleport of a colour pairs with the first, and is slid over after a pass",
     {"R.......", "r.P..PP."},
     "0,0:R",
     At(7, 0),
     1,
     MoveEnd::Border},
    {"the teleport a reversed move starts on is its one pass: the orange pair is slid over",
     {"........", ".......N", "........", "....#P..", "........", "........", "........", "R.......",
      "..PrN..."},
     "3,0:L",
     At(7, 0),
     1,
     MoveEnd::Border},
};

// What is left after a whole swipe list: the resting cell, the steps of all swipes added up, and
// the end of the last swipe only.
struct Played {
    std::uint8_t cell = 0;
    std::int32_t steps = 0;
    MoveEnd end = MoveEnd::Border;
};

// Each swipe is applied to the state the one before left, so a swipe names the cell where the
// slime stands by then, not its first cell. A list that does not parse is recorded as a failure
// and gives a default result: ASSERT cannot be used in a function that returns a value.
Played PlayInSolver(const Board& board, const char* swipes) {
    Played played;
    auto moves = ParseSwipes(board, swipes);
    EXPECT_TRUE(moves) << moves.ErrorMessage();
    if (!moves) {
        return played;
    }
    State state = board.InitialState();
    for (const Move& move : moves.Value()) {
        const MoveOutcome outcome = board.Apply(state, move.slime, move.direction);
        state = outcome.after;
        played.steps += outcome.steps;
        played.end = outcome.end;
    }
    played.cell = state.slimeCell[0];
    return played;
}

// The solver is checked on every case whether or not the game is built. The game then plays the
// same picture and swipes and has to meet the same numbers, so a difference shows which of the two
// departs from the rule.
TEST(MoveRules, TheSolverPlaysReversalsAndTeleportsAsTheGameDoes) {
    const bool gameBuilt = std::filesystem::exists(Oozeway::Testing::GameExecutable());
    const Oozeway::Testing::TempDir folder;
    int index = 0;
    for (const MoveCase& c : CASES) {
        SCOPED_TRACE(c.rule);
        const LevelDesign design = Picture(c.rows);
        const Board board = Board::Build(design).Value();
        const Played solver = PlayInSolver(board, c.swipes);
        EXPECT_EQ(solver.cell, c.cell);
        EXPECT_EQ(solver.steps, c.steps);
        EXPECT_EQ(solver.end, c.end) << Platform::EnumToString(solver.end);
        if (!gameBuilt) {
            continue;
        }
        const auto file = folder / fmt::format("Level{}.json", ++index);
        // The unnamed stream is destroyed at the end of this statement, which writes out and
        // closes the file before the game opens it.
        std::ofstream(file) << WriteLevelFile(design);
        // The index was raised for the file name above, so case 1 uses Level1.json and data1, and
        // no case sees the profile of another.
        const auto game = Oozeway::Testing::PlayInGame(file, c.swipes, folder / fmt::format("data{}", index));
        ASSERT_TRUE(game.report.is_object()) << game.output;
        const auto& slime = game.report["slimes"][0];
        EXPECT_EQ(Board::CellIndex({slime["x"].get<int>(), slime["y"].get<int>()}), c.cell) << game.output;
        EXPECT_EQ(game.report["steps"].get<int>(), c.steps) << game.output;
    }
    if (!gameBuilt) {
        // Skipping comes after the loop so that the solver's checks have already run.
        GTEST_SKIP() << "the game executable is not built (OOZEWAY_BUILD_DIR/bin/oozeway): solver only";
    }
}

// One move list with undo in it, and the totals expected at the end of both the backend's replay
// and the game.
struct UndoCase {
    const char* rule;
    std::initializer_list<std::string_view> rows;
    const char* moves;
    std::int32_t steps;
    std::int32_t stars;
};

// How undo counts: in the first case five swipes move a slime and undo takes one step back, 5 - 1
// = 4. In the second, 3 - 1 = 2. In the third red has already eaten its sweet, so undo takes
// nothing back and all four swipes count.
const UndoCase UNDO_CASES[] = {
    {"a wall broken and undone stands again and breaks at the next bump",
     {"r..1.*.R"},
     "0,0:R 2,0:L 0,0:R undo 0,0:R 2,0:R",
     4,
     1},
    {"an eaten sweet stays eaten when its step is undone, and the slime goes back",
     {".......R", "........", "........", "r.R....."},
     "0,0:R undo 0,0:R 7,0:U",
     2,
     0},
    {"the step of a colour released since is dropped; stars collected stay",
     {"........", "........", "........", "........", "........", "........", ".......G", "g.......",
      "r*.....R"},
     "0,0:R undo 0,1:U 0,8:R 7,8:D",
     4,
     1},
};

// The replay and the game get the same string. Every case has to end in a win, as the game's
// report is checked for it.
TEST(UndoRules, TheBackendsReplayUndoesAsTheGameDoes) {
    const bool gameBuilt = std::filesystem::exists(Oozeway::Testing::GameExecutable());
    const Oozeway::Testing::TempDir folder;
    int index = 0;
    for (const UndoCase& c : UNDO_CASES) {
        SCOPED_TRACE(c.rule);
        const LevelDesign design = Picture(c.rows);
        const auto played = Oozeway::Rules::ReplayPlayed(Board::Build(design).Value(), c.moves);
        ASSERT_TRUE(played.Ok()) << played.ErrorMessage();
        EXPECT_EQ(played.Value().steps, c.steps);
        EXPECT_EQ(played.Value().stars, c.stars);
        if (!gameBuilt) {
            continue;
        }
        const auto file = folder / fmt::format("Level{}.json", ++index);
        std::ofstream(file) << WriteLevelFile(design);
        const auto game = Oozeway::Testing::PlayInGame(file, c.moves, folder / fmt::format("data{}", index));
        ASSERT_TRUE(game.report.is_object()) << game.output;
        EXPECT_TRUE(game.report["won"].get<bool>()) << game.output;
        EXPECT_EQ(game.report["steps"].get<int>(), c.steps) << game.output;
        EXPECT_EQ(game.report["stars"].get<int>(), c.stars) << game.output;
        // The game has to record undo as an item of its own in the same text form, since a list
        // without it would replay to other totals.
        EXPECT_EQ(game.report["moves"], c.moves) << game.output;
    }
    if (!gameBuilt) {
        GTEST_SKIP() << "the game executable is not built (OOZEWAY_BUILD_DIR/bin/oozeway): replay only";
    }
}

} // namespace
