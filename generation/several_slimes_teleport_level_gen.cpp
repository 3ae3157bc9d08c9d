/*
 * Lays the paths of several slimes with teleport-aware path building on one grid. Each pass of the
 * loop in CreateField makes a new list entry current, builds it and marks its ends before the next
 * begins, so later paths meet the cells left by earlier ones. Colouring and scattering wait until
 * the list is complete and shuffled.
 */
#include "generation/several_slimes_teleport_level_gen.h"

#include "platform/core/log.h"

#include <string>

namespace Oozeway::Logic::LevelGenerator {

using Helpers::IntVector2;

SeveralSlimesTeleportLevelGen::SeveralSlimesTeleportLevelGen(Platform::RandomSource& random,
                                                             std::int32_t slimesCount, std::int32_t steps,
                                                             std::int32_t trapsCount,
                                                             std::int32_t randomObstaclesCount)
    : TeleportLevelGenerator(random, slimesCount > 0 ? steps / slimesCount : 0, trapsCount,
                             randomObstaclesCount),
      slimesCount(slimesCount) {}

// The pointers are non-owning and follow the list order, which the shuffle in CreateField changes.
std::vector<const SlimePath*> SeveralSlimesTeleportLevelGen::SlimePaths() const {
    std::vector<const SlimePath*> result;
    for (const auto& slimePath : paths) {
        result.push_back(slimePath.get());
    }
    return result;
}

const LogicGrid& SeveralSlimesTeleportLevelGen::CreateField() {
    fieldAttempts = 1;
    for (std::int32_t i = 0; i < slimesCount; ++i) {
        paths.push_back(std::make_shared<SlimePath>());
        path = paths.back();
        // Each path starts with a fresh count, so the logged number belongs to that path alone.
        createPathAttempts = 0;
        CreatePath();
        Platform::Log::Info("Create path attempts: " + std::to_string(createPathAttempts));
        SetStartExitCells();
        SetExitCellDirection();
        // Runs after the first path is built, so that path alone can create a pair.
        tStep = -1;
    }
    ShuffleList(paths, random);
    ColourPaths();
    CreateRandomElements(CellType::Trap, trapsCount);
    CreateRandomElements(CellType::Obstacle, randomObstaclesCount);
    return field;
}

bool SeveralSlimesTeleportLevelGen::CheckIntersectWithPath(IntVector2 position) {
    return IsOnAnyPath(paths, position);
}

void SeveralSlimesTeleportLevelGen::ColourPaths() {
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(paths.size()); ++c) {
        path = paths[static_cast<std::size_t>(c)];
        SetPathColor(static_cast<Slimes::SlimeColor>(c));
    }
}

} // namespace Oozeway::Logic::LevelGenerator
