#pragma once

#include "generation/level_generator.h"
#include "generation/node.h"
#include "rules/int_vector2.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace Oozeway::Logic::LevelGenerator {

/// The path tree: every sequence of slide moves from one start up to a number of moves, simulated on a
/// generator's live grid, to tell in how few moves the slime reaches a square. Squares are not
/// deduplicated, so the tree grows exponentially with the number of moves (about 4·2^moves nodes).
/// Main thread only. Holds a reference to its generator, which must outlive it; expand it only after the
/// grid is complete, since it reads the grid while it grows.
class ShortPathManager {
public:
    /// Returned by GetMinNodeDepth when no node stands on the square.
    static constexpr std::int32_t UNREACHED = std::numeric_limits<std::int32_t>::max();

    /// A lone root at `startPos`. The grid is read only while the tree grows.
    ShortPathManager(const ILevelGenerator& levelGenerator, Helpers::IntVector2 startPos);

    /// Expands the tree so that it holds every move sequence of up to `level` moves. A level no deeper than
    /// the tree already is changes nothing.
    void CreateLevel(std::int32_t level);
    /// Fewest moves after which the slime rests on `position`; UNREACHED when no node stands there.
    std::int32_t GetMinNodeDepth(Helpers::IntVector2 position);
    /// For every node on `point` (pre-order): the positions from the root down to it.
    std::vector<std::vector<Helpers::IntVector2>> GetPathsToPoint(Helpers::IntVector2 point);
    /// The same for every leaf.
    std::vector<std::vector<Helpers::IntVector2>> GetPaths();
    /// Rebuilds the tree to the depth it was last expanded to, for use after the grid changed.
    void UpdateTree();
    /// Always true; kept for callers that ask.
    bool DoShortPathToPoint(Helpers::IntVector2 position) const;

    /// The root, at the start position.
    const Node& RootNode() const { return *rootNode; }
    /// The depth the tree was last expanded to; 0 at creation.
    std::int32_t CurLevel() const { return curLevel; }
    /// Number of nodes, the root included (for measurements).
    std::size_t NodeCount() const;

    /// Where a slime at `position` pushed in `direction` comes to rest on the grid: the position itself when
    /// the move goes nowhere or would run into a trap. Follows teleports; an exit takes the slime only from
    /// its open side.
    Helpers::IntVector2 GetExtremelyCellPosition(Helpers::IntVector2 position,
                                                 Helpers::IntVector2 direction) const;

private:
    static std::vector<std::vector<Helpers::IntVector2>> GetNodeBranches(const std::vector<Node*>& nodes);
    std::vector<Helpers::IntVector2> RemoveDirections(Helpers::IntVector2 firstPos,
                                                      Helpers::IntVector2 secondPos) const;

    const ILevelGenerator& levelGenerator;
    std::unique_ptr<Node> rootNode;
    std::int32_t curLevel = 0;
};

} // namespace Oozeway::Logic::LevelGenerator
