#include "generation/collision_level_gen.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

#include <gtest/gtest.h>

namespace {

using namespace Oozeway::Logic::LevelGenerator;
using Oozeway::Helpers::IntVector2;

// A stop, on a move that is neither the first nor the last, right in front of a square where another slime
// rests (any of its positions but its exit) and which is no teleport.
bool HasCollision(const LogicGrid& grid, const PathList& paths) {
    for (const auto& path : paths) {
        for (std::size_t k = 2; k + 1 < path->size(); ++k) {
            const IntVector2 from = (*path)[k - 1];
            const IntVector2 stop = (*path)[k];
            if (from.x != stop.x && from.y != stop.y) {
                continue;
            }
            const IntVector2 next = stop + (stop - from).Normalize();
            for (const auto& other : paths) {
                if (other == path || std::find(other->begin(), other->end() - 1, next) == other->end() - 1) {
                    continue;
                }
                if (grid[next.x][next.y]->CellType() != CellType::Teleport) {
                    return true;
                }
            }
        }
    }
    return false;
}

template <class Generator>
void CheckAcceptedFields(std::int32_t slimes, std::int32_t steps) {
    int accepted = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        Platform::RandomSource random(seed);
        Platform::LogCapture log;
        Generator generator(random, slimes, steps, 2, 3);
        const LogicGrid& grid = generator.CreateField();
        if (log.Contains(Platform::LogType::Error, "The field has not created")) {
            continue;
        }
        ++accepted;
        EXPECT_GE(generator.Collisions(), 1) << "seed " << seed;
        EXPECT_TRUE(HasCollision(grid, generator.Paths())) << "seed " << seed;
        for (const auto& path : generator.Paths()) {
            // A path given up at its first move is a lone start, which counts as no path at all.
            if (path->size() < 2) {
                continue;
            }
            for (IntVector2 p : *path) {
                // Resting squares are never walled up, nor are any other squares of a path.
                const CellType type = grid[p.x][p.y]->CellType();
                EXPECT_NE(type, CellType::Obstacle) << "seed " << seed << " " << p.ToString();
                EXPECT_NE(type, CellType::Trap) << "seed " << seed << " " << p.ToString();
            }
        }
    }
    EXPECT_GT(accepted, 6);
}

TEST(SlimesCollisionLevelGenerator, AcceptsOnlyFieldsWithACollision) {
    CheckAcceptedFields<SlimesCollisionLevelGenerator>(4, 20);
}

TEST(SlimesCollisionTeleportLevelGen, AcceptsOnlyFieldsWithACollision) {
    CheckAcceptedFields<SlimesCollisionTeleportLevelGen>(4, 20);
}

TEST(SlimesCollisionLevelGenerator, ALoneSlimeNeverCollidesAndSpendsTheWholeFieldBudget) {
    Platform::RandomSource random(8);
    Platform::LogCapture log;
    SlimesCollisionLevelGenerator generator(random, 1, 6, 2, 3);
    const LogicGrid& grid = generator.CreateField();
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "The field has not created"));
    EXPECT_EQ(generator.CreateFieldAttempts(), SlimesCollisionLevelGenerator::MAX_CREATE_FIELD_ATTEMPTS);
    EXPECT_EQ(generator.FieldAttempts(), 51);
    EXPECT_EQ(log.Count(Platform::LogType::Info) > 0, true);
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Create field attempts: 50"));
    // The last field is still a level.
    const SlimePath& path = *generator.Paths().front();
    EXPECT_EQ(grid[path.front().x][path.front().y]->CellType(), CellType::Start);
}

TEST(SlimesCollisionTeleportLevelGen, ALoneSlimeNeverCollidesAndSpendsTheWholeFieldBudget) {
    Platform::RandomSource random(8);
    Platform::LogCapture log;
    SlimesCollisionTeleportLevelGen generator(random, 1, 6, 2, 3);
    generator.CreateField();
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "The field has not created"));
    EXPECT_EQ(generator.FieldAttempts(), 51);
    // Every field attempt starts again with a pair on the first slime's fourth move.
    int pairsCreated = 0;
    for (const auto& entry : log.Entries()) {
        pairsCreated += entry.message.starts_with("Teleport: ") ? 1 : 0;
    }
    EXPECT_GE(pairsCreated, 2 * 51);
}

TEST(SlimesCollisionLevelGenerator, CollisionsOfRetriedPathsDoNotCount) {
    // With one move per slime no move is neither first nor last, so no collision may ever be counted.
    Platform::RandomSource random(3);
    Platform::LogCapture log;
    SlimesCollisionLevelGenerator generator(random, 4, 4, 0, 0);
    generator.CreateField();
    EXPECT_EQ(generator.Collisions(), 0);
    for (const auto& entry : log.Entries()) {
        EXPECT_FALSE(entry.message.starts_with("collision: ")) << entry.message;
    }
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "The field has not created"));
}

} // namespace

namespace {

// Starts the slime being laid at a chosen square, next to another slime's resting square.
class StartBesideRestingSquare : public SlimesCollisionLevelGenerator {
public:
    explicit StartBesideRestingSquare(Platform::RandomSource& random)
        : SlimesCollisionLevelGenerator(random, 2, 4, 0, 0) {
        paths.push_back(std::make_shared<SlimePath>(SlimePath{{0, 0}, {3, 0}, {3, 5}}));
        SetCellOnPosition({0, 0}, CellType::Start);
        SetCellOnPosition({3, 5}, CellType::Exit);
        paths.push_back(std::make_shared<SlimePath>());
        path = paths.back();
    }
    void LayPath() { CreatePath(); }

protected:
    IntVector2 GetRandomFreeCellPosition() override { return {4, 0}; }
};

TEST(SlimesCollisionLevelGenerator, AStartBesideARestingSquareNeverRecordsAMoveThatStaysPut) {
    // Sliding left from (4, 0) meets the other slime's stop (3, 0) at once; the only square "in front of it"
    // is the start itself.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Platform::RandomSource random(seed);
        StartBesideRestingSquare generator(random);
        generator.LayPath();
        const SlimePath& path = generator.Path();
        ASSERT_GE(path.size(), 2u);
        for (std::size_t i = 1; i < path.size(); ++i) {
            EXPECT_NE(path[i], path[i - 1]) << "seed " << seed;
        }
    }
}

} // namespace
