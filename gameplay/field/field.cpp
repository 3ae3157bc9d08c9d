/*
 * Builds a level's cells and converts between world and grid positions. World positions pass
 * through the grid transform into local space, where Truncated divides them by the cell size. Cell
 * look-ups clamp the result to the grid, while the methods that return a world centre do not.
 */
#include "gameplay/field/field.h"

#include <algorithm>

namespace Oozeway::Logic::GameField {

using Helpers::IntVector2;
using Platform::Vector2;
using Platform::Vector3;

Field::Field(int dimentionX, int dimentionY, Platform::Transform& gridTransform, Platform::Canvas* canvas)
    : gridTransform(&gridTransform), dimentionX(dimentionX), dimentionY(dimentionY), canvas(canvas) {
    // A negative width counts as none; cast directly to size_t it would become a huge number.
    cells.resize(static_cast<std::size_t>(std::max(dimentionX, 0)));
    for (int y = 0; y < dimentionY; ++y) {
        for (int x = 0; x < dimentionX; ++x) {
            // Each row adds one cell to every column, so the cell pushed in pass y ends up at
            // cells[x][y].
            cells[static_cast<std::size_t>(x)].push_back(std::make_unique<Cell>());
        }
    }
}

std::vector<ICell*> Field::Cells() const {
    std::vector<ICell*> all;
    all.reserve(static_cast<std::size_t>(dimentionX * dimentionY));
    for (int y = 0; y < dimentionY; ++y) {
        for (int x = 0; x < dimentionX; ++x) {
            // Cell (x, y) lands at index y * dimentionX + x; on a field 8 wide, (3, 2) is at 19.
            all.push_back(cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)].get());
        }
    }
    return all;
}

IntVector2 Field::Truncated(Vector2 worldPosition) const {
    Vector3 local = gridTransform->InverseTransformPoint({worldPosition.x, worldPosition.y, 0});
    // Truncation toward zero, not flooring: grid-local -30 is column 0, -100 is column -1.
    return {static_cast<int>(local.x / CELL_SIZE), static_cast<int>(local.y / CELL_SIZE)};
}

IntVector2 Field::GetCellPosition(Vector2 worldPosition) const {
    IntVector2 p = Truncated(worldPosition);
    return {std::clamp(p.x, 0, dimentionX - 1), std::clamp(p.y, 0, dimentionY - 1)};
}

ICell& Field::GetCell(Vector2 worldPosition) const {
    IntVector2 p = Truncated(worldPosition);
    return GetCell(p.x, p.y);
}

ICell& Field::GetCell(int x, int y) const {
    // Needs a field of at least 1 × 1: with a dimension of 0 the upper bound would be -1, below
    // the lower one, which std::clamp does not allow. On 8 columns, x = 9 becomes 7.
    x = std::clamp(x, 0, dimentionX - 1);
    y = std::clamp(y, 0, dimentionY - 1);
    return *cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}

Vector3 Field::GetAlignPosition(const Vector3& worldPosition) const {
    // Grid-local (170, 90) gives cell (2, 1), whose centre is (200, 120).
    IntVector2 p = Truncated(worldPosition.XY());
    return GetWorldPosition(p.x, p.y);
}

Vector3 Field::GetWorldPosition(int x, int y) const {
    return gridTransform->TransformPoint({CELL_SIZE * static_cast<float>(x) + CELL_SIZE / 2,
                                          CELL_SIZE * static_cast<float>(y) + CELL_SIZE / 2, 0});
}

} // namespace Oozeway::Logic::GameField
