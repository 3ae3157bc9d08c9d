#pragma once

#include "generation/base_level_generator.h"
#include "generation/teleport_level_generator.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace Oozeway::Logic::LevelGenerator {

/// Paths of several slimes, for the generators that share the squares test over all of them.
using PathList = std::vector<std::shared_ptr<SlimePath>>;

/// True when any of the paths holds the square (the single-path test applied to each).
bool IsOnAnyPath(const PathList& paths, Helpers::IntVector2 position);

/// Several slimes over a single-path generator (BaseLevelGenerator or TeleportLevelGenerator, whose path
/// building it keeps): one path per slime, each of `steps` / `slimesCount` moves and in its own colour; no
/// shortest-solution check. With teleports only the first slime's path creates a pair. Main thread only.
template <class SinglePathGenerator>
class SeveralSlimesGen : public SinglePathGenerator {
public:
    /// `slimesCount` is 1 to 4 (one colour each); each path gets `steps` / `slimesCount` moves. `random` as
    /// for BaseLevelGenerator.
    SeveralSlimesGen(Platform::RandomSource& random, std::int32_t slimesCount, std::int32_t steps,
                     std::int32_t trapsCount, std::int32_t randomObstaclesCount);

    /// One path per slime; after CreateField, path c belongs to colour c.
    const PathList& Paths() const { return paths; }
    std::int32_t SlimesCount() const { return slimesCount; }
    std::vector<const SlimePath*> SlimePaths() const override;

    /// Lays every slime's path, shuffles them, colours path c with colour c, then scatters traps and
    /// obstacles off every path.
    const LogicGrid& CreateField() override;

protected:
    /// Whether the paths are laid by the teleport generator, which then creates a pair on the first only.
    static constexpr bool CREATES_TELEPORTS = std::is_base_of_v<TeleportLevelGenerator, SinglePathGenerator>;

    /// Whether the square is on any slime's path, the one being built included.
    bool CheckIntersectWithPath(Helpers::IntVector2 position) override;
    /// Lays one path per slime, in turn, on the grid as it stands: each with a fresh path budget, its start
    /// and exit marked.
    void LayPaths();
    /// Lays the path of slime `index`, made current (the place for the logs around it).
    virtual void LaySlimePath(std::int32_t index);
    /// Shuffles the paths, colours path c with colour c, and scatters traps and obstacles off every path.
    void FinishField();

    PathList paths;
    std::int32_t slimesCount;
};

extern template class SeveralSlimesGen<BaseLevelGenerator>;
extern template class SeveralSlimesGen<TeleportLevelGenerator>;

/// Several slimes with the base path building.
using SeveralSlimesLevelGenerator = SeveralSlimesGen<BaseLevelGenerator>;
/// Several slimes with the teleport path building: only the first slime's path creates a pair (on its
/// fourth move); later paths may slide through it.
using SeveralSlimesTeleportLevelGen = SeveralSlimesGen<TeleportLevelGenerator>;

} // namespace Oozeway::Logic::LevelGenerator
