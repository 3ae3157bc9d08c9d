#pragma once

#include "generation/logic_grid.h"
#include "rules/int_vector2.h"

#include <array>

namespace Oozeway::Logic::LevelGenerator {

/// A generator of logic grids. The path tree reads the grid only through this interface. Main thread only;
/// a generator is built for one level and CreateField is called once.
class ILevelGenerator {
public:
    virtual ~ILevelGenerator() = default;

    /// The four move directions: (1, 0), (0, −1), (−1, 0), (0, 1).
    virtual const std::array<Helpers::IntVector2, 4>& Directions() const = 0;
    /// The path being worked on (after CreateField: the last slime's path).
    virtual const SlimePath& Path() const = 0;
    /// Builds a new level; the returned grid is the generator's own and stays valid while it lives.
    virtual const LogicGrid& CreateField() = 0;
    /// Clamps `position` into the grid; true when nothing had to be clamped.
    virtual bool CheckAndClampPosition(Helpers::IntVector2& position) const = 0;
    /// The cell at the clamped position (outside positions give the nearest border cell).
    virtual const std::shared_ptr<ILogicCell>& GetCell(Helpers::IntVector2 position) const = 0;
    /// Where that very cell object stands, searching x-major; (−1, −1) when it is not in the grid.
    virtual Helpers::IntVector2 GetCellPosition(const ILogicCell* cell) const = 0;
};

} // namespace Oozeway::Logic::LevelGenerator
