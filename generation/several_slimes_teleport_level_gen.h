#pragma once

#include "generation/several_slimes_level_generator.h"
#include "generation/teleport_level_generator.h"

#include <cstdint>

namespace Oozeway::Logic::LevelGenerator {

/// Like SeveralSlimesLevelGenerator, but paths are laid by the teleport generator: only the first slime's
/// path creates a pair (on its fourth move); later paths may slide through it. Main thread only.
class SeveralSlimesTeleportLevelGen : public TeleportLevelGenerator {
public:
    /// `slimesCount` is 1 to 4; each path gets `steps` / `slimesCount` moves. `random` as for
    /// BaseLevelGenerator.
    SeveralSlimesTeleportLevelGen(Platform::RandomSource& random, std::int32_t slimesCount,
                                  std::int32_t steps, std::int32_t trapsCount,
                                  std::int32_t randomObstaclesCount);

    /// One path per slime; after CreateField, path c belongs to colour c.
    const PathList& Paths() const { return paths; }
    std::int32_t SlimesCount() const { return slimesCount; }
    std::vector<const SlimePath*> SlimePaths() const override;

    /// Lays every slime's path (only the first may create a pair), shuffles them, colours path c with
    /// colour c, then scatters traps and obstacles off every path.
    const LogicGrid& CreateField() override;

protected:
    bool CheckIntersectWithPath(Helpers::IntVector2 position) override;
    /// Colours path c with colour c.
    void ColourPaths();

    PathList paths;
    std::int32_t slimesCount;
};

} // namespace Oozeway::Logic::LevelGenerator
