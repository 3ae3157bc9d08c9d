/*
 * Builds seeded levels with the several-slime generators and checks how a step total is shared
 * among the slimes, how their squares are coloured and which squares stay clear. The shared
 * template creates a level through a probe, compares the paths with the finished grid, and is more
 * lenient on seeds whose log reports a failed path. The other tests cover stop counts without
 * teleports, a total smaller than the slime count, and which path may create a teleport pair.
 * Where messages serve as evidence, the log capture must exist before CreateField runs.
 */
#include "generation/several_slimes_gen.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "tests/generation/generator_probe.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using namespace Oozeway::Logic::LevelGenerator;
using Oozeway::Helpers::IntVector2;
using Oozeway::Logic::Slimes::SlimeColor;
using Oozeway::Testing::GeneratorProbe;

// A cell without a colour fails the expectation but still yields a value, so the caller carries on
// with its remaining checks instead of dereferencing null.
SlimeColor ColorAt(const LogicGrid& grid, IntVector2 p) {
    const auto* cell = dynamic_cast<const ColoredLogicCell*>(grid[p.x][p.y].get());
    EXPECT_NE(cell, nullptr) << p.ToString();
    return cell != nullptr ? cell->SlimeColor() : SlimeColor::Destroyer;
}

// Paths that run out of their retry budget stay incomplete (the warning or error says so) but are still
// coloured; complete ones hold at least one position per move.
template <class Generator>
void CheckColoursAndSquares(std::int32_t slimes, std::int32_t steps, std::int32_t movesEach) {
    int complete = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Platform::RandomSource random(seed);
        Platform::LogCapture log;
        GeneratorProbe<Generator> generator(random, slimes, steps, 9, 9);
        // The total is divided with the remainder dropped: 15 steps for 4 slimes give 3 moves
        // each, 25 for 3 give 8.
        ASSERT_EQ(generator.Steps(), movesEach);
        const LogicGrid& grid = generator.CreateField();
        // One match at either severity relaxes the length check for all paths of this level, since
        // the message is not tied to a slime here.
        const bool givenUp = log.Contains(Platform::LogType::Warning, "The path has not created") ||
                             log.Contains(Platform::LogType::Error, "The path has not created");
        ASSERT_EQ(generator.Paths().size(), static_cast<std::size_t>(slimes));
        // Collected over all slimes before the grid is scanned, so a trap on another slime's route
        // counts as well.
        std::set<std::pair<int, int>> covered;
        for (std::size_t c = 0; c < generator.Paths().size(); ++c) {
            const SlimePath& path = *generator.Paths()[c];
            // The path's index doubles as its colour value, so the order of Paths() matters.
            EXPECT_EQ(ColorAt(grid, path.front()), static_cast<SlimeColor>(c));
            EXPECT_EQ(ColorAt(grid, path.back()), static_cast<SlimeColor>(c));
            if (!givenUp) {
                // A lower bound, because a move through a teleport pair adds positions: 5 moves
                // can leave more than 6 entries.
                ASSERT_GE(path.size(), static_cast<std::size_t>(movesEach + 1)) << "seed " << seed;
            }
            // With one entry, front and back are the same square, which could not be both Start
            // and Exit.
            if (path.size() >= 2) {
                EXPECT_EQ(grid[path.front().x][path.front().y]->CellType(), CellType::Start);
                EXPECT_EQ(grid[path.back().x][path.back().y]->CellType(), CellType::Exit);
            }
            // A lone start is no path yet, so nothing keeps traps off it.
            if (path.size() >= 2) {
                const auto squares = Oozeway::Testing::SlideSquares(path);
                covered.insert(squares.begin(), squares.end());
            }
        }
        complete += givenUp ? 0 : 1;
        const auto& pathObstacles = generator.obstaclesAfterPaths;
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 9; ++y) {
                const CellType type = grid[x][y]->CellType();
                // An obstacle missing from the snapshot was added after the paths. Those in the
                // snapshot are exempt from the check below.
                const bool extra = type == CellType::Obstacle &&
                                   std::find(pathObstacles.begin(), pathObstacles.end(), IntVector2(x, y)) ==
                                       pathObstacles.end();
                if (type == CellType::Trap || extra) {
                    EXPECT_FALSE(covered.contains({x, y})) << "seed " << seed << " " << x << "," << y;
                }
            }
        }
    }
    // If no level were complete, the length check would have been skipped for all twenty seeds.
    EXPECT_GT(complete, 0);
}

TEST(SeveralSlimesLevelGenerator, EachSlimeGetsItsShareOfStepsAndItsOwnColour) {
    CheckColoursAndSquares<SeveralSlimesLevelGenerator>(4, 15, 3);
    CheckColoursAndSquares<SeveralSlimesLevelGenerator>(3, 25, 8);
}

TEST(SeveralSlimesTeleportLevelGen, EachSlimeGetsItsShareOfStepsAndItsOwnColour) {
    CheckColoursAndSquares<SeveralSlimesTeleportLevelGen>(4, 20, 5);
    CheckColoursAndSquares<SeveralSlimesTeleportLevelGen>(3, 21, 7);
}

TEST(SeveralSlimesLevelGenerator, PlainPathsHoldOneStopPerMove) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        Platform::RandomSource random(seed);
        SeveralSlimesLevelGenerator generator(random, 4, 15, 2, 3);
        generator.CreateField();
        for (const auto& path : generator.Paths()) {
            // 15 / 4 gives 3 moves, and the start makes 4 entries.
            EXPECT_EQ(path->size(), 4u) << "seed " << seed;
        }
    }
}

TEST(SeveralSlimesLevelGenerator, TooFewStepsForEverySlimeLeavesColouredFreeStarts) {
    Platform::RandomSource random(2);
    SeveralSlimesLevelGenerator generator(random, 4, 3, 0, 0);
    const LogicGrid& grid = generator.CreateField();
    std::set<SlimeColor> colours;
    for (const auto& path : generator.Paths()) {
        // 3 / 4 gives 0 moves, so a path is just its start, and that cell stays Free rather than
        // Start.
        ASSERT_EQ(path->size(), 1u);
        EXPECT_EQ(grid[path->front().x][path->front().y]->CellType(), CellType::Free);
        colours.insert(ColorAt(grid, path->front()));
    }
    // The set drops duplicates, so a size of 4 means no two slimes share a colour.
    EXPECT_EQ(colours.size(), 4u);
}

TEST(SeveralSlimesTeleportLevelGen, OnlyTheFirstSlimesPathCreatesAPair) {
    int withPair = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Platform::RandomSource random(seed);
        Platform::LogCapture log;
        SeveralSlimesTeleportLevelGen generator(random, 4, 24, 2, 3);
        generator.CreateField();
        EXPECT_EQ(generator.TStep(), -1);
        bool firstPathDone = false;
        for (const auto& entry : log.Entries()) {
            // The first of these messages in log order separates the first slime's path from the
            // later ones.
            if (entry.message.starts_with("Create path attempts: ")) {
                firstPathDone = true;
            }
            if (entry.message.starts_with("Teleport: ")) {
                EXPECT_FALSE(firstPathDone) << "seed " << seed << ": " << entry.message;
                // Counts messages, not levels, so one seed can add several.
                withPair += firstPathDone ? 0 : 1;
            }
        }
    }
    EXPECT_GT(withPair, 0);
}

} // namespace
