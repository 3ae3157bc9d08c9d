#pragma once

#include "generation/logic_cell.h"
#include "rules/field_size.h"
#include "rules/int_vector2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Oozeway::Logic::LevelGenerator {

/// Width and height of every logic grid: the field's.
using GameField::DIMENTION_X;
using GameField::DIMENTION_Y;

/// The logic grid, indexed [x][y]; every element always holds a cell. Shared ownership lets a caller keep a
/// cell it read even after the generator replaced it.
using LogicGrid = std::array<std::array<std::shared_ptr<ILogicCell>, DIMENTION_Y>, DIMENTION_X>;

/// A slime path: the start, then per move the squares that matter (a teleport move adds the entered teleport,
/// its partner and the stop).
using SlimePath = std::vector<Helpers::IntVector2>;

} // namespace Oozeway::Logic::LevelGenerator
