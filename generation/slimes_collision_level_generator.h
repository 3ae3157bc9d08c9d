#pragma once

#include "generation/several_slimes_level_generator.h"

#include <cstdint>

namespace Oozeway::Logic::LevelGenerator {

/// A several-slimes generator whose levels need at least one collision: a slide that stops in front of a
/// square where another slime rests. Regenerates the whole field until one exists, within 51 field
/// attempts; after that it keeps the last field and logs an error. Builds no path tree. Main thread only.
class SlimesCollisionLevelGenerator : public SeveralSlimesLevelGenerator {
public:
    /// Retry budget of whole fields.
    static constexpr std::int32_t MAX_CREATE_FIELD_ATTEMPTS = 50;

    /// `slimesCount` is 1 to 4; each path gets `steps` / `slimesCount` moves; one collision is needed.
    SlimesCollisionLevelGenerator(std::int32_t slimesCount, std::int32_t steps, std::int32_t trapsCount,
                                  std::int32_t randomObstaclesCount);

    /// Builds whole fields until one has a collision (or the budget is spent), logs the attempts and the time
    /// taken, then colours the paths and scatters traps and obstacles off them.
    const LogicGrid& CreateField() override;

    /// Field attempts that failed so far.
    std::int32_t CreateFieldAttempts() const { return createFieldAttempts; }
    /// Collisions of the field as accepted (0 when it was kept without one).
    std::int32_t Collisions() const { return collisions; }
    std::int32_t MinCollisions() const { return minCollisions; }

protected:
    void CreatePath() override;
    std::vector<Helpers::IntVector2> GetRandomOrderPositionsInRange(Helpers::IntVector2 first,
                                                                    Helpers::IntVector2 second) override;
    /// A random Free square on no path; (−1, −1) when there is none.
    Helpers::IntVector2 GetRandomFreeCellPosition() override;

    std::int32_t createFieldAttempts = 0;
    std::int32_t collisions = 0;
    std::int32_t minCollisions;

private:
    void CreateRecursivelyField();
    bool IsPathsContainPos(Helpers::IntVector2 pos) const;
};

} // namespace Oozeway::Logic::LevelGenerator
