/*
 * Grows a tree of slide moves from a start square and answers questions by walking its nodes.
 * CreateLevel works layer by layer: it asks GetExtremelyCellPosition where a push from a leaf
 * would end and hangs a node there if the slime moves at all. Path and depth queries read only
 * nodes already built, so after a grid change they keep describing the old grid until UpdateTree
 * regrows the tree. Parent links turn any node back into a path.
 */
#include "generation/short_path_manager.h"

#include <algorithm>

namespace Oozeway::Logic::LevelGenerator {

using Helpers::IntVector2;

ShortPathManager::ShortPathManager(const ILevelGenerator& levelGenerator, IntVector2 startPos)
    : levelGenerator(levelGenerator), rootNode(std::make_unique<Node>(startPos)) {}

void ShortPathManager::CreateLevel(std::int32_t level) {
    auto leafs = rootNode->GetLeafs();
    int greatestDepth = 0;
    for (Node* leaf : leafs) {
        greatestDepth = std::max(greatestDepth, leaf->GetDepth());
    }
    if (level - greatestDepth < 1) {
        return;
    }
    // Missing layers are filled recursively, shallowest first: level 3 on a lone root runs level
    // 1, then 2, then 3. The leaf list must be fetched again afterwards, because the old one holds
    // nodes that have since gained children.
    if (level - greatestDepth > 1) {
        CreateLevel(level - 1);
        leafs = rootNode->GetLeafs();
    }
    for (Node* leaf : leafs) {
        const IntVector2 from = leaf->Position();
        auto tryDirection = [&](IntVector2 direction) {
            IntVector2 to = GetExtremelyCellPosition(from, direction);
            if (to != from) {
                leaf->Add(std::make_unique<Node>(to));
            }
        };
        if (leaf->ParentNode() == nullptr) {
            for (IntVector2 direction : levelGenerator.Directions()) {
                tryDirection(direction);
            }
        } else {
            // The slime has just slid along this axis, so only the sideways directions are tried;
            // the root, having no incoming move, tries every direction.
            for (IntVector2 direction : RemoveDirections(leaf->ParentNode()->Position(), from)) {
                tryDirection(direction);
            }
        }
    }
    curLevel = level;
}

std::int32_t ShortPathManager::GetMinNodeDepth(IntVector2 position) {
    std::int32_t best = UNREACHED;
    for (Node* node : rootNode->GetNodes(position)) {
        best = std::min(best, static_cast<std::int32_t>(node->GetDepth()));
    }
    return best;
}

std::vector<std::vector<IntVector2>> ShortPathManager::GetPathsToPoint(IntVector2 point) {
    return GetNodeBranches(rootNode->GetNodes(point));
}

std::vector<std::vector<IntVector2>> ShortPathManager::GetPaths() {
    return GetNodeBranches(rootNode->GetLeafs());
}

void ShortPathManager::UpdateTree() {
    // The children must go first, otherwise CreateLevel would find the tree deep enough and return
    // at once. curLevel survives the removal and is passed by value, so the recursion may
    // overwrite it.
    rootNode->RemoveChilds();
    CreateLevel(curLevel);
}

bool ShortPathManager::DoShortPathToPoint(IntVector2) const {
    return true;
}

std::size_t ShortPathManager::NodeCount() const {
    std::size_t count = 0;
    std::vector<const Node*> pending{rootNode.get()};
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        ++count;
        for (const auto& child : node->ChildNodes()) {
            pending.push_back(child.get());
        }
    }
    return count;
}

IntVector2 ShortPathManager::GetExtremelyCellPosition(IntVector2 position, IntVector2 direction) const {
    IntVector2 rest = position;
    IntVector2 next = position + direction;
    while (true) {
        const bool inside = levelGenerator.CheckAndClampPosition(next);
        const ILogicCell& cell = *levelGenerator.GetCell(next);
        const CellType type = cell.CellType();
        if (inside && type == CellType::Teleport) {
            const auto* teleport = dynamic_cast<const TeleportLogicCell*>(&cell);
            if (teleport != nullptr && teleport->HasLinkedTeleport()) {
                const IntVector2 partner = levelGenerator.GetCellPosition(teleport->LinkedTeleport().get());
                const IntVector2 out = GetExtremelyCellPosition(partner, direction);
                // Getting the partner square back means the slime cannot leave it, either because
                // it is blocked or because the slide would hit a trap. Control then falls through
                // to the non-Free check, which returns the square before the teleport.
                if (out != partner) {
                    return out;
                }
                // The partner side is blocked: the teleport stops the slime like a wall.
            }
        }
        // A trap cancels the whole move: pushed right from (2,3) with a trap at (5,3), the result
        // is (2,3), not (4,3).
        if (type == CellType::Trap) {
            return position;
        }
        if (type == CellType::Exit && cell.Direction() == -direction) {
            return next;
        }
        if (!inside || type != CellType::Free) {
            return rest;
        }
        rest = next;
        next = next + direction;
    }
}

std::vector<std::vector<IntVector2>> ShortPathManager::GetNodeBranches(const std::vector<Node*>& nodes) {
    std::vector<std::vector<IntVector2>> branches;
    branches.reserve(nodes.size());
    for (const Node* node : nodes) {
        std::vector<IntVector2> branch;
        for (const Node* step = node; step != nullptr; step = step->ParentNode()) {
            branch.push_back(step->Position());
        }
        std::reverse(branch.begin(), branch.end());
        branches.push_back(std::move(branch));
    }
    return branches;
}

std::vector<IntVector2> ShortPathManager::RemoveDirections(IntVector2 firstPos, IntVector2 secondPos) const {
    // Both ends of the axis are dropped: from (1,4) to (5,4), forward is (1,0) and back is (-1,0),
    // which leaves the two vertical directions.
    const IntVector2 forward = (secondPos - firstPos).Normalize();
    const IntVector2 back = (firstPos - secondPos).Normalize();
    std::vector<IntVector2> result;
    for (IntVector2 direction : levelGenerator.Directions()) {
        if (direction != forward && direction != back) {
            result.push_back(direction);
        }
    }
    return result;
}

} // namespace Oozeway::Logic::LevelGenerator
