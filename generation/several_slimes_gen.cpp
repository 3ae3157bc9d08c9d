/*
 * Lays one path per slime on a single shared grid, then colours the paths and scatters traps and
 * obstacles. LayPaths adds each path to the list and makes it current before the inherited
 * building steps run, since those work on the current path. FinishField needs every path in place,
 * because the overridden intersection test searches the whole list.
 */
#include "generation/several_slimes_gen.h"

#include "platform/core/log.h"

#include <string>

namespace Oozeway::Logic::LevelGenerator {

using Helpers::IntVector2;

bool IsOnAnyPath(const PathList& paths, IntVector2 position) {
    for (const auto& slimePath : paths) {
        if (BaseLevelGenerator::IsOnPath(*slimePath, position)) {
            return true;
        }
    }
    return false;
}

// The integer division drops the remainder: 10 steps for 3 slimes give 3 moves each. A count of
// zero or less gives 0 steps instead of a division by zero.
template <class SinglePathGenerator>
SeveralSlimesGen<SinglePathGenerator>::SeveralSlimesGen(Platform::RandomSource& random,
                                                        std::int32_t slimesCount, std::int32_t steps,
                                                        std::int32_t trapsCount,
                                                        std::int32_t randomObstaclesCount)
    : SinglePathGenerator(random, slimesCount > 0 ? steps / slimesCount : 0, trapsCount,
                          randomObstaclesCount),
      slimesCount(slimesCount) {}

template <class SinglePathGenerator>
std::vector<const SlimePath*> SeveralSlimesGen<SinglePathGenerator>::SlimePaths() const {
    std::vector<const SlimePath*> result;
    for (const auto& slimePath : paths) {
        result.push_back(slimePath.get());
    }
    return result;
}

template <class SinglePathGenerator>
const LogicGrid& SeveralSlimesGen<SinglePathGenerator>::CreateField() {
    this->fieldAttempts = 1;
    LayPaths();
    FinishField();
    return this->field;
}

template <class SinglePathGenerator>
bool SeveralSlimesGen<SinglePathGenerator>::CheckIntersectWithPath(IntVector2 position) {
    return IsOnAnyPath(paths, position);
}

template <class SinglePathGenerator>
void SeveralSlimesGen<SinglePathGenerator>::LayPaths() {
    for (std::int32_t i = 0; i < slimesCount; ++i) {
        // Listed before it is built and shared with the current path, so the intersection test
        // sees its squares as they are added.
        paths.push_back(std::make_shared<SlimePath>());
        this->path = paths.back();
        this->createPathAttempts = 0;
        LaySlimePath(i);
        this->SetStartExitCells();
        this->SetExitCellDirection();
        // The reset after the first path keeps later ones from creating a pair; the plain
        // generator compiles without it.
        if constexpr (CREATES_TELEPORTS) {
            this->tStep = -1;
        }
    }
}

template <class SinglePathGenerator>
void SeveralSlimesGen<SinglePathGenerator>::LaySlimePath(std::int32_t) {
    this->CreatePath();
    // The teleport kind reports each path's attempts; the plain kind keeps its log quiet.
    if constexpr (CREATES_TELEPORTS) {
        Platform::Log::Info("Create path attempts: " + std::to_string(this->createPathAttempts));
    }
}

template <class SinglePathGenerator>
void SeveralSlimesGen<SinglePathGenerator>::FinishField() {
    // Colours follow list order, so shuffling first separates a slime's colour from its turn in
    // the laying.
    this->ShuffleList(paths, this->random);
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(paths.size()); ++c) {
        this->path = paths[static_cast<std::size_t>(c)];
        this->SetPathColor(static_cast<Slimes::SlimeColor>(c));
    }
    this->CreateRandomElements(CellType::Trap, this->trapsCount);
    this->CreateRandomElements(CellType::Obstacle, this->randomObstaclesCount);
}

// The template bodies are visible only here, so another base generator needs its own line.
template class SeveralSlimesGen<BaseLevelGenerator>;
template class SeveralSlimesGen<TeleportLevelGenerator>;

} // namespace Oozeway::Logic::LevelGenerator
