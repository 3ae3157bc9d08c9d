/*
 * Compares the generators' levels with an independent solver over many seeds. For each seed a
 * level is generated, a breadth-first search here computes the fewest moves to each square, and
 * the production tree must agree on all of them and put the exit at exactly the requested depth. A
 * final scan checks that traps and later obstacles keep off the squares of the solution. The slide
 * and search are kept separate from the production helpers, since sharing them would let one
 * mistake satisfy both sides.
 */
#include "generation/short_path_manager.h"
#include "generation/teleport_level_generator.h"
#include "platform/core/random.h"
#include "tests/generation/generator_probe.h"

#include <array>
#include <deque>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace Oozeway::Logic::LevelGenerator;
using Oozeway::Helpers::IntVector2;
using Oozeway::Testing::GeneratorProbe;

constexpr int UNREACHED = ShortPathManager::UNREACHED;
// The order has no influence on the result, because the search compares depths rather than paths.
constexpr std::array<IntVector2, 4> MOVES{IntVector2(1, 0), IntVector2(0, -1), IntVector2(-1, 0),
                                          IntVector2(0, 1)};

bool Inside(IntVector2 p) {
    return p.x >= 0 && p.x < 8 && p.y >= 0 && p.y < 9;
}

// A slide read straight off the grid, written without the generators' helpers.
IntVector2 Slide(const LogicGrid& grid, IntVector2 from, IntVector2 d) {
    // The last free square passed, and the answer when something blocks. It begins as the start,
    // so a move blocked at once returns the starting square.
    IntVector2 rest = from;
    for (IntVector2 next = from + d; Inside(next); next = next + d) {
        const ILogicCell& cell = *grid[next.x][next.y];
        if (const auto* teleport = dynamic_cast<const TeleportLogicCell*>(&cell)) {
            // Stays outside the grid if the linked cell is not found, in which case the teleport
            // simply blocks.
            IntVector2 partner(-1, -1);
            for (int x = 0; x < 8; ++x) {
                for (int y = 0; y < 9; ++y) {
                    if (grid[x][y] == teleport->LinkedTeleport()) {
                        partner = {x, y};
                    }
                }
            }
            if (Inside(partner)) {
                // The slide goes on from the partner in the same direction, and getting the
                // partner back means there was no way out. The recursion ends as long as a slide
                // does not lead back into the same teleport, as it would if both ends shared a
                // line.
                const IntVector2 out = Slide(grid, partner, d);
                if (out != partner) {
                    return out;
                }
            }
            return rest;
        }
        if (cell.CellType() == CellType::Trap) {
            // Gives up the whole move, not just the rest of it. In the recursive call this returns
            // the partner, so a trap behind the partner turns the teleport into a blocker.
            return from;
        }
        // A slime moving by (1, 0) enters an exit whose direction is (-1, 0). From another side
        // the exit falls through to the next test and blocks.
        if (cell.CellType() == CellType::Exit && cell.Direction() == IntVector2(-d.x, -d.y)) {
            return next;
        }
        if (cell.CellType() != CellType::Free) {
            return rest;
        }
        rest = next;
    }
    return rest;
}

