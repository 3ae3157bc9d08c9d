#pragma once

#include "generation/base_level_generator.h"
#include "generation/logic_grid.h"

#include <set>
#include <tuple>
#include <vector>

namespace Oozeway::Testing {

/// Opens a generator's protected helpers to tests and notes the obstacles standing after each path was laid,
/// so that tests can tell the obstacles behind stops from the ones scattered afterwards.
template <class Generator>
class GeneratorProbe : public Generator {
public:
    using Generator::CheckIntersectWithPath;
    using Generator::ClearField;
    using Generator::CreateRandomElements;
    using Generator::Generator;
    using Generator::GetExtremelyCellPosition;
    using Generator::GetRandomFreeCellPosition;
    using Generator::GetRandomOrderPositionsInRange;
    using Generator::path;
    using Generator::RemoveDirections;
    using Generator::SetCellOnPosition;

    /// Obstacles on the grid right after the last CreatePath returned.
    std::vector<Helpers::IntVector2> obstaclesAfterPaths;

protected:
    void CreatePath() override {
        Generator::CreatePath();
        obstaclesAfterPaths.clear();
        for (int x = 0; x < Logic::LevelGenerator::DIMENTION_X; ++x) {
            for (int y = 0; y < Logic::LevelGenerator::DIMENTION_Y; ++y) {
                if (this->field[x][y]->CellType() == Logic::LevelGenerator::CellType::Obstacle) {
                    obstaclesAfterPaths.emplace_back(x, y);
                }
            }
        }
    }
};

/// The squares a path's slides really pass over or stop on: the start and every square between two
/// consecutive positions on one row or column (a teleport jump between unaligned squares covers nothing).
/// Written apart from the generators' own box test on purpose.
inline std::set<std::pair<int, int>> SlideSquares(const Logic::LevelGenerator::SlimePath& path) {
    std::set<std::pair<int, int>> squares;
    if (path.empty()) {
        return squares;
    }
    squares.insert({path.front().x, path.front().y});
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const auto a = path[i];
        const auto b = path[i + 1];
        if (a.x != b.x && a.y != b.y) {
            continue;
        }
        const int dx = (b.x > a.x) - (b.x < a.x);
        const int dy = (b.y > a.y) - (b.y < a.y);
        for (auto p = a;; p = {p.x + dx, p.y + dy}) {
            squares.insert({p.x, p.y});
            if (p == b) {
                break;
            }
        }
    }
    return squares;
}

} // namespace Oozeway::Testing
