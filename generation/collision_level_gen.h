#pragma once

#include "generation/base_level_generator.h"
#include "generation/several_slimes_gen.h"

#include <cstdint>
#include <vector>

namespace Oozeway::Logic::LevelGenerator {

/// The collision rules over a several-slimes generator (SeveralSlimesLevelGenerator or
/// SeveralSlimesTeleportLevelGen, whose path building it keeps): a level needs at least one collision, a
/// slide that stops in front of a square where another slime rests. Regenerates the whole field until one
/// exists, within 51 field attempts; after that it keeps the last field and logs an error. A new slime never
/// starts on another slime's path, and no slime rests on a teleport. Builds no path tree. Main thread only.
template <class SeveralSlimesGenerator>
class CollisionLevelGen : public SeveralSlimesGenerator {
public:
    /// Retry budget of whole fields.
    static constexpr std::int32_t MAX_CREATE_FIELD_ATTEMPTS = 50;

    /// `slimesCount` is 1 to 4; each path gets `steps` / `slimesCount` moves; one collision is needed.
    /// `random` as for BaseLevelGenerator.
    CollisionLevelGen(Platform::RandomSource& random, std::int32_t slimesCount, std::int32_t steps,
                      std::int32_t trapsCount, std::int32_t randomObstaclesCount);

    /// Builds whole fields until one has a collision (or the budget is spent), logs the attempts and the time
    /// taken, then colours the paths and scatters traps and obstacles off them.
    const LogicGrid& CreateField() override;

    /// Field attempts that failed so far.
    std::int32_t CreateFieldAttempts() const { return createFieldAttempts; }
    /// Collisions of the field as accepted (0 when it was kept without one).
    std::int32_t Collisions() const { return collisions; }
    std::int32_t MinCollisions() const { return minCollisions; }

protected:
    /// Only the square in front of the first resting square of another slime on the way, or, when there is
    /// none, every square after `first` up to `second`, shuffled.
    std::vector<Helpers::IntVector2> GetRandomOrderPositionsInRange(Helpers::IntVector2 first,
                                                                    Helpers::IntVector2 second) override;
    /// A random Free square on no path; (−1, −1) when there is none.
    Helpers::IntVector2 GetRandomFreeCellPosition() override;
    /// Also forgets the collisions of the last path attempt.
    void BeginPathAttempt() override;
    /// A stop off every path whose next square is off every path or a resting square of another slime; the
    /// latter is a collision (counted on a move that is neither the first nor the last) and gets no obstacle.
    bool TakeStop(const BaseLevelGenerator::MoveTry& attempt, Helpers::IntVector2 stop) override;
    Platform::LogType PathGivenUpLevel() const override { return Platform::LogType::Warning; }
    /// Logs the path's index before it and its attempts and the collisions so far after it.
    void LaySlimePath(std::int32_t index) override;

    std::int32_t createFieldAttempts = 0;
    std::int32_t collisions = 0;
    std::int32_t minCollisions = 1;

private:
    void CreateRecursivelyField();
    /// Whether `pos` is a square where another slime rests: a position of any path but the current one,
    /// other than that path's exit, and no teleport.
    bool IsPathsContainPos(Helpers::IntVector2 pos) const;

    /// Collisions of the current path attempt; they count once its last move is laid.
    std::int32_t pathCollisions = 0;
};

extern template class CollisionLevelGen<SeveralSlimesLevelGenerator>;
extern template class CollisionLevelGen<SeveralSlimesTeleportLevelGen>;

/// The several-slimes generator whose levels need a collision.
using SlimesCollisionLevelGenerator = CollisionLevelGen<SeveralSlimesLevelGenerator>;
/// The collision generator with the teleport path building: the first slime's path creates a pair on its
/// fourth move in every field attempt; later paths may slide through it.
using SlimesCollisionTeleportLevelGen = CollisionLevelGen<SeveralSlimesTeleportLevelGen>;

} // namespace Oozeway::Logic::LevelGenerator
