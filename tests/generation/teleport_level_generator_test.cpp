/*
 * Checks where teleport pairs are placed and how a move through one is recorded. Levels are
 * generated from consecutive seeds; the tests read the pairs off the grid, find the pair's entries
 * in the path, and hold them against the slide search and the logged positions. In the path a
 * teleport move takes three entries: the end entered, its partner and the stop. Two further tests
 * cover the exit behind a pair and the conditions under which no pair appears.
 */
#include "generation/teleport_level_generator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "tests/generation/generator_probe.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using namespace Oozeway::Logic::LevelGenerator;
using Oozeway::Helpers::IntVector2;

// Scans column by column, so the two ends of a pair need not be neighbours in the result once
// there are several pairs.
std::vector<IntVector2> Teleports(const LogicGrid& grid) {
    std::vector<IntVector2> found;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 9; ++y) {
            if (grid[x][y]->CellType() == CellType::Teleport) {
                found.emplace_back(x, y);
            }
        }
    }
    return found;
}

bool Aligned(IntVector2 a, IntVector2 b) {
    return a.x == b.x || a.y == b.y;
}

TEST(TeleportLevelGenerator, PairsStayOffTheBorderOffThePathAndOffEachOthersLines) {
    int pairs = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Platform::RandomSource random(seed);
        Platform::LogCapture log;
        // The remainder varies the length from 4 to 7 moves: seed 4 gives 4, seed 7 gives 7. Fewer
        // than 4 would produce no pair.
        TeleportLevelGenerator generator(random, 4 + static_cast<std::int32_t>(seed % 4), 2, 3);
        const LogicGrid& grid = generator.CreateField();
        const auto teleports = Teleports(grid);
        ASSERT_FALSE(teleports.empty()) << "seed " << seed;
        ASSERT_EQ(teleports.size() % 2, 0u);
        for (std::size_t i = 0; i < teleports.size(); ++i) {
            const IntVector2 t = teleports[i];
            // On the 8 by 9 grid this leaves out the outermost ring of squares.
            EXPECT_TRUE(t.x >= 1 && t.x <= 6 && t.y >= 1 && t.y <= 7)
                << "seed " << seed << " " << t.ToString();
            // Starting at i + 1 compares each two ends once and no end with itself. Partners are
            // included, so a pair does not share a line either.
            for (std::size_t j = i + 1; j < teleports.size(); ++j) {
                EXPECT_FALSE(Aligned(t, teleports[j])) << "seed " << seed;
            }
            const auto* cell = dynamic_cast<const TeleportLogicCell*>(grid[t.x][t.y].get());
            ASSERT_NE(cell, nullptr);
            const IntVector2 partner = generator.GetCellPosition(cell->LinkedTeleport().get());
            ASSERT_NE(partner, IntVector2(-1, -1));
            // The link must be mutual: following it from the partner leads back to this same
            // object.
            EXPECT_EQ(dynamic_cast<const TeleportLogicCell*>(grid[partner.x][partner.y].get())
                          ->LinkedTeleport()
                          .get(),
                      cell);
        }

        // The move through the final pair: the path lists the entered teleport, its partner, then the stop,
        // and neither end was on the squares the path covered before it.
        const SlimePath& path = generator.Path();
        const auto enteredAt = std::find_if(path.begin(), path.end(), [&](IntVector2 p) {
            return grid[p.x][p.y]->CellType() == CellType::Teleport;
        });
        ASSERT_NE(enteredAt, path.end());
        const auto k = static_cast<std::size_t>(enteredAt - path.begin());
        // The partner and the stop have to follow the entered end, otherwise the reads below would
        // run past the path.
        ASSERT_LT(k + 2, path.size());
        const IntVector2 before = path[k - 1];
        const IntVector2 entered = path[k];
        const IntVector2 partner = path[k + 1];
        const IntVector2 stop = path[k + 2];
        // Holds the entries before the pair, including the square the slime left from, so the
        // route up to that move is what both ends must avoid.
        const SlimePath earlier(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(k));
        EXPECT_FALSE(BaseLevelGenerator::IsOnPath(earlier, entered));
        EXPECT_FALSE(BaseLevelGenerator::IsOnPath(earlier, partner));
        // If the third entry is a teleport too, it is not a resting square, and the checks on
        // direction and stop do not apply.
        if (grid[stop.x][stop.y]->CellType() != CellType::Teleport) {
            EXPECT_TRUE(Aligned(before, entered));
            EXPECT_TRUE(Aligned(partner, stop));
            // The direction is kept through the pair: entering with (0, 1) means leaving with (0,
            // 1).
            EXPECT_EQ((entered - before).Normalize(), (stop - partner).Normalize()) << "seed " << seed;
            ShortPathManager tree(generator, before);
            // The slide search, given the finished grid with its traps and obstacles, must come to
            // rest where the path says.
            EXPECT_EQ(tree.GetExtremelyCellPosition(before, (entered - before).Normalize()), stop)
                << "seed " << seed;
            // The log names the entered teleport first, then its partner.
            // (Earlier attempts may have used the same squares, so look at the last mention.)
            const auto& entries = log.Entries();
            // Searching from the back finds the last mention. The iterators are reversed, so line
            // - 1 is the entry logged just after it.
            const auto line =
                std::find_if(entries.rbegin(), entries.rend(), [&](const Platform::LogEntry& e) {
                    return e.message == fmt::format("Teleport: {0},{1}", entered.x, entered.y);
                });
            ASSERT_NE(line, entries.rend());
            // Guards the step below: if the match were the newest entry, nothing would follow it
            // and line - 1 would be invalid.
            ASSERT_NE(line, entries.rbegin());
            EXPECT_EQ((line - 1)->message, fmt::format("Teleport: {0},{1}", partner.x, partner.y));
            ++pairs;
        }
    }
    // Requires over 30 of the 40 seeds to go through the full checks, so that skipped ones cannot
    // hollow out the test.
    EXPECT_GT(pairs, 30);
}

