/*
 * Maps a generator kind to the class that implements it and tells which kinds move a single slime.
 * The generate command asks IsSingleSlime first to set its limits, then calls MakeGenerator for
 * each level.
 */
#include "tools/levels/generator_kind.h"

#include "generation/collision_level_gen.h"
#include "generation/several_slimes_gen.h"
#include "generation/teleport_level_generator.h"

namespace Oozeway::Tools::Levels {

namespace Gen = Logic::LevelGenerator;

// A new single-slime kind must be added here, or it would get the slime and step limits meant for
// several slimes.
bool IsSingleSlime(GeneratorKind kind) {
    return kind == GeneratorKind::Base || kind == GeneratorKind::Teleport;
}

// The slimes argument is not used for Base and Teleport. The random source is passed on by
// reference, so the caller keeps ownership of it.
std::unique_ptr<Gen::BaseLevelGenerator> MakeGenerator(Platform::RandomSource& random, GeneratorKind kind,
                                                       std::int32_t slimes, std::int32_t steps,
                                                       std::int32_t traps, std::int32_t obstacles) {
    switch (kind) {
    case GeneratorKind::Base:
        return std::make_unique<Gen::BaseLevelGenerator>(random, steps, traps, obstacles);
    case GeneratorKind::Teleport:
        return std::make_unique<Gen::TeleportLevelGenerator>(random, steps, traps, obstacles);
    case GeneratorKind::SeveralSlimes:
        return std::make_unique<Gen::SeveralSlimesLevelGenerator>(random, slimes, steps, traps, obstacles);
    case GeneratorKind::SeveralSlimesTeleport:
        return std::make_unique<Gen::SeveralSlimesTeleportLevelGen>(random, slimes, steps, traps, obstacles);
    case GeneratorKind::SlimesCollision:
        return std::make_unique<Gen::SlimesCollisionLevelGenerator>(random, slimes, steps, traps, obstacles);
    case GeneratorKind::SlimesCollisionTeleport:
        return std::make_unique<Gen::SlimesCollisionTeleportLevelGen>(random, slimes, steps, traps,
                                                                      obstacles);
    }
    // Reached only when kind matches none of the cases above.
    return nullptr;
}

} // namespace Oozeway::Tools::Levels
