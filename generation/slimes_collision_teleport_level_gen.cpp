/*
 * Builds a field of several slime paths and retries until the paths contain enough collisions,
 * meaning slides stopped by another slime's resting square instead of an obstacle. CreateField
 * drives CreateRecursivelyField, which calls CreatePath once per slime and then decides whether to
 * keep the field. CreatePath works on the shared path, field and teleportsPositions, and adds to
 * collisions only when a path is finished. Only the first slime of a field may create a teleport
 * pair, though later ones can slide through it. Colours, traps and obstacles come after the field
 * is settled.
 */
#include "generation/slimes_collision_teleport_level_gen.h"

#include "generation/collision_rules.h"
#include "platform/core/log.h"

#include <chrono>
#include <fmt/format.h>
#include <string>

namespace Oozeway::Logic::LevelGenerator {

using Helpers::IntVector2;

SlimesCollisionTeleportLevelGen::SlimesCollisionTeleportLevelGen(std::int32_t slimesCount, std::int32_t steps,
                                                                 std::int32_t trapsCount,
                                                                 std::int32_t randomObstaclesCount)
    : SeveralSlimesTeleportLevelGen(slimesCount, steps, trapsCount, randomObstaclesCount), minCollisions(1) {}

const LogicGrid& SlimesCollisionTeleportLevelGen::CreateField() {
    const auto started = std::chrono::steady_clock::now();
    CreateRecursivelyField();
    const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
    Platform::Log::Info("Create field attempts: " + std::to_string(createFieldAttempts));
    Platform::Log::Info(fmt::format("Create field time: {0}", seconds));
    ShuffleList(paths);
    ColourPaths();
    // Random elements are added only once the retry loop is over, so rejected fields never carry
    // them and they cannot get in the way of path building.
    CreateRandomElements(CellType::Trap, trapsCount);
    CreateRandomElements(CellType::Obstacle, randomObstaclesCount);
    return field;
}

void SlimesCollisionTeleportLevelGen::CreateRecursivelyField() {
    fieldAttempts = 0;
    const std::int32_t firstPathTStep = tStep;
    while (true) {
        ++fieldAttempts;
        ClearField();
        paths.clear();
        for (std::int32_t i = 0; i < slimesCount; ++i) {
            paths.push_back(std::make_shared<SlimePath>());
            // path shares ownership with the last entry of paths, so everything CreatePath writes
            // through it appears in paths as well.
            path = paths.back();
            createPathAttempts = 0;
            Platform::Log::Info("PATH INDEX: " + std::to_string(i));
            CreatePath();
            Platform::Log::Info("Create path attempts: " + std::to_string(createPathAttempts));
            Platform::Log::Info("Collisions: " + std::to_string(collisions));
            SetStartExitCells();
            SetExitCellDirection();
            // With tStep at -1 no move index can match, so the remaining slimes create no pair of
            // their own.
            tStep = -1;
        }
        if (collisions >= minCollisions) {
            return;
        }
        // A rejected field must not leave its count behind, and tStep has to return to its first
        // value or the next field would get no teleport pair. When the budget is spent, the last
        // field is kept with collisions at 0.
        collisions = 0;
        tStep = firstPathTStep;
        if (createFieldAttempts >= MAX_CREATE_FIELD_ATTEMPTS) {
            Platform::Log::Error("The field has not created");
            return;
        }
        ++createFieldAttempts;
    }
}

void SlimesCollisionTeleportLevelGen::CreatePath() {
    pathGivenUp = false;
    while (true) {
        path->clear();
        // Clearing the list here also forgets the pair of an earlier slime, so a failed attempt of
        // this slime frees only its own teleports and leaves the finished path intact.
        teleportsPositions.clear();
        const IntVector2 start = GetRandomFreeCellPosition();
        path->push_back(start);
        std::vector<IntVector2> placedObstacles;
        std::int32_t pathCollisions = 0;
        if (steps <= 0) {
            return;
        }
        bool completed = true;
        for (std::int32_t move = 0; move < steps && completed; ++move) {
            const IntVector2 current = path->back();
            auto candidates = MoveCandidates();
            bool stopped = false;
            while (!stopped && !candidates.empty()) {
                const IntVector2 direction = TakeRandom(candidates);
                const IntVector2 far = GetExtremelyCellPosition(current, direction);
                if (far == current) {
                    continue;
                }
                std::vector<IntVector2> range;
                bool passed = false;
                PassedTeleport through;
                if (FindPassedTeleport(far, direction, through)) {
                    // If the partner side is blocked at once, range stays empty and this direction
                    // offers no stop. Otherwise the pair goes into the path before the stop, and
                    // passed records that it must be taken back if no stop is found.
                    if (through.far != through.partner) {
                        path->push_back(through.entered);
                        path->push_back(through.partner);
                        range = GetRandomOrderPositionsInRange(through.partner, through.far);
                        passed = true;
                    }
                } else {
                    range = GetRandomOrderPositionsInRange(current, far);
                }
                // CreateTeleport replaces range with the squares beyond the new partner, so the
                // loop below picks its stop on the far side of the pair.
                if (move == tStep && !CreateTeleport(current, direction, range)) {
                    continue;
                }
                for (IntVector2 stop : range) {
                    const IntVector2 next = stop + direction;
                    const bool nextIsResting = IsPathsContainPos(next);
                    // When the very first square of the slide is another slime's resting square, the only
                    // candidate is the square the slime stands on; on the first move a lone start does not
                    // count as a path yet, so without this check that non-move would be recorded as a move.
                    if (stop == current || CheckIntersectWithPath(stop) ||
                        (CheckIntersectWithPath(next) && !nextIsResting)) {
                        continue;
                    }
                    if (nextIsResting) {
                        // Collisions on the first and last move are allowed but not counted: with
                        // 5 steps, only moves 1 to 3 add to pathCollisions.
                        if (move != 0 && move != steps - 1) {
                            ++pathCollisions;
                            Platform::Log::Info(fmt::format("collision: {0}, {1}", stop.x, stop.y));
                        }
                    } else {
                        PlaceObstacleBehind(next, move, placedObstacles);
                    }
                    path->push_back(stop);
                    // The count is handed over only on the last move, so a path abandoned halfway
                    // adds nothing to the field's total.
                    if (move == steps - 1) {
                        collisions += pathCollisions;
                    }
                    stopped = true;
                    break;
                }
                if (!stopped) {
                    // The undo runs in reverse order of writing. A passed pair is pushed first and
                    // a created pair after it, so the created one is on top and must be popped
                    // first; swapping the calls would free the wrong squares.
                    if (move == tStep) {
                        RemoveTeleportsFromPathAndField();
                    }
                    if (passed) {
                        RemoveTeleportsFromPath();
                    }
                }
            }
            completed = stopped;
        }
        if (completed) {
            return;
        }
        // The check comes before the increment, so a count starting at 0 allows
        // MAX_CREATE_PATH_ATTEMPTS + 1 tries. Giving up keeps the partial path and its obstacles,
        // and pathGivenUp is what marks it; cells are cleared only ahead of another try.
        if (createPathAttempts >= MAX_CREATE_PATH_ATTEMPTS) {
            Platform::Log::Warning("The path has not created");
            pathGivenUp = true;
            return;
        }
        ++createPathAttempts;
        ClearCells(placedObstacles);
        ClearCells(teleportsPositions);
    }
}

std::vector<IntVector2> SlimesCollisionTeleportLevelGen::GetRandomOrderPositionsInRange(IntVector2 first,
                                                                                        IntVector2 second) {
    return CollisionRules::StopsOnSlide(first, second,
                                        [this](IntVector2 square) { return IsPathsContainPos(square); });
}

IntVector2 SlimesCollisionTeleportLevelGen::GetRandomFreeCellPosition() {
    // Squares on a path are refused as well as occupied ones, which keeps a new start off the
    // routes of earlier slimes.
    return RandomFreeCellWhere([this](IntVector2 square) { return !CheckIntersectWithPath(square); });
}

bool SlimesCollisionTeleportLevelGen::IsPathsContainPos(IntVector2 pos) const {
    return CollisionRules::IsRestingSquareOfOtherSlime(paths, path.get(), pos, &field);
}

} // namespace Oozeway::Logic::LevelGenerator
