/*
 * Builds a level for several slimes on one grid. CreateField lays the paths in turn, shuffles and
 * colours them, and then scatters traps and obstacles, so that these can be tested against every
 * path. The inherited steps act on the current path, which is why path is pointed at a list entry
 * before they run.
 */
#include "generation/several_slimes_level_generator.h"

namespace Oozeway::Logic::LevelGenerator {

using Helpers::IntVector2;

bool IsOnAnyPath(const PathList& paths, IntVector2 position) {
    for (const auto& slimePath : paths) {
        if (BaseLevelGenerator::IsOnPath(*slimePath, position)) {
            return true;
        }
    }
    return false;
}

// Leftover steps are dropped: 11 steps for 4 slimes give 2 moves each. The check avoids dividing
// by zero.
SeveralSlimesLevelGenerator::SeveralSlimesLevelGenerator(Platform::RandomSource& random,
                                                         std::int32_t slimesCount, std::int32_t steps,
                                                         std::int32_t trapsCount,
                                                         std::int32_t randomObstaclesCount)
    : BaseLevelGenerator(random, slimesCount > 0 ? steps / slimesCount : 0, trapsCount, randomObstaclesCount),
      slimesCount(slimesCount) {}

std::vector<const SlimePath*> SeveralSlimesLevelGenerator::SlimePaths() const {
    std::vector<const SlimePath*> result;
    for (const auto& slimePath : paths) {
        result.push_back(slimePath.get());
    }
    return result;
}

const LogicGrid& SeveralSlimesLevelGenerator::CreateField() {
    fieldAttempts = 1;
    for (std::int32_t i = 0; i < slimesCount; ++i) {
        // The list and path share this object, so the intersection test also covers the path still
        // being built.
        paths.push_back(std::make_shared<SlimePath>());
        path = paths.back();
        createPathAttempts = 0;
        CreatePath();
        SetStartExitCells();
        SetExitCellDirection();
    }
    ShuffleList(paths, random);
    ColourPaths();
    CreateRandomElements(CellType::Trap, trapsCount);
    CreateRandomElements(CellType::Obstacle, randomObstaclesCount);
    return field;
}

bool SeveralSlimesLevelGenerator::CheckIntersectWithPath(IntVector2 position) {
    return IsOnAnyPath(paths, position);
}

void SeveralSlimesLevelGenerator::ColourPaths() {
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(paths.size()); ++c) {
        path = paths[static_cast<std::size_t>(c)];
        // The list index serves as the colour value, so the list must not be reordered after this.
        SetPathColor(static_cast<Slimes::SlimeColor>(c));
    }
}

} // namespace Oozeway::Logic::LevelGenerator
