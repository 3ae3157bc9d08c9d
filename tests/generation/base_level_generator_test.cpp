/*
 * Checks a level generator in two stages: its helper methods on paths and cells set by hand, then
 * whole fields built from seeded random sources. The helper tests that need protected members go
 * through the probe and write the path directly, so they need no CreateField call. The field tests
 * call CreateField first and only then read the path, the grid and the attempt counters. Since a
 * random source repeats its draws for the same seed, a second source can replay what the generator
 * consumed.
 */
#include "generation/base_level_generator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "tests/generation/generator_probe.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace Oozeway::Logic::LevelGenerator;
using Oozeway::Helpers::IntVector2;
using Oozeway::Testing::GeneratorProbe;
using Probe = GeneratorProbe<BaseLevelGenerator>;

TEST(BaseLevelGeneratorHelpers, RangesAndBoxesIncludeTheirEnds) {
    // The first argument is the value and the other two are the ends, in either order: 3 counts as
    // inside 5 to 3 because it is an end, and 6 does not.
    EXPECT_TRUE(BaseLevelGenerator::IsValueInRange(3, 5, 3));
    EXPECT_TRUE(BaseLevelGenerator::IsValueInRange(4, 3, 5));
    EXPECT_FALSE(BaseLevelGenerator::IsValueInRange(6, 5, 3));
    // The two corners span a box axis by axis, here x 1 to 4 and y 1 to 3, so neither has to be
    // the lower one. (2, 4) has a fitting x and fails on y alone.
    EXPECT_TRUE(BaseLevelGenerator::IsPointBetweenPoints({2, 2}, {4, 1}, {1, 3}));
    EXPECT_FALSE(BaseLevelGenerator::IsPointBetweenPoints({2, 4}, {4, 1}, {1, 3}));
}

TEST(BaseLevelGeneratorHelpers, ShuffleListDrawsEveryPartnerFromTheWholeList) {
    Platform::RandomSource random(11);
    std::vector<int> shuffled{0, 1, 2, 3, 4, 5};
    BaseLevelGenerator::ShuffleList(shuffled, random);
    Platform::RandomSource replay(11);
    std::vector<int> expected{0, 1, 2, 3, 4, 5};
    // Repeats the shuffle by hand with the same seed. The partner index is drawn from 0 to 5 on
    // every pass, so an element can be swapped again after its turn. Drawing only from the
    // remaining tail would ask for other ranges and give another order, which would also change
    // the level that belongs to a seed.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        std::swap(expected[i], expected[static_cast<std::size_t>(replay.Range(0, 6))]);
    }
    EXPECT_EQ(shuffled, expected);

    // One element: one draw, list unchanged.
    Platform::RandomSource single(5);
    std::vector<int> one{7};
    BaseLevelGenerator::ShuffleList(one, single);
    // The next draw reveals how many were taken before it. If the shuffle returned early for a
    // short list, this source would be one draw behind the replay, and later choices from the same
    // seed would shift.
    const int after = single.Range(0, 1000);
    Platform::RandomSource singleReplay(5);
    singleReplay.Range(0, 1);
    EXPECT_EQ(after, singleReplay.Range(0, 1000));
    EXPECT_EQ(one, std::vector<int>{7});
}

TEST(BaseLevelGeneratorHelpers, PathSquaresAreTheStartAndTheBoxesBetweenStops) {
    Platform::RandomSource random(1);
    Probe generator(random, 3, 0, 0);
    *generator.path = {{1, 1}};
    EXPECT_FALSE(generator.CheckIntersectWithPath({1, 1})) << "a lone start is no path yet";
    *generator.path = {{1, 1}, {1, 4}, {5, 4}};
    // (1, 3) lies inside the upward slide and (3, 4) inside the one to the right; the other two
    // are the ends of the path.
    for (IntVector2 on : {IntVector2(1, 1), IntVector2(1, 3), IntVector2(3, 4), IntVector2(5, 4)}) {
        EXPECT_TRUE(generator.CheckIntersectWithPath(on)) << on.ToString();
    }
    // (2, 2) is inside the box around the whole path but on neither slide, so each pair of stops
    // needs its own test. (1, 5) and (6, 4) lie one square past a stop.
    for (IntVector2 off : {IntVector2(2, 2), IntVector2(1, 5), IntVector2(6, 4), IntVector2(0, 1)}) {
        EXPECT_FALSE(generator.CheckIntersectWithPath(off)) << off.ToString();
    }
}

TEST(BaseLevelGeneratorHelpers, RangeListsTheSquaresAfterTheFirstUpToTheSecond) {
    Platform::RandomSource random(1);
    Probe generator(random, 3, 0, 0);
    auto squares = generator.GetRandomOrderPositionsInRange({6, 4}, {2, 4});
    // The order is random by design, so the list is sorted before comparing. Sorting by x is
    // enough because y is 4 throughout.
    std::sort(squares.begin(), squares.end(), [](IntVector2 a, IntVector2 b) { return a.x < b.x; });
    EXPECT_EQ(squares, (std::vector<IntVector2>{{2, 4}, {3, 4}, {4, 4}, {5, 4}}));
    EXPECT_EQ(generator.GetRandomOrderPositionsInRange({3, 0}, {3, 1}), (std::vector<IntVector2>{{3, 1}}));
}

