/*
 * Adds teleport handling to the path search of the base generator by overriding its hooks.
 * FindStops works out where a slide may stop, going through an existing pair or placing a new one,
 * and writes the pair into the path straight away. NoStopTaken and DiscardPathAttempt undo those
 * writes, so path, field and teleportsPositions have to be changed together. A pair always takes
 * two consecutive path entries, entered square first, and the removal methods depend on that.
 */
#include "generation/teleport_level_generator.h"

#include "platform/core/log.h"

#include <fmt/format.h>

namespace Oozeway::Logic::LevelGenerator {

using Helpers::IntVector2;

TeleportLevelGenerator::TeleportLevelGenerator(Platform::RandomSource& random, std::int32_t steps,
                                               std::int32_t trapsCount, std::int32_t randomObstaclesCount)
    : BaseLevelGenerator(random, steps, trapsCount, randomObstaclesCount) {}

void TeleportLevelGenerator::BeginPathAttempt() {
    teleportsPositions.clear();
}

bool TeleportLevelGenerator::FindStops(MoveTry& attempt) {
    PassedTeleport through;
    if (FindPassedTeleport(attempt.far, attempt.direction, through)) {
        // A blocked partner side leaves attempt.stops without squares from this slide and writes
        // nothing to the path, so passedTeleport must not be set either.
        if (through.far != through.partner) {
            path->push_back(through.entered);
            path->push_back(through.partner);
            attempt.stops = GetRandomOrderPositionsInRange(through.partner, through.far);
            attempt.passedTeleport = true;
        }
    } else {
        attempt.stops = GetRandomOrderPositionsInRange(attempt.current, attempt.far);
    }
    // The stops have to be filled before this line, since CreateTeleport picks the entered square
    // from them and then replaces them. On other moves the short circuit skips it.
    return attempt.move != tStep || CreateTeleport(attempt.current, attempt.direction, attempt.stops);
}

void TeleportLevelGenerator::NoStopTaken(const MoveTry& attempt) {
    // The created pair lies above the passed pair in the path, so it is popped first.
    if (attempt.move == tStep) {
        RemoveTeleportsFromPathAndField();
    }
    if (attempt.passedTeleport) {
        RemoveTeleportsFromPath();
    }
}

void TeleportLevelGenerator::DiscardPathAttempt() {
    BaseLevelGenerator::DiscardPathAttempt();
    ClearCells(teleportsPositions);
}

bool TeleportLevelGenerator::FindPassedTeleport(IntVector2 far, IntVector2 direction,
                                                PassedTeleport& passed) {
    // A slide ends in front of what stopped it, so the teleport is looked for one square further:
    // far (4,2) with direction (1,0) checks (5,2). The bounds test must come before the field
    // access.
    const IntVector2 beyond = far + direction;
    if (!IsInside(beyond) || field[beyond.x][beyond.y]->CellType() != CellType::Teleport) {
        return false;
    }
    const auto* teleport = dynamic_cast<const TeleportLogicCell*>(field[beyond.x][beyond.y].get());
    if (teleport == nullptr || !teleport->HasLinkedTeleport()) {
        // Every teleport this generator places is linked; anything else is treated as a plain square.
        return false;
    }
    passed.entered = beyond;
    passed.partner = GetCellPosition(teleport->LinkedTeleport().get());
    // far equals partner when the slime cannot leave the partner square. The method still returns
    // true then, so callers have to compare the two.
    passed.far = GetExtremelyCellPosition(passed.partner, direction);
    return true;
}

bool TeleportLevelGenerator::CreateTeleport(IntVector2, IntVector2 moveDirection,
                                            std::vector<IntVector2>& randPositions) {
    std::shared_ptr<TeleportLogicCell> entered;
    IntVector2 enteredPosition;
    for (IntVector2 position : randPositions) {
        if (MeetsTeleportPlacementRule(position)) {
            entered = std::make_shared<TeleportLogicCell>();
            enteredPosition = position;
            // The entered teleport goes onto the field before the partner is searched for. That
            // takes its square out of the free cells and lets the placement rule keep the partner
            // off its row and column.
            field[position.x][position.y] = entered;
            break;
        }
    }
    if (!entered) {
        return false;
    }
    std::shared_ptr<TeleportLogicCell> partner;
    IntVector2 partnerPosition;
    for (const auto& cell : GetRandomOrderFreeCells()) {
        const IntVector2 position = GetCellPosition(cell.get());
        if (MeetsTeleportPlacementRule(position)) {
            partner = std::make_shared<TeleportLogicCell>();
            partnerPosition = position;
            field[position.x][position.y] = partner;
            break;
        }
    }
    if (!partner) {
        // Nothing has been written to the path or to teleportsPositions yet, so putting a plain
        // cell back undoes the attempt completely.
        field[enteredPosition.x][enteredPosition.y] = std::make_shared<LogicCell>();
        return false;
    }
    entered->SetLinkedTeleport(partner);
    partner->SetLinkedTeleport(entered);
    for (IntVector2 position : {enteredPosition, partnerPosition}) {
        path->push_back(position);
        teleportsPositions.push_back(position);
        Platform::Log::Info(fmt::format("Teleport: {0},{1}", position.x, position.y));
    }
    const IntVector2 far = GetExtremelyCellPosition(partnerPosition, moveDirection);
    if (far != partnerPosition) {
        randPositions = GetRandomOrderPositionsInRange(partnerPosition, far);
        return true;
    }
    return false;
}

void TeleportLevelGenerator::RemoveTeleportsFromPath() {
    Platform::Log::Info("Remove teleports from path");
    // Only the path entries go; the teleports stay on the field because an earlier move or slime
    // still uses them.
    for (int i = 0; i < 2 && !path->empty(); ++i) {
        path->pop_back();
    }
}

void TeleportLevelGenerator::RemoveTeleportsFromPathAndField() {
    Platform::Log::Info("Remove teleports from path and field");
    for (int i = 0; i < 2 && !path->empty(); ++i) {
        ClearCells({path->back()});
        path->pop_back();
    }
}

bool TeleportLevelGenerator::MeetsTeleportPlacementRule(IntVector2 position) {
    // The outermost rows and columns are excluded, so a teleport has a neighbour inside the grid
    // on all four sides; a width of 8 allows x from 1 to 6. As no two teleports placed by this
    // rule share a line, a slide leaving one cannot run into another.
    return position.x >= 1 && position.x <= DIMENTION_X - 2 && position.y >= 1 &&
           position.y <= DIMENTION_Y - 2 && !CheckIntersectWithPath(position) &&
           !ContainCellOnCross(CellType::Teleport, position);
}

std::vector<std::shared_ptr<ILogicCell>> TeleportLevelGenerator::GetRandomOrderFreeCells() {
    std::vector<std::shared_ptr<ILogicCell>> cells;
    for (const auto& column : field) {
        for (const auto& cell : column) {
            if (cell->CellType() == CellType::Free) {
                cells.push_back(cell);
            }
        }
    }
    ShuffleList(cells, random);
    return cells;
}

bool TeleportLevelGenerator::ContainCellOnCross(CellType cellType, IntVector2 pos) const {
    for (IntVector2 direction : directions) {
        // The scan runs to the border and looks past obstacles and other cells, so a teleport
        // hidden behind a wall still counts. The square pos itself is not tested.
        for (IntVector2 square = pos + direction; IsInside(square); square = square + direction) {
            if (field[square.x][square.y]->CellType() == cellType) {
                return true;
            }
        }
    }
    return false;
}

} // namespace Oozeway::Logic::LevelGenerator
