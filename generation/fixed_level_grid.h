#pragma once

#include "generation/level_generator.h"

namespace Oozeway::Logic::LevelGenerator {

/// A logic grid built elsewhere (read from a file, set up by a test) seen through the generator interface,
/// so that the path tree can simulate it. CreateField hands back the grid unchanged. Main thread only.
class FixedLevelGrid : public ILevelGenerator {
public:
    /// Every element of `grid` must hold a cell.
    explicit FixedLevelGrid(LogicGrid grid, SlimePath path = {});

    const std::array<Helpers::IntVector2, 4>& Directions() const override { return directions; }
    const SlimePath& Path() const override { return path; }
    const LogicGrid& CreateField() override { return grid; }
    /// Grid access for the path tree (see ILevelGenerator).
    bool CheckAndClampPosition(Helpers::IntVector2& position) const override;
    const std::shared_ptr<ILogicCell>& GetCell(Helpers::IntVector2 position) const override;
    Helpers::IntVector2 GetCellPosition(const ILogicCell* cell) const override;

    /// The grid itself, for fixtures that change it after construction.
    LogicGrid& Grid() { return grid; }

private:
    LogicGrid grid;
    SlimePath path;
    std::array<Helpers::IntVector2, 4> directions;
};

/// A grid of new Free cells.
LogicGrid MakeFreeGrid();

} // namespace Oozeway::Logic::LevelGenerator