TEST(BaseLevelGeneratorHelpers, SlideEndsBeforeBlocksBordersAndOwnStopsButCrossesSlidSquares) {
    Platform::RandomSource random(1);
    Probe generator(random, 3, 0, 0);
    EXPECT_EQ(generator.GetExtremelyCellPosition({1, 4}, {1, 0}), IntVector2(7, 4));
    generator.SetCellOnPosition({5, 4}, CellType::Trap);
    // A trap ends a slide just as a wall would: from x = 1 the last square is 4. The start at x =
    // 6 is already past it and still reaches the border at 7.
    EXPECT_EQ(generator.GetExtremelyCellPosition({1, 4}, {1, 0}), IntVector2(4, 4));
    EXPECT_EQ(generator.GetExtremelyCellPosition({6, 4}, {1, 0}), IntVector2(7, 4));
    // A slide that cannot move returns its own starting square, so a caller has to compare the two
    // to notice that nothing moved.
    EXPECT_EQ(generator.GetExtremelyCellPosition({7, 4}, {1, 0}), IntVector2(7, 4));
    // (3, 6) is slid over between the stops (3, 8) and (3, 2); (3, 2) itself is a stop.
    *generator.path = {{3, 8}, {3, 2}};
    EXPECT_EQ(generator.GetExtremelyCellPosition({0, 6}, {1, 0}), IntVector2(7, 6));
    EXPECT_EQ(generator.GetExtremelyCellPosition({0, 2}, {1, 0}), IntVector2(2, 2));
}

TEST(BaseLevelGeneratorHelpers, AfterAStopOnlyThePerpendicularDirectionsRemain) {
    Platform::RandomSource random(1);
    Probe generator(random, 3, 0, 0);
    *generator.path = {{1, 1}, {1, 5}};
    // The last move went up, from (1, 1) to (1, 5), so both vertical directions drop out: one goes
    // on into whatever stopped the slide, the other goes straight back. The comparison also fixes
    // the order of the two that remain.
    std::vector<IntVector2> candidates(generator.Directions().begin(), generator.Directions().end());
    generator.RemoveDirections(candidates);
    EXPECT_EQ(candidates, (std::vector<IntVector2>{{1, 0}, {-1, 0}}));
}

TEST(BaseLevelGeneratorHelpers, GridAccessClampsAndFindsCellsByIdentity) {
    Platform::RandomSource random(1);
    BaseLevelGenerator generator(random, 3, 0, 0);
    IntVector2 outside(-1, 9);
    // The position is changed in place and the result tells whether it was inside beforehand.
    // Valid x runs from 0 to 7 and y from 0 to 8, so (-1, 9) becomes (0, 8).
    EXPECT_FALSE(generator.CheckAndClampPosition(outside));
    EXPECT_EQ(outside, IntVector2(0, 8));
    IntVector2 inside(4, 4);
    EXPECT_TRUE(generator.CheckAndClampPosition(inside));
    // GetCell clamps too: (9, -3) yields the corner cell at (7, 0) instead of reading outside the
    // grid.
    EXPECT_EQ(generator.GetCell({9, -3}).get(), generator.Field()[7][0].get());
    EXPECT_EQ(generator.GetCellPosition(generator.Field()[2][6].get()), IntVector2(2, 6));
    // The lookup compares addresses, not contents, so a cell that does not belong to the grid
    // gives (-1, -1). That result must not be used as an index.
    LogicCell stranger;
    EXPECT_EQ(generator.GetCellPosition(&stranger), IntVector2(-1, -1));
}

TEST(BaseLevelGeneratorField, ZeroStepsLeavesAColouredFreeStart) {
    Platform::RandomSource random(3);
    BaseLevelGenerator generator(random, 0, 0, 0);
    const LogicGrid& grid = generator.CreateField();
    ASSERT_EQ(generator.Path().size(), 1u);
    const IntVector2 start = generator.Path().front();
    // The start must be a coloured cell even though its type stays Free: with no move there is no
    // exit, and it is not marked as Start.
    const auto* cell = dynamic_cast<const ColoredLogicCell*>(grid[start.x][start.y].get());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->CellType(), CellType::Free);
    EXPECT_TRUE(generator.Accepted());
    for (const auto& column : grid) {
        for (const auto& c : column) {
            EXPECT_EQ(c->CellType(), CellType::Free);
        }
    }
}

TEST(BaseLevelGeneratorField, OneStepPlacesNoObstacleAndTheExitOpensTowardsTheStart) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Platform::RandomSource random(seed);
        BaseLevelGenerator generator(random, 1, 0, 0);
        const LogicGrid& grid = generator.CreateField();
        const auto& path = generator.Path();
        ASSERT_EQ(path.size(), 2u);
        for (const auto& column : grid) {
            for (const auto& c : column) {
                // Both squares of the path are ends, and walls belong behind the stops between
                // them, so laying one move must leave no obstacle.
                EXPECT_NE(c->CellType(), CellType::Obstacle) << "seed " << seed;
            }
        }
        // The open side points from the exit back to the previous position. For a move from (1, 1)
        // up to (1, 6) the difference is (0, -5), which normalizes to (0, -1).
        EXPECT_EQ(grid[path[1].x][path[1].y]->Direction(), (path[0] - path[1]).Normalize());
    }
}