// Fewest moves to every square, by breadth-first search with a visited set over (square, last step). The
// last step is the sign of the last move's displacement: a plain move forbids going on or back along it; a
// jump through a teleport usually leaves a diagonal step, which forbids nothing.
std::map<std::pair<int, int>, int> FewestMoves(const LogicGrid& grid, IntVector2 start) {
    using State = std::pair<IntVector2, IntVector2>;
    // A flat array of four numbers has the ordering that std::map needs for its keys.
    auto key = [](const State& s) {
        return std::array<int, 4>{s.first.x, s.first.y, s.second.x, s.second.y};
    };
    std::map<std::array<int, 4>, int> seen;
    std::map<std::pair<int, int>, int> best;
    // The zero step matches no direction, so all four are tried from the start.
    std::deque<State> queue{{start, {0, 0}}};
    seen[key(queue.front())] = 0;
    best[{start.x, start.y}] = 0;
    while (!queue.empty()) {
        const State state = queue.front();
        queue.pop_front();
        const int depth = seen[key(state)];
        for (IntVector2 d : MOVES) {
            // After (0, 4) to (7, 4) the step is (1, 0), which rules out right and left. After a
            // jump from (0, 4) to (7, 1) it is (1, -1), which rules out nothing.
            if (d == state.second || d == IntVector2(-state.second.x, -state.second.y)) {
                continue;
            }
            const IntVector2 to = Slide(grid, state.first, d);
            if (to == state.first) {
                continue;
            }
            const State next{to, (to - state.first).Normalize()};
            // States leave the queue in order of depth, so the first insertion has the smallest
            // depth and later arrivals are dropped. This also ends the search on grids where moves
            // run in circles.
            if (seen.emplace(key(next), depth + 1).second) {
                queue.push_back(next);
                // Keeps the first depth recorded for a square, even if it is reached again with
                // another last step.
                best.emplace(std::pair{to.x, to.y}, depth + 1);
            }
        }
    }
    return best;
}

template <class Generator>
void CheckSeeds(std::uint64_t firstSeed, int levels, int minSteps, int maxSteps) {
    for (std::uint64_t seed = firstSeed; seed < firstSeed + static_cast<std::uint64_t>(levels); ++seed) {
        Platform::RandomSource random(seed);
        // Drawn from the same source before the generator uses it, so the seed fixes both the
        // length and the level.
        const int steps = random.Range(minSteps, maxSteps + 1);
        GeneratorProbe<Generator> generator(random, steps, 2, 3);
        const LogicGrid& grid = generator.CreateField();
        ASSERT_TRUE(generator.Accepted()) << "seed " << seed;
        const SlimePath& path = generator.Path();
        const IntVector2 start = path.front();
        const IntVector2 exit = path.back();

        const auto fewest = FewestMoves(grid, start);
        ShortPathManager tree(generator, start);
        tree.CreateLevel(steps);
        // A smaller depth would be a shortcut past the intended path, and UNREACHED would mean no
        // solution of that length.
        ASSERT_EQ(tree.GetMinNodeDepth(exit), steps) << "seed " << seed;
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 9; ++y) {
                const auto found = fewest.find({x, y});
                // The search has no depth limit but the tree stops at steps. With 5 steps, a
                // square first reached in 6 moves must be UNREACHED.
                const int expected =
                    found != fewest.end() && found->second <= steps ? found->second : UNREACHED;
                ASSERT_EQ(tree.GetMinNodeDepth({x, y}), expected)
                    << "seed " << seed << " square " << x << "," << y;
            }
        }

        const auto squares = Oozeway::Testing::SlideSquares(path);
        const auto& pathObstacles = generator.obstaclesAfterPaths;
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 9; ++y) {
                const CellType type = grid[x][y]->CellType();
                // Obstacles already there when the paths were finished are exempt; later ones must
                // not stand on the solution's squares.
                const bool extraObstacle =
                    type == CellType::Obstacle && std::find(pathObstacles.begin(), pathObstacles.end(),
                                                            IntVector2(x, y)) == pathObstacles.end();
                if (type == CellType::Trap || extraObstacle) {
                    ASSERT_FALSE(squares.contains({x, y})) << "seed " << seed << " square " << x << "," << y;
                    ASSERT_NE(IntVector2(x, y), start);
                }
            }
        }
    }
}

// The game's single-slime settings: 5 to 9 moves without teleports, 5 to 7 with a pair, 2 traps, 3 obstacles.
TEST(ShortestSolutionProperty, BaseLevelsNeedExactlyTheirStepsAndTheTreeMatchesABreadthFirstSearch) {
    CheckSeeds<BaseLevelGenerator>(1000, 150, 5, 9);
}

TEST(ShortestSolutionProperty, TeleportLevelsNeedExactlyTheirStepsAndTheTreeMatchesABreadthFirstSearch) {
    CheckSeeds<TeleportLevelGenerator>(5000, 150, 5, 7);
}

} // namespace
