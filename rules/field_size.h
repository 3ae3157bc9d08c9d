#pragma once

#include <cstdint>

namespace Oozeway::Logic::GameField {

/// Columns and rows of every level's field: the designed levels, the level pictures, the logic grid of the
/// generators and the solver's board are all 8 × 9. A `Field` can be built at other sizes; levels are not.
inline constexpr std::int32_t DIMENTION_X = 8;
inline constexpr std::int32_t DIMENTION_Y = 9;

/// Edge of one cell in grid-local units (one unit is one screen pixel): cell (x, y) covers
/// [80x, 80x + 80) × [80y, 80y + 80) and is centred at (80x + 40, 80y + 40).
inline constexpr float CELL_SIZE = 80.0f;

} // namespace Oozeway::Logic::GameField
