// The items of a played move list beside swipes and undo: the continues bought in the lose window and the
// destroyer booster, as the backend's replay takes them.
#include "rules/board.h"
#include "rules/played_level.h"
#include "tests/solver/level_picture.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Oozeway::Rules::Board;
using Oozeway::Rules::ReplayPlayed;
using Oozeway::Testing::Picture;

// Red at (0, 0) and green at (0, 1) each reach their sweet with one swipe right: two steps in all.
const std::initializer_list<std::string_view> TWO_ROWS = {"g......G", "r......R"};

// A case is either a win, with its keys and steps, or a refusal, with a part of the message. In a
// refused case the keys and steps are fillers that are not compared.
struct ItemsCase {
    const char* rule;
    // Copying a list does not copy its strings. Cases that use TWO_ROWS share its strings, which
    // are static and so last as long as the table.
    std::initializer_list<std::string_view> rows;
    // Zero means no step limit: the cases with 0 here win after up to three steps.
    int steps;
    // In seconds; zero makes a level without a clock, on which buying time is refused.
    float time;
    const char* moves;
    /// Empty when the replay wins; otherwise a part of its error.
    const char* error;
    std::vector<std::string> keys;
    int stepsCounted;
};

// Two totals worked out. With the wall at (3, 0), the destroyer slides from (1, 0) to (2, 0) and
// takes the wall: one step. Red then slides through to its sweet: two in all. With the wall at (2,
// 0) the destroyer has no cell to cross, so only red's slide counts: one. Where two destroyers
// wait, the one swiped left is stopped by the other and is gone afterwards, or red could not reach
// (7, 0) on the third step.
const ItemsCase CASES[] = {
    {"steps bought on reaching the limit let the level go on",
     TWO_ROWS,
     1,
     0,
     "0,0:R continue:steps:offer-1 0,1:R",
     "",
     {"offer-1"},
     2},
    {"without them the limit ends it", TWO_ROWS, 1, 0, "0,0:R 0,1:R", "step limit of 1 is reached", {}, 0},
    {"and the limit reached on the last item ends it too",
     TWO_ROWS,
     1,
     0,
     "0,0:R",
     "step limit of 1 is reached",
     {},
     0},
    {"steps are bought only when the limit is reached",
     TWO_ROWS,
     2,
     0,
     "continue:steps:offer-1 0,0:R 0,1:R",
     "only right after the step limit",
     {},
     0},
    {"one purchase counts once",
     TWO_ROWS,
     1,
     0,
     "0,0:R continue:steps:offer-1 continue:steps:offer-1 0,1:R",
     "already counted",
     {},
     0},
    {"a key the backend would not take",
     TWO_ROWS,
     1,
     0,
     "0,0:R continue:steps:offer!1 0,1:R",
     "a continue's key",
     {},
     0},
    {"time bought once the clock ran out covers the slides",
     TWO_ROWS,
     0,
     0.3f,
     "0,0:R continue:time:offer-2 0,1:R",
     "",
     {"offer-2"},
     2},
    {"time bought before the slides ran over counts as well",
     TWO_ROWS,
     0,
     0.3f,
     "continue:time:offer-2 0,0:R 0,1:R",
     "",
     {"offer-2"},
     2},
    {"without it the slides pass the time limit",
     TWO_ROWS,
     0,
     0.3f,
     "0,0:R 0,1:R",
     "time limit of 0.3 s",
     {},
     0},
    {"time is sold only on a timed level",
     TWO_ROWS,
     0,
     0,
     "continue:time:offer-2 0,0:R 0,1:R",
     "only on a level with a time limit",
     {},
     0},
    {"steps do not answer a clock that ran out",
     TWO_ROWS,
     5,
     0.3f,
     "0,0:R continue:steps:offer-1 0,1:R",
     "only right after the step limit",
     {},
     0},
    {"a destroyer takes away the wall it reaches, in one step",
     {"r..#...R"},
     0,
     0,
     "destroyer:1,0 1,0:R 0,0:R",
     "",
     {},
     2},
    {"next to the wall it takes it away without a step",
     {"r.#....R"},
     0,
     0,
     "destroyer:1,0 1,0:R 0,0:R",
     "",
     {},
     1},
    {"a trap goes the same way", {"r..^...R"}, 0, 0, "destroyer:1,0 1,0:R 0,0:R", "", {}, 2},
    {"undo of its step brings the wall back, not the destroyer",
     {"r..#...R"},
     0,
     0,
     "destroyer:1,0 1,0:R undo 0,0:R",
     "the 4 items end before",
     {},
     0},
    {"a slime stops in front of a destroyer that waits for its swipe",
     {"r......R"},
     0,
     0,
     "destroyer:4,0 0,0:R 4,0:U 3,0:R",
     "",
     {},
     3},
    {"its step counts toward the step limit",
     {"r..#...R"},
     1,
     0,
     "destroyer:1,0 1,0:R 0,0:R",
     "step limit of 1 is reached",
     {},
     0},
    {"it is never put on a slime",
     {"r..#...R"},
     0,
     0,
     "destroyer:0,0 0,0:R",
     "cannot be put on (0, 0)",
     {},
     0},
    {"nor on a wall", {"r..#...R"}, 0, 0, "destroyer:3,0 3,0:R", "cannot be put on (3, 0)", {}, 0},
    {"nor off the field", {"r..#...R"}, 0, 0, "destroyer:8,0 8,0:L", "cannot be put on (8, 0)", {}, 0},
    {"nor on one that waits",
     {"r......R"},
     0,
     0,
     "destroyer:2,0 destroyer:2,0",
     "cannot be put on (2, 0)",
     {},
     0},
    {"one that waits stops another and stays",
     {"r......R"},
     0,
     0,
     "destroyer:2,0 destroyer:5,0 5,0:L 2,0:U 0,0:R",
     "",
     {},
     3},
    {"the model does not follow it onto a star",
     {"r..*...R"},
     0,
     0,
     "destroyer:1,0 1,0:R",
     "does not follow a destroyer onto the star",
     {},
     0},
    {"gone once swiped", {"r..#...R"}, 0, 0, "destroyer:1,0 1,0:R 1,0:R", "no slime that can move", {}, 0},
};

// Each case is replayed on a board of its own, built with the limits of that case, so purchases
// and destroyers do not carry over. An ASSERT that fails ends the whole loop, and the trace names
// the case it stopped at.
TEST(PlayedItems, ContinuesAndTheDestroyerReplayAsTheLevelControllerRecordsThem) {
    for (const ItemsCase& c : CASES) {
        SCOPED_TRACE(c.rule);
        const Board board = Board::Build(Picture(c.rows, c.steps, c.time)).Value();
        const auto played = ReplayPlayed(board, c.moves);
        // The empty text has to be told apart first: searching a message for an empty string
        // succeeds at position 0, so the check below would accept whatever the message says.
        if (std::string(c.error).empty()) {
            ASSERT_TRUE(played.Ok()) << played.ErrorMessage();
            EXPECT_EQ(played.Value().steps, c.stepsCounted);
            // Compares the order as well as the keys themselves.
            EXPECT_EQ(played.Value().continueKeys, c.keys);
        } else {
            ASSERT_FALSE(played.Ok());
            // Only a part of the message is looked for, so its wording may change around that
            // part. The part still matters: it shows that the replay was refused for the rule
            // under test and not for another reason, such as a list that ends before the win.
            EXPECT_NE(played.ErrorMessage().find(c.error), std::string::npos) << played.ErrorMessage();
        }
    }
}

} // namespace
