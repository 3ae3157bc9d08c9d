#include "tools/solver/endless_level.h"

#include "platform/core/random.h"

#include <algorithm>
#include <fmt/format.h>
#include <string>

namespace Oozeway::Tools::Solver {

namespace {

// FNV-1a over the bytes: fixed by its definition, so the seed is the same wherever it is computed.
std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Levels 100 to 199 climb one rank every 25 levels; from 200 on the rank stays at its top.
constexpr std::int32_t TOP_RANK = 4;
// A tenth of the pack builder's budget keeps one candidate within tens of milliseconds; candidates that need
// more are passed over and the next seed is tried.
constexpr std::size_t ENDLESS_MAX_STATES = 10'000;

} // namespace

LevelRecipe EndlessRecipe(std::int32_t number) {
    const std::int32_t rank = std::clamp((number - FIRST_ENDLESS_LEVEL) / 25, 0, TOP_RANK);
    LevelRecipe r;
    r.obstacles = 3;
    r.offRouteStars = 2;
    r.maxStates = ENDLESS_MAX_STATES;
    switch (((number % 5) + 5) % 5) {
    case 0:
        // One slime through walls to break, a black hole among the traps, and a step limit.
        r.source = LayoutSource::Base;
        r.generatorSteps = 9 + rank;
        r.minMoves = 8 + rank;
        r.maxMoves = 14 + rank;
        r.traps = 3;
        r.blackHoles = 1;
        r.destroyable = 1;
        r.maxLives = 2;
        r.stepSlack = 1;
        break;
    case 1:
        // Slimes that stop one another, against the clock.
        r.source = LayoutSource::SlimesCollision;
        r.slimes = rank < TOP_RANK ? 2 : 3;
        r.generatorSteps = 7 + rank;
        r.minMoves = 5 + rank;
        r.maxMoves = 16;
        r.traps = 2;
        r.timeLimit = true;
        break;
    case 2:
        // One slime through a teleport pair, with a step limit.
        r.source = LayoutSource::Teleport;
        r.generatorSteps = 8 + rank;
        r.minMoves = 7 + rank;
        r.maxMoves = 13 + rank;
        r.traps = 3;
        r.blackHoles = 1;
        r.teleportMove = 1;
        r.stepSlack = 1;
        break;
    case 3:
        // Several slimes with a second sweet, against the clock.
        r.source = LayoutSource::SeveralSlimes;
        r.slimes = 2;
        r.generatorSteps = 7 + rank;
        r.minMoves = 5 + rank;
        r.maxMoves = 16;
        r.traps = 3;
        r.extraSweets = 1;
        r.timeLimit = true;
        break;
    default:
        // Colliding slimes with a teleport pair, a breakable wall and a step limit.
        r.source = LayoutSource::SlimesCollisionTeleport;
        r.slimes = 2;
        r.generatorSteps = 7 + rank;
        r.minMoves = 5 + rank;
        r.maxMoves = 16;
        r.traps = 2;
        r.destroyable = rank < 1 ? 0 : 1;
        r.maxLives = 2;
        r.teleportMove = 1;
        r.stepSlack = 1;
        break;
    }
    return r;
}

std::uint64_t EndlessSeed(std::string_view playerId, std::int32_t number) {
    return Fnv1a(fmt::format("oozeway-endless {} {} {}", ENDLESS_GENERATOR_VERSION, number, playerId));
}

Platform::Result<PackLevel> EndlessLevel(std::string_view playerId, std::int32_t number) {
    if (number < FIRST_ENDLESS_LEVEL) {
        return Platform::Error{
            fmt::format("endless levels start at {}, not {}", FIRST_ENDLESS_LEVEL, number)};
    }
    const LevelRecipe recipe = EndlessRecipe(number);
    Platform::RandomSource seeds(EndlessSeed(playerId, number));
    for (std::int32_t attempt = 1; attempt <= ENDLESS_CANDIDATES; ++attempt) {
        // Each candidate draws from a source of its own, so a change in how many draws one candidate takes
        // cannot move the next one.
        Platform::RandomSource random(seeds.Next());
        std::string reason;
        if (auto level = TryRecipe(random, number, recipe, reason)) {
            level->attempts = attempt;
            return std::move(*level);
        }
    }
    return Platform::Error{
        fmt::format("endless level {}: no candidate certified in {} seeds", number, ENDLESS_CANDIDATES)};
}

} // namespace Oozeway::Tools::Solver
