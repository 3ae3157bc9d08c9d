/*
 * Generates a puzzle level by laying a random path of sliding moves on a logic grid and keeping
 * the field only if its exit cannot be reached in fewer moves. CreateField drives the work:
 * CreatePath lays the stops and the obstacles that cause them, the path's ends become start and
 * exit, traps and obstacles fill squares off the path, and the path tree then measures the result.
 * The steps share field and path, where path holds only the stops, not the squares crossed between
 * them. Reordering random draws changes the level a given random sequence produces.
 */
#include "generation/base_level_generator.h"

#include <algorithm>
#include <string>

namespace Oozeway::Logic::LevelGenerator {

using Helpers::IntVector2;

BaseLevelGenerator::BaseLevelGenerator(Platform::RandomSource& random, std::int32_t steps,
                                       std::int32_t trapsCount, std::int32_t randomObstaclesCount)
    : random(random), steps(steps), trapsCount(trapsCount),
      randomObstaclesCount(randomObstaclesCount), directions{IntVector2(1, 0), IntVector2(0, -1),
                                                             IntVector2(-1, 0), IntVector2(0, 1)},
      path(std::make_shared<SlimePath>()) {
    // Other methods dereference the cells without a null check, so every square needs one from the
    // start.
    ClearField();
}

// Repeats until a field is confirmed or too many paths in a row were given up. In the second case
// accepted stays false and the field handed back is unconfirmed. The result refers to the
// generator's own grid, which a later call changes.
const LogicGrid& BaseLevelGenerator::CreateField() {
    fieldAttempts = 0;
    accepted = false;
    std::int32_t givenUpInARow = 0;
    while (true) {
        ++fieldAttempts;
        CreatePath();
        // Only this class consults a path tree, so only it plants one, at the start of the path laid.
        shortPathManager = std::make_unique<LevelGenerator::ShortPathManager>(*this, path->front());
        Platform::Log::Info("Create path attempts: " + std::to_string(createPathAttempts));
        SetStartExitCells();
        SetExitCellDirection();
        // Traps are placed first, so obstacles choose among the squares the traps left free.
        CreateRandomElements(CellType::Trap, trapsCount);
        CreateRandomElements(CellType::Obstacle, randomObstaclesCount);
        if (pathGivenUp) {
            // An incomplete path is no solution of `steps` moves, so there is nothing for the path tree to
            // confirm (and for a step count the grid cannot hold, the tree would only grow exponentially).
            // The path warning is already in the log; after enough of these the last field is handed back
            // rather than looping forever.
            if (++givenUpInARow >= MAX_GIVEN_UP_FIELD_ATTEMPTS) {
                break;
            }
        } else {
            // Only consecutive failures count towards the limit; one complete path starts the
            // count anew.
            givenUpInARow = 0;
            shortPathManager->CreateLevel(steps);
            // The laid path takes `steps` moves, so a smaller depth means a shortcut. With steps =
            // 5, an exit found at depth 4 rejects the field, and one at depth 5 is accepted.
            if (shortPathManager->GetMinNodeDepth(path->back()) >= steps) {
                accepted = true;
                break;
            }
        }
        ClearField();
    }
    // The upper bound is excluded, so the colour values are 0 to 3. Waiting until the field is
    // final means that rejected fields draw no colour.
    SetPathColor(static_cast<Slimes::SlimeColor>(random.Range(0, 4)));
    return field;
}

// Moves the position to the nearest square of the grid and tells whether it was inside already:
// (-1, 0) becomes (0, 0) and returns false.
bool BaseLevelGenerator::CheckAndClampPosition(IntVector2& position) const {
    const IntVector2 clamped(std::clamp(position.x, 0, DIMENTION_X - 1),
                             std::clamp(position.y, 0, DIMENTION_Y - 1));
    const bool inside = clamped == position;
    position = clamped;
    return inside;
}

// A position outside the grid yields the nearest border cell rather than an error, so code that
// must leave the border alone has to check IsInside first.
const std::shared_ptr<ILogicCell>& BaseLevelGenerator::GetCell(IntVector2 position) const {
    CheckAndClampPosition(position);
    return field[position.x][position.y];
}

// Compares by identity, not by content. Clearing and colouring replace cell objects, so a pointer
// taken earlier may give (-1, -1), as null does.
IntVector2 BaseLevelGenerator::GetCellPosition(const ILogicCell* cell) const {
    for (int x = 0; x < DIMENTION_X; ++x) {
        for (int y = 0; y < DIMENTION_Y; ++y) {
            if (cell != nullptr && field[x][y].get() == cell) {
                return {x, y};
            }
        }
    }
    return {-1, -1};
}

std::vector<std::vector<IntVector2>> BaseLevelGenerator::AllPaths() const {
    if (!shortPathManager || path->empty()) {
        return {};
    }
    return shortPathManager->GetPathsToPoint(path->back());
}

// Both ends belong to the range and their order does not matter: 3 lies between 5 and 2.
bool BaseLevelGenerator::IsValueInRange(std::int32_t value, std::int32_t x, std::int32_t y) {
    return std::min(x, y) <= value && value <= std::max(x, y);
}

// Tests the rectangle spanned by the two points, which for points in one row or column is just the
// line between them.
bool BaseLevelGenerator::IsPointBetweenPoints(IntVector2 point, IntVector2 firstPoint,
                                              IntVector2 secondPoint) {
    return IsValueInRange(point.x, firstPoint.x, secondPoint.x) &&
           IsValueInRange(point.y, firstPoint.y, secondPoint.y);
}

// Covers the squares crossed as well as the stops: with stops (0, 0) and (3, 0), the square (2, 0)
// is on the path and (2, 1) is not. A single point has no segment, so it covers nothing, not even
// itself.
bool BaseLevelGenerator::IsOnPath(const SlimePath& slimePath, IntVector2 position) {
    if (slimePath.size() < 2) {
        return false;
    }
    if (position == slimePath.front()) {
        return true;
    }
    for (std::size_t i = 0; i + 1 < slimePath.size(); ++i) {
        if (IsPointBetweenPoints(position, slimePath[i], slimePath[i + 1])) {
            return true;
        }
    }
    return false;
}

// Restarts from a new square whenever a move cannot be laid; earlier moves of the attempt are not
// revised. On giving up, the partial path and its obstacles stay in place, and pathGivenUp tells
// CreateField not to measure them.
void BaseLevelGenerator::CreatePath() {
    pathGivenUp = false;
    while (true) {
        path->clear();
        attemptObstacles.clear();
        BeginPathAttempt();
        // With no free square this is (-1, -1). All four neighbours of that position lie outside
        // the grid, so the first LayMove fails.
        path->push_back(GetRandomFreeCellPosition());
        bool completed = true;
        for (std::int32_t move = 0; move < steps && completed; ++move) {
            completed = LayMove(move);
        }
        if (completed) {
            return;
        }
        if (createPathAttempts >= MAX_CREATE_PATH_ATTEMPTS) {
            Platform::Log::Write(PathGivenUpLevel(), "The path has not created");
            pathGivenUp = true;
            return;
        }
        ++createPathAttempts;
        DiscardPathAttempt();
    }
}

// Tries the remaining directions in random order, each at most once, and within a direction the
// stops in the order FindStops gives. Success adds exactly one stop to path; failure leaves path
// as it was.
bool BaseLevelGenerator::LayMove(std::int32_t move) {
    const IntVector2 current = path->back();
    auto candidates = MoveCandidates();
    while (!candidates.empty()) {
        MoveTry attempt;
        attempt.move = move;
        attempt.current = current;
        attempt.direction = TakeRandom(candidates);
        attempt.far = GetExtremelyCellPosition(current, attempt.direction);
        // An unchanged position means that the very next square blocks this direction, so there is
        // nowhere to stop.
        if (attempt.far == current || !FindStops(attempt)) {
            continue;
        }
        for (IntVector2 stop : attempt.stops) {
            if (TakeStop(attempt, stop)) {
                path->push_back(stop);
                return true;
            }
        }
        NoStopTaken(attempt);
    }
    return false;
}

// Offers every square from the next one up to the farthest as a stop, so a move may end short of
// where the slide would run out.
bool BaseLevelGenerator::FindStops(MoveTry& attempt) {
    attempt.stops = GetRandomOrderPositionsInRange(attempt.current, attempt.far);
    return true;
}

bool BaseLevelGenerator::TakeStop(const MoveTry& attempt, IntVector2 stop) {
    const IntVector2 beyond = stop + attempt.direction;
    // The square beyond may receive the obstacle that ends this slide, so it must not lie on the
    // path, or an earlier move would be blocked. Stopping at (3, 2) while moving by (1, 0)
    // requires (4, 2) to be off the path.
    if (CheckIntersectWithPath(stop) || CheckIntersectWithPath(beyond)) {
        return false;
    }
    PlaceObstacleBehind(beyond, attempt.move);
    return true;
}

// Only the obstacles need undoing, since laying a path does not change the cells of its stops.
void BaseLevelGenerator::DiscardPathAttempt() {
    ClearCells(attemptObstacles);
}

bool BaseLevelGenerator::CheckIntersectWithPath(IntVector2 position) {
    return IsOnPath(*path, position);
}

// Leaves out the first position and includes the second: (1, 1) to (4, 1) gives (2, 1), (3, 1) and
// (4, 1) in shuffled order. Equal positions give an empty list.
std::vector<IntVector2> BaseLevelGenerator::GetRandomOrderPositionsInRange(IntVector2 first,
                                                                           IntVector2 second) {
    const IntVector2 step = (second - first).Normalize();
    // Counting the squares (rather than walking until `second`) keeps a misaligned pair from looping.
    const std::int32_t count = std::max(std::abs(second.x - first.x), std::abs(second.y - first.y));
    std::vector<IntVector2> positions;
    positions.reserve(static_cast<std::size_t>(count));
    for (std::int32_t k = 1; k <= count; ++k) {
        positions.push_back(first + step * k);
    }
    ShuffleList(positions, random);
    return positions;
}

IntVector2 BaseLevelGenerator::GetRandomFreeCellPosition() {
    return RandomFreeCellWhere([](IntVector2) { return true; });
}

// Gathers the matching squares before drawing, so a single draw suffices. Without a match it
// returns (-1, -1) and draws nothing.
IntVector2 BaseLevelGenerator::RandomFreeCellWhere(const std::function<bool(IntVector2)>& allowed) {
    std::vector<IntVector2> free;
    for (int x = 0; x < DIMENTION_X; ++x) {
        for (int y = 0; y < DIMENTION_Y; ++y) {
            if (field[x][y]->CellType() == CellType::Free && allowed({x, y})) {
                free.emplace_back(x, y);
            }
        }
    }
    if (free.empty()) {
        return {-1, -1};
    }
    return free[static_cast<std::size_t>(random.Range(0, static_cast<int>(free.size())))];
}

// Slides until the border, a cell that is not free or an earlier stop lies ahead. Squares merely
// crossed by earlier moves do not block, so the path may cross itself.
IntVector2 BaseLevelGenerator::GetExtremelyCellPosition(IntVector2 position, IntVector2 direction) {
    IntVector2 current = position;
    while (true) {
        const IntVector2 next = current + direction;
        if (!IsInside(next) || field[next.x][next.y]->CellType() != CellType::Free ||
            std::find(path->begin(), path->end(), next) != path->end()) {
            return current;
        }
        current = next;
    }
}

void BaseLevelGenerator::ClearField() {
    for (auto& column : field) {
        for (auto& cell : column) {
            // A new object rather than a reset one: holders of the old shared pointer keep the old
            // cell unchanged.
            cell = std::make_shared<LogicCell>();
        }
    }
}

void BaseLevelGenerator::ClearCells(const std::vector<IntVector2>& cellsPositions) {
    for (IntVector2 position : cellsPositions) {
        if (IsInside(position)) {
            field[position.x][position.y] = std::make_shared<LogicCell>();
        }
    }
}

void BaseLevelGenerator::SetCellOnPosition(IntVector2 position, CellType cellType) {
    GetCell(position)->SetCellType(cellType);
}

void BaseLevelGenerator::SetStartExitCells() {
    if (path->size() > 1) {
        SetCellOnPosition(path->front(), CellType::Start);
        SetCellOnPosition(path->back(), CellType::Exit);
    }
}

void BaseLevelGenerator::SetExitCellDirection() {
    if (path->size() > 1) {
        const IntVector2 last = path->back();
        const IntVector2 beforeLast = (*path)[path->size() - 2];
        // The exit faces the side the slime comes from: a last stop at (4, 2) reached from (1, 2)
        // gets (-1, 0).
        GetCell(last)->SetDirection((beforeLast - last).Normalize());
    }
}

void BaseLevelGenerator::SetPathColor(Slimes::SlimeColor slimeColor) {
    if (path->empty()) {
        return;
    }
    for (IntVector2 position : {path->front(), path->back()}) {
        // An attempt that found no free square at all starts at (−1, −1), which has no cell to colour.
        if (IsInside(position)) {
            auto& cell = field[position.x][position.y];
            // The new cell is built from the old one before the assignment releases it.
            cell = std::make_shared<ColoredLogicCell>(*cell, slimeColor);
        }
    }
}

// Places fewer than `count` when the free squares off the path run out. The shuffle draws even for
// a count of 0.
void BaseLevelGenerator::CreateRandomElements(CellType type, std::int32_t count) {
    std::vector<IntVector2> positions;
    positions.reserve(DIMENTION_X * DIMENTION_Y);
    for (int x = 0; x < DIMENTION_X; ++x) {
        for (int y = 0; y < DIMENTION_Y; ++y) {
            positions.emplace_back(x, y);
        }
    }
    // Shuffling positions draws exactly as shuffling the cells would, and keeps their squares at hand.
    ShuffleList(positions, random);
    std::int32_t turned = 0;
    for (IntVector2 position : positions) {
        if (turned >= count) {
            break;
        }
        ILogicCell& cell = *field[position.x][position.y];
        if (cell.CellType() == CellType::Free && !CheckIntersectWithPath(position)) {
            cell.SetCellType(type);
            ++turned;
        }
    }
}

// Leaves only turns to the side. After a move from (1, 0) to (3, 0), both (-1, 0) and (1, 0) are
// removed, and (0, -1) and (0, 1) remain. The first move has no predecessor and keeps all four
// directions.
void BaseLevelGenerator::RemoveDirections(std::vector<IntVector2>& candidates) const {
    if (path->size() < 2) {
        return;
    }
    const IntVector2 last = path->back();
    const IntVector2 beforeLast = (*path)[path->size() - 2];
    const IntVector2 back = (beforeLast - last).Normalize();
    const IntVector2 forward = (last - beforeLast).Normalize();
    std::erase_if(candidates, [&](IntVector2 d) { return d == back || d == forward; });
}

// The list must not be empty; the draw needs at least one index to choose from.
IntVector2 BaseLevelGenerator::TakeRandom(std::vector<IntVector2>& list) {
    const auto index = static_cast<std::size_t>(random.Range(0, static_cast<int>(list.size())));
    const IntVector2 taken = list[index];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return taken;
}

std::vector<IntVector2> BaseLevelGenerator::MoveCandidates() const {
    std::vector<IntVector2> candidates(directions.begin(), directions.end());
    RemoveDirections(candidates);
    return candidates;
}

// At the border the edge itself ends the slide, and the last move ends at the exit, so neither
// gets an obstacle. An obstacle already present is not recorded again, so attemptObstacles lists
// just the squares this attempt changed.
void BaseLevelGenerator::PlaceObstacleBehind(IntVector2 beyond, std::int32_t move) {
    if (IsInside(beyond) && move < steps - 1 && field[beyond.x][beyond.y]->CellType() != CellType::Obstacle) {
        field[beyond.x][beyond.y]->SetCellType(CellType::Obstacle);
        attemptObstacles.push_back(beyond);
    }
}

bool BaseLevelGenerator::IsInside(IntVector2 position) {
    return position.x >= 0 && position.x < DIMENTION_X && position.y >= 0 && position.y < DIMENTION_Y;
}

} // namespace Oozeway::Logic::LevelGenerator