TEST(BaseLevelGeneratorField, LaysAColouredPathWithAWallBehindEveryIntermediateStop) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        Platform::RandomSource random(seed);
        // Gives 5 to 9 steps, six seeds for each count.
        const std::int32_t steps = 5 + static_cast<std::int32_t>(seed % 5);
        BaseLevelGenerator generator(random, steps, 2, 3);
        const LogicGrid& grid = generator.CreateField();
        const auto& path = generator.Path();
        ASSERT_TRUE(generator.Accepted());
        ASSERT_EQ(path.size(), static_cast<std::size_t>(steps + 1)) << "seed " << seed;

        const auto* start = dynamic_cast<const ColoredLogicCell*>(grid[path.front().x][path.front().y].get());
        const auto* exit = dynamic_cast<const ColoredLogicCell*>(grid[path.back().x][path.back().y].get());
        ASSERT_TRUE(start && exit);
        EXPECT_EQ(start->CellType(), CellType::Start);
        EXPECT_EQ(exit->CellType(), CellType::Exit);
        EXPECT_EQ(start->SlimeColor(), exit->SlimeColor());
        EXPECT_EQ(exit->Direction(), (path[path.size() - 2] - path.back()).Normalize());

        for (std::size_t i = 1; i + 1 < path.size(); ++i) {
            // The square the slime would enter next if nothing held it: after a move from (1, 1)
            // to (1, 4) that is (1, 5). Without a wall or the border there, the slime would slide
            // past the stop.
            const IntVector2 beyond = path[i] + (path[i] - path[i - 1]).Normalize();
            const bool border = beyond.x < 0 || beyond.x > 7 || beyond.y < 0 || beyond.y > 8;
            // The border test has to come first, because it keeps the grid from being indexed with
            // a square outside it.
            EXPECT_TRUE(border || grid[beyond.x][beyond.y]->CellType() == CellType::Obstacle)
                << "seed " << seed << " stop " << path[i].ToString();
        }
        // Every listed branch ends on the exit and none is shorter than the laid path, so the
        // player cannot solve the level in fewer moves than were asked for.
        for (const auto& branch : generator.AllPaths()) {
            EXPECT_EQ(branch.back(), path.back());
            EXPECT_GE(branch.size(), path.size());
        }
    }
}

TEST(BaseLevelGeneratorField, AStepCountTheGridCannotHoldEndsWithTheWarningInsteadOfLooping) {
    Platform::RandomSource random(9);
    // The capture has to exist before CreateField runs, since the messages are written during that
    // call.
    Platform::LogCapture log;
    BaseLevelGenerator generator(random, 40, 2, 3);
    generator.CreateField();
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning, "The path has not created"));
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Create path attempts: 100"));
    EXPECT_FALSE(generator.Accepted());
    EXPECT_EQ(generator.CreatePathAttempts(), BaseLevelGenerator::MAX_CREATE_PATH_ATTEMPTS);
    EXPECT_EQ(generator.FieldAttempts(), BaseLevelGenerator::MAX_GIVEN_UP_FIELD_ATTEMPTS);
    // 40 moves would need 41 positions, so the path left behind is an incomplete one.
    EXPECT_LT(generator.Path().size(), 41u);
}

TEST(BaseLevelGeneratorField, RandomElementsAvoidThePathAndStopAtTheirCount) {
    Platform::RandomSource random(21);
    GeneratorProbe<BaseLevelGenerator> generator(random, 3, 0, 0);
    *generator.path = {{0, 0}, {0, 8}, {7, 8}};
    generator.CreateRandomElements(CellType::Trap, 60);
    int traps = 0;
    const auto onPath = Oozeway::Testing::SlideSquares(*generator.path);
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 9; ++y) {
            if (generator.Field()[x][y]->CellType() == CellType::Trap) {
                ++traps;
                EXPECT_FALSE(onPath.contains({x, y}));
            }
        }
    }
    // The path covers 9 squares of column 0 and 8 of row 8 with the corner shared, 16 in all. That
    // leaves 56 of the 72 squares, fewer than the 60 traps requested, so placing must end when the
    // room runs out.
    EXPECT_EQ(traps, 72 - 16);
    // The traps fill every square off the path, so the grid is emptied first; the 5 obstacles then
    // have ample room and the exact count can be checked.
    generator.ClearField();
    generator.CreateRandomElements(CellType::Obstacle, 5);
    int obstacles = 0;
    for (const auto& column : generator.Field()) {
        obstacles += static_cast<int>(std::count_if(
            column.begin(), column.end(), [](const auto& c) { return c->CellType() == CellType::Obstacle; }));
    }
    EXPECT_EQ(obstacles, 5);
}

} // namespace
