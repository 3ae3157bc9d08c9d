#pragma once

#include "generation/logic_grid.h"
#include "generation/several_slimes_level_generator.h"

#include <functional>
#include <vector>

namespace Oozeway::Logic::LevelGenerator::CollisionRules {

/// Whether `position` is a square where another slime rests: a position of any path but `current`, other
/// than that path's last one (its exit). With `skipTeleportsOn`, squares whose cell there is a teleport do
/// not count (a slime never rests on a teleport).
bool IsRestingSquareOfOtherSlime(const PathList& paths, const SlimePath* current,
                                 Helpers::IntVector2 position, const LogicGrid* skipTeleportsOn);

/// The squares a slide from `first` towards `second` may stop on: only the square in front of the first
/// resting square on the way, or, when there is none, every square after `first` up to `second`, shuffled.
std::vector<Helpers::IntVector2>
StopsOnSlide(Helpers::IntVector2 first, Helpers::IntVector2 second,
             const std::function<bool(Helpers::IntVector2)>& isRestingSquare);

} // namespace Oozeway::Logic::LevelGenerator::CollisionRules
