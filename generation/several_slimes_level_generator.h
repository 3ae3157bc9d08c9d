#pragma once

#include "generation/base_level_generator.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Oozeway::Logic::LevelGenerator {

/// Paths of several slimes, for the generators that share the squares test over all of them.
using PathList = std::vector<std::shared_ptr<SlimePath>>;

/// True when any of the paths holds the square (the single-path test applied to each).
bool IsOnAnyPath(const PathList& paths, Helpers::IntVector2 position);

/// Lays one path per slime, each of `steps` / `slimesCount` moves and in its own colour, with the base path
/// building; no shortest-solution check. Main thread only.
class SeveralSlimesLevelGenerator : public BaseLevelGenerator {
public:
    /// `slimesCount` is 1 to 4 (one colour each); each path gets `steps` / `slimesCount` moves. `random` as
    /// for BaseLevelGenerator.
    SeveralSlimesLevelGenerator(Platform::RandomSource& random, std::int32_t slimesCount, std::int32_t steps,
                                std::int32_t trapsCount, std::int32_t randomObstaclesCount);

    /// One path per slime; after CreateField, path c belongs to colour c.
    const PathList& Paths() const { return paths; }
    std::int32_t SlimesCount() const { return slimesCount; }
    std::vector<const SlimePath*> SlimePaths() const override;

    /// Lays every slime's path, shuffles them, colours path c with colour c, then scatters traps and
    /// obstacles off every path.
    const LogicGrid& CreateField() override;

protected:
    /// Whether the square is on any slime's path, the one being built included.
    bool CheckIntersectWithPath(Helpers::IntVector2 position) override;
    void SetPathColor(Slimes::SlimeColor slimeColor) { BaseLevelGenerator::SetPathColor(slimeColor); }
    /// Colours path c with colour c.
    void ColourPaths();

    PathList paths;
    std::int32_t slimesCount;
};

} // namespace Oozeway::Logic::LevelGenerator
