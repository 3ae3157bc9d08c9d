#pragma once

#include "platform/core/random.h"
#include "platform/core/result.h"
#include "rules/level_design.h"
#include "tools/solver/certificate.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Oozeway::Tools::Solver {

/// The generator whose layouts a level starts from.
enum class LayoutSource : std::int32_t {
    Base,
    Teleport,
    SeveralSlimes,
    SlimesCollision,
    SeveralSlimesTeleport,
    SlimesCollisionTeleport,
};

/// How one level of the pack is made and what it must measure up to.
struct LevelRecipe {
    LayoutSource source = LayoutSource::Base;
    std::int32_t slimes = 1;
    /// Moves the generator lays (over all slimes).
    std::int32_t generatorSteps = 1;
    std::int32_t traps = 0;
    std::int32_t obstacles = 0;
    /// Destroyable walls, each put in the way of the solution or in place of a wall it stops at.
    std::int32_t destroyable = 0;
    std::int32_t maxLives = 1;
    /// Traps turned into black holes.
    std::int32_t blackHoles = 0;
    /// Sweets added to the slimes' colours on their ways.
    std::int32_t extraSweets = 0;
    /// The solver-measured fewest moves must lie in [minMoves, maxMoves].
    std::int32_t minMoves = 1;
    std::int32_t maxMoves = 1;
    /// Stars put off the optimal route (the rest lie on it).
    std::int32_t offRouteStars = 0;
    /// Step limit: the three-star solution's steps plus this slack; −1 for none.
    std::int32_t stepSlack = -1;
    bool timeLimit = false;
    /// Move on which a teleport generator creates its pair; −1 keeps the generator's own.
    std::int32_t teleportMove = -1;
    /// The element this level introduces: it must be the only one beyond walls, sweets and stars.
    const char* introduces = nullptr;
    /// The optimal solution must stop one slime against another, break a wall, pass a teleport, or be
    /// longer than without the traps and black holes.
    bool needsBlocker = false;
    bool needsBreak = false;
    bool needsTeleport = false;
    bool needsHazard = false;
    /// A candidate whose searches need more states is passed over: a level the solver needs long for costs
    /// the player nothing, but it makes whoever certifies it slow (the pack builder seconds per level, an
    /// endless level the player's wait); the certification may use four times as many.
    std::size_t maxStates = 100'000;
};

/// The seed content/levels was built from (docs/levels.md gives the command).
inline constexpr std::uint64_t SHIPPED_PACK_SEED = 1;

/// The 99 levels' recipes, level 1 first.
const std::vector<LevelRecipe>& PackPlan();

/// One built level of the pack.
struct PackLevel {
    std::int32_t number = 0;
    LevelDesign design;
    LevelAnalysis analysis;
    /// Candidates tried before this one was accepted.
    std::int32_t attempts = 0;
};

struct PackOptions {
    std::uint64_t seed = 1;
    /// Levels to build from the start of the plan (1 to its size).
    std::int32_t levels = 99;
    /// First level to build. Anything but 1 skips levels, so the random source reaches the later levels in
    /// another state and they differ from those of a whole build: for trying recipes out only.
    std::int32_t first = 1;
    /// Candidates tried per level before the build fails.
    std::int32_t attemptsPerLevel = 3000;
};

/// One candidate of the recipe for level `number`, drawn from `random`: its generator layout decorated as the
/// recipe says, kept when the solver certifies it with no problem, its fewest moves lie in the recipe's
/// window, it meets the recipe's needs and uses no element before the plan introduces it (every element is
/// in by the plan's last level). Otherwise nothing, with `reason` saying why it was passed over. Any thread:
/// it draws only from `random`.
std::optional<PackLevel> TryRecipe(Platform::RandomSource& random, std::int32_t number,
                                   const LevelRecipe& recipe, std::string& reason);

/// Builds the pack deterministically: seeds Platform::Random with the seed, then for each level draws
/// generator layouts, decorates them as the recipe says, and keeps the first candidate that the solver
/// certifies with no problem, whose fewest moves lie in the recipe's window, that meets its needs, and that
/// uses no element before the level that introduces it. Hints come from the certified optimal solution.
/// `onLevel` is called after each level. Fails, naming the level, when a level's attempts run out. Main
/// thread only (the generators and the random source are the game's global ones).
Platform::Result<std::vector<PackLevel>> BuildPack(const PackOptions& options,
                                                   const std::function<void(const PackLevel&)>& onLevel);

} // namespace Oozeway::Tools::Solver

template <>
inline constexpr auto Platform::EnumNames<Oozeway::Tools::Solver::LayoutSource> =
    Platform::Names("Base", "Teleport", "SeveralSlimes", "SlimesCollision", "SeveralSlimesTeleport",
                    "SlimesCollisionTeleport");
