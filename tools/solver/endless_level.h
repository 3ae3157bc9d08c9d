#pragma once

#include "platform/core/result.h"
#include "tools/solver/pack_builder.h"

#include <cstdint>
#include <string_view>

namespace Oozeway::Tools::Solver {

/// The first level after the designed ones: endless levels are numbered from here on.
inline constexpr std::int32_t FIRST_ENDLESS_LEVEL = 100;
/// Names the recipes, the seed derivation and the generators an endless level is drawn with. A change to any
/// of them changes the levels players get: raise it, so that a level recorded under the old number can be
/// told apart (whoever replays a won endless level derives it with the version it was played with).
inline constexpr std::int32_t ENDLESS_GENERATOR_VERSION = 1;
/// Seeds tried for one endless level before giving up; the recipes are made so that a few dozen suffice.
inline constexpr std::int32_t ENDLESS_CANDIDATES = 4000;

/// What endless level `number` (FIRST_ENDLESS_LEVEL or more) is made of. The generator kind turns over with
/// the number; moves, slimes and elements grow every 25 levels up to level 200, then stay at the most the
/// generators reach within their budgets.
LevelRecipe EndlessRecipe(std::int32_t number);

/// The seed of endless level `number` for that player: a hash (FNV-1a) of the version, the number and the
/// player id. Candidate k draws from a Platform::RandomSource seeded with the k-th draw of a RandomSource
/// seeded with it. The same on every machine.
std::uint64_t EndlessSeed(std::string_view playerId, std::int32_t number);

/// Endless level `number` of the player `playerId`: the first candidate of EndlessRecipe(number), in seed
/// order, that TryRecipe accepts, so the solver has certified it (winnable within its step limit, three stars
/// reachable within it and within its time limit, hints from the certified solution). `attempts` says how
/// many candidates were tried. A pure function of its arguments and ENDLESS_GENERATOR_VERSION. Fails for a
/// number below FIRST_ENDLESS_LEVEL or when ENDLESS_CANDIDATES candidates are all passed over. Any thread.
Platform::Result<PackLevel> EndlessLevel(std::string_view playerId, std::int32_t number);

} // namespace Oozeway::Tools::Solver
