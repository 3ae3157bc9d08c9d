/*
 * Lays whole fields of several slimes' paths again and again until a path stops against another
 * slime's resting square, then finishes the field it kept. CreateField runs the retry loop, and
 * the path building of the base generator calls back into the overrides here: one narrows the
 * stops of a slide, another takes or refuses a stop and notes a collision. Collisions gather per
 * path attempt in pathCollisions and join collisions only with the path's last move, so an
 * abandoned attempt adds nothing to the field's total.
 */
#include "generation/collision_level_gen.h"

#include "platform/core/log.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fmt/format.h>
#include <string>

namespace Oozeway::Logic::LevelGenerator {

using Helpers::IntVector2;

template <class SeveralSlimesGenerator>
CollisionLevelGen<SeveralSlimesGenerator>::CollisionLevelGen(Platform::RandomSource& random,
                                                             std::int32_t slimesCount, std::int32_t steps,
                                                             std::int32_t trapsCount,
                                                             std::int32_t randomObstaclesCount)
    : SeveralSlimesGenerator(random, slimesCount, steps, trapsCount, randomObstaclesCount) {}

template <class SeveralSlimesGenerator>
const LogicGrid& CollisionLevelGen<SeveralSlimesGenerator>::CreateField() {
    const auto started = std::chrono::steady_clock::now();
    CreateRecursivelyField();
    const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
    Platform::Log::Info("Create field attempts: " + std::to_string(createFieldAttempts));
    Platform::Log::Info(fmt::format("Create field time: {0}", seconds));
    // Runs once, after the loop, on the last field laid, even when that field was kept without a
    // collision.
    this->FinishField();
    return this->field;
}

template <class SeveralSlimesGenerator>
void CollisionLevelGen<SeveralSlimesGenerator>::CreateRecursivelyField() {
    // With teleports, the first slime's path creates a pair in every field attempt.
    [[maybe_unused]] std::int32_t firstPathTStep = 0;
    // Only a base that creates teleports has its tStep read and restored; for the other base these
    // branches are dropped at compile time, so it needs no such member.
    if constexpr (SeveralSlimesGenerator::CREATES_TELEPORTS) {
        firstPathTStep = this->tStep;
    }
    this->fieldAttempts = 0;
    while (true) {
        ++this->fieldAttempts;
        this->ClearField();
        this->paths.clear();
        this->LayPaths();
        if (collisions >= minCollisions) {
            return;
        }
        // The count adds up over all paths of one field, so a retry has to start from 0 again.
        // This also means that a field kept after the budget is spent reports 0 collisions.
        collisions = 0;
        if constexpr (SeveralSlimesGenerator::CREATES_TELEPORTS) {
            this->tStep = firstPathTStep;
        }
        // Tested before the increment: the first 50 failures raise the counter to 50, and the 51st
        // failed field ends the loop.
        if (createFieldAttempts >= MAX_CREATE_FIELD_ATTEMPTS) {
            Platform::Log::Error("The field has not created");
            return;
        }
        ++createFieldAttempts;
    }
}

template <class SeveralSlimesGenerator>
void CollisionLevelGen<SeveralSlimesGenerator>::LaySlimePath(std::int32_t index) {
    Platform::Log::Info("PATH INDEX: " + std::to_string(index));
    this->CreatePath();
    Platform::Log::Info("Create path attempts: " + std::to_string(this->createPathAttempts));
    Platform::Log::Info("Collisions: " + std::to_string(collisions));
}

template <class SeveralSlimesGenerator>
void CollisionLevelGen<SeveralSlimesGenerator>::BeginPathAttempt() {
    SeveralSlimesGenerator::BeginPathAttempt();
    // A path attempt dropped halfway may already have met another slime, and those meetings must
    // not leak into the next attempt.
    pathCollisions = 0;
}

template <class SeveralSlimesGenerator>
bool CollisionLevelGen<SeveralSlimesGenerator>::TakeStop(const BaseLevelGenerator::MoveTry& attempt,
                                                         IntVector2 stop) {
    const IntVector2 next = stop + attempt.direction;
    const bool nextIsResting = IsPathsContainPos(next);
    // When the very first square of the slide is another slime's resting square, the only candidate is the
    // square the slime stands on; on the first move a lone start does not count as a path yet, so without
    // this check that non-move would be recorded as a move.
    if (stop == attempt.current || this->CheckIntersectWithPath(stop) ||
        (this->CheckIntersectWithPath(next) && !nextIsResting)) {
        return false;
    }
    const std::int32_t lastMove = this->steps - 1;
    // The other slime does the blocking where it rests, so only a stop without one needs an
    // obstacle behind it.
    if (nextIsResting) {
        // With 4 moves per path lastMove is 3, so only moves 1 and 2 count. A meeting on move 0 or
        // 3 is still a valid stop but leaves the count alone.
        if (attempt.move != 0 && attempt.move != lastMove) {
            ++pathCollisions;
            Platform::Log::Info(fmt::format("collision: {0}, {1}", stop.x, stop.y));
        }
    } else {
        this->PlaceObstacleBehind(next, attempt.move);
    }
    if (attempt.move == lastMove) {
        collisions += pathCollisions;
    }
    return true;
}

// Walks the slide square by square and cuts it at the first resting slime. From (2,3) to (6,3)
// with a slime resting on (5,3), the walk passes (3,3) and (4,3) and returns only (4,3). Equal
// ends give a count of 0 and an empty list.
template <class SeveralSlimesGenerator>
std::vector<IntVector2>
CollisionLevelGen<SeveralSlimesGenerator>::GetRandomOrderPositionsInRange(IntVector2 first,
                                                                          IntVector2 second) {
    const IntVector2 step = (second - first).Normalize();
    const int count = std::max(std::abs(second.x - first.x), std::abs(second.y - first.y));
    std::vector<IntVector2> squares;
    for (int k = 1; k <= count; ++k) {
        const IntVector2 square = first + step * k;
        if (IsPathsContainPos(square)) {
            // The slime can only stop right in front of the other slime.
            return {square - step};
        }
        squares.push_back(square);
    }
    this->ShuffleList(squares, this->random);
    return squares;
}

template <class SeveralSlimesGenerator>
IntVector2 CollisionLevelGen<SeveralSlimesGenerator>::GetRandomFreeCellPosition() {
    return this->RandomFreeCellWhere(
        [this](IntVector2 square) { return !this->CheckIntersectWithPath(square); });
}

template <class SeveralSlimesGenerator>
bool CollisionLevelGen<SeveralSlimesGenerator>::IsPathsContainPos(IntVector2 pos) const {
    // The caller passes the square beyond a stop, which can lie off the grid: a stop on (7,4)
    // moving by (1,0) asks about (8,4). The bounds test must therefore come before the cell is
    // read.
    if (this->IsInside(pos) && this->field[pos.x][pos.y]->CellType() == CellType::Teleport) {
        return false;
    }
    for (const auto& other : this->paths) {
        // An empty path has no last position, so it must be skipped before end() - 1 is formed
        // below.
        if (other == this->path || other->empty()) {
            continue;
        }
        if (std::find(other->begin(), other->end() - 1, pos) != other->end() - 1) {
            return true;
        }
    }
    return false;
}

// The member definitions live in this source file and the header declares both instantiations
// extern, so a further base needs a line here as well as there.
template class CollisionLevelGen<SeveralSlimesLevelGenerator>;
template class CollisionLevelGen<SeveralSlimesTeleportLevelGen>;

} // namespace Oozeway::Logic::LevelGenerator