TEST(TeleportLevelGenerator, TheExitOfALastMoveThroughAPairOpensBackAlongTheMove) {
    for (std::uint64_t seed = 1; seed <= 15; ++seed) {
        Platform::RandomSource random(seed);
        TeleportLevelGenerator generator(random, 4, 0, 0);
        const LogicGrid& grid = generator.CreateField();
        const SlimePath& path = generator.Path();
        // The start and 4 moves make 5 entries, and the pair adds 2 more.
        ASSERT_GE(path.size(), 7u) << "seed " << seed;
        const IntVector2 exit = path.back();
        const IntVector2 partner = path[path.size() - 2];
        ASSERT_EQ(grid[partner.x][partner.y]->CellType(), CellType::Teleport);
        // The exit faces the partner, against the movement. From a partner on (2, 3) to an exit on
        // (7, 3) the slime moves by (1, 0), and the exit's direction is (-1, 0).
        EXPECT_EQ(grid[exit.x][exit.y]->Direction(), (partner - exit).Normalize());
    }
}

TEST(TeleportLevelGenerator, NoPairBeforeTheFourthMoveOrWhenSwitchedOff) {
    for (std::uint64_t seed = 1; seed <= 15; ++seed) {
        Platform::RandomSource random(seed);
        TeleportLevelGenerator shortPath(random, 3, 2, 3);
        EXPECT_TRUE(Teleports(shortPath.CreateField()).empty()) << "seed " << seed;
        // Three plain moves and the start; a pair would have lengthened the path.
        EXPECT_EQ(shortPath.Path().size(), 4u);

        TeleportLevelGenerator switchedOff(random, 6, 2, 3);
        // Must come before CreateField. Six moves would otherwise be long enough for a pair, so
        // the empty result is due to this setting.
        switchedOff.SetTStep(-1);
        EXPECT_TRUE(Teleports(switchedOff.CreateField()).empty()) << "seed " << seed;
    }
}

} // namespace
