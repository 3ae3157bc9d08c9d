/*
 * Serves a ready-made grid through the generator interface, with clamped cell access and lookup by
 * cell identity, and builds blank grids to start from.
 */
#include "generation/fixed_level_grid.h"

#include <algorithm>

namespace Oozeway::Logic::LevelGenerator {

using Helpers::IntVector2;

FixedLevelGrid::FixedLevelGrid(LogicGrid grid, SlimePath path)
    : grid(std::move(grid)), path(std::move(path)), directions{IntVector2(1, 0), IntVector2(0, -1),
                                                               IntVector2(-1, 0), IntVector2(0, 1)} {}

// Clamps x to 0..7 and y to 0..8 in place: (9,-1) becomes (7,0) and the result is false.
bool FixedLevelGrid::CheckAndClampPosition(IntVector2& position) const {
    const IntVector2 clamped(std::clamp(position.x, 0, DIMENTION_X - 1),
                             std::clamp(position.y, 0, DIMENTION_Y - 1));
    const bool inside = clamped == position;
    position = clamped;
    return inside;
}

const std::shared_ptr<ILogicCell>& FixedLevelGrid::GetCell(IntVector2 position) const {
    CheckAndClampPosition(position);
    return grid[position.x][position.y];
}

IntVector2 FixedLevelGrid::GetCellPosition(const ILogicCell* cell) const {
    for (int x = 0; x < DIMENTION_X; ++x) {
        for (int y = 0; y < DIMENTION_Y; ++y) {
            // Compares addresses, not contents, so an equal-looking cell elsewhere never matches;
            // a null cell gives (-1,-1).
            if (cell != nullptr && grid[x][y].get() == cell) {
                return {x, y};
            }
        }
    }
    return {-1, -1};
}

LogicGrid MakeFreeGrid() {
    LogicGrid grid;
    for (auto& column : grid) {
        for (auto& cell : column) {
            // Each square gets its own object, since cells are changed in place and found by
            // address.
            cell = std::make_shared<LogicCell>();
        }
    }
    return grid;
}

} // namespace Oozeway::Logic::LevelGenerator
