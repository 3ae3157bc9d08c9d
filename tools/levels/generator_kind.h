#pragma once

#include "generation/base_level_generator.h"
#include "platform/core/enum_names.h"
#include "platform/core/random.h"

#include <cstdint>
#include <memory>

namespace Oozeway::Tools::Levels {

/// The generators the tool can run, by the names the command line uses.
enum class GeneratorKind : std::int32_t {
    Base,
    Teleport,
    SeveralSlimes,
    SeveralSlimesTeleport,
    SlimesCollision,
    SlimesCollisionTeleport,
};

/// Whether the kind lays a single slime (and so checks the shortest solution with the path tree).
bool IsSingleSlime(GeneratorKind kind);

/// A new generator of that kind drawing from `random` (which must outlive it); `slimes` is ignored by the
/// single-slime kinds.
std::unique_ptr<Logic::LevelGenerator::BaseLevelGenerator>
MakeGenerator(Platform::RandomSource& random, GeneratorKind kind, std::int32_t slimes, std::int32_t steps,
              std::int32_t traps, std::int32_t obstacles);

} // namespace Oozeway::Tools::Levels

template <>
inline constexpr auto Platform::EnumNames<Oozeway::Tools::Levels::GeneratorKind> =
    Platform::Names("Base", "Teleport", "SeveralSlimes", "SeveralSlimesTeleport", "SlimesCollision",
                    "SlimesCollisionTeleport");
