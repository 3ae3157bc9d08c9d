/*
 * Builds small grids for tests from text drawings. DrawGrid sets the cell types, after which
 * SetExit and Link add what one character cannot express: an exit's open side and a teleport's
 * partner.
 */
#pragma once

#include "generation/fixed_level_grid.h"
#include "generation/logic_cell.h"

#include <array>
#include <memory>
#include <string_view>

namespace Oozeway::Testing {

/// A logic grid drawn as 9 rows, the top row y = 8: '.' free, '#' obstacle, '^' trap, 's' start, 'E' exit
/// (open side set with Exit), 'T' teleport (paired with Link).
inline Logic::LevelGenerator::LogicGrid DrawGrid(const std::array<std::string_view, 9>& rows) {
    using namespace Logic::LevelGenerator;
    LogicGrid grid = MakeFreeGrid();
    for (int y = 0; y < DIMENTION_Y; ++y) {
        for (int x = 0; x < DIMENTION_X; ++x) {
            // Flips the drawing so that the first string becomes y = 8 and the last, rows[8],
            // becomes y = 0. Each string needs at least 8 characters, as the index is not checked.
            const char c = rows[static_cast<std::size_t>(DIMENTION_Y - 1 - y)][static_cast<std::size_t>(x)];
            auto& cell = grid[x][y];
            switch (c) {
            case '#':
                cell->SetCellType(CellType::Obstacle);
                break;
            case '^':
                cell->SetCellType(CellType::Trap);
                break;
            case 's':
                cell->SetCellType(CellType::Start);
                break;
            case 'E':
                cell->SetCellType(CellType::Exit);
                break;
            case 'T':
                // A teleport is a class of its own, so the cell object is replaced, not just
                // retyped.
                cell = std::make_shared<TeleportLogicCell>();
                break;
            default:
                break;
            }
        }
    }
    return grid;
}

inline void SetExit(Logic::LevelGenerator::LogicGrid& grid, Helpers::IntVector2 at,
                    Helpers::IntVector2 openSide) {
    grid[at.x][at.y]->SetCellType(Logic::LevelGenerator::CellType::Exit);
    grid[at.x][at.y]->SetDirection(openSide);
}

inline void Link(Logic::LevelGenerator::LogicGrid& grid, Helpers::IntVector2 a, Helpers::IntVector2 b) {
    using Logic::LevelGenerator::TeleportLogicCell;
    // Both squares must already hold teleports; otherwise the cast gives null and the calls below
    // dereference it. The link is set in both directions.
    auto first = std::dynamic_pointer_cast<TeleportLogicCell>(grid[a.x][a.y]);
    auto second = std::dynamic_pointer_cast<TeleportLogicCell>(grid[b.x][b.y]);
    first->SetLinkedTeleport(second);
    second->SetLinkedTeleport(first);
}

} // namespace Oozeway::Testing
