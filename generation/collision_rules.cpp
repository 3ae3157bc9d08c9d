/*
 * Answers two questions about slides among several slimes' paths: whether another slime rests on a
 * square, and which squares a slide may stop on. The second takes the first as a callback, so the
 * caller decides which paths and teleports count.
 */
#include "generation/collision_rules.h"

#include <algorithm>
#include <cstdlib>

namespace Oozeway::Logic::LevelGenerator::CollisionRules {

using Helpers::IntVector2;

bool IsRestingSquareOfOtherSlime(const PathList& paths, const SlimePath* current, IntVector2 position,
                                 const LogicGrid* skipTeleportsOn) {
    if (skipTeleportsOn != nullptr && position.x >= 0 && position.x < DIMENTION_X && position.y >= 0 &&
        position.y < DIMENTION_Y &&
        (*skipTeleportsOn)[position.x][position.y]->CellType() == CellType::Teleport) {
        return false;
    }
    for (const auto& other : paths) {
        if (other.get() == current || other->empty()) {
            continue;
        }
        // The search ends before the last position: for a path (1,1) (1,5) (4,5) the first two
        // squares match and (4,5) does not.
        if (std::find(other->begin(), other->end() - 1, position) != other->end() - 1) {
            return true;
        }
    }
    return false;
}

std::vector<IntVector2> StopsOnSlide(IntVector2 first, IntVector2 second,
                                     const std::function<bool(IntVector2)>& isRestingSquare) {
    const IntVector2 step = (second - first).Normalize();
    const int count = std::max(std::abs(second.x - first.x), std::abs(second.y - first.y));
    std::vector<IntVector2> squares;
    for (int k = 1; k <= count; ++k) {
        const IntVector2 square = first + step * k;
        if (isRestingSquare(square)) {
            // When the very first square is occupied this is `first` itself, a stop that moves
            // nowhere.
            return {square - step};
        }
        squares.push_back(square);
    }
    BaseLevelGenerator::ShuffleList(squares);
    return squares;
}

} // namespace Oozeway::Logic::LevelGenerator::CollisionRules
