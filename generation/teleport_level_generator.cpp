#include "generation/teleport_level_generator.h"

#include "platform/core/log.h"

#include <fmt/format.h>

namespace Oozeway::Logic::LevelGenerator {

using Helpers::IntVector2;

TeleportLevelGenerator::TeleportLevelGenerator(std::int32_t steps, std::int32_t trapsCount,
                                               std::int32_t randomObstaclesCount)
    : BaseLevelGenerator(steps, trapsCount, randomObstaclesCount) {}

void TeleportLevelGenerator::CreatePath() {
    pathGivenUp = false;
    while (true) {
        path->clear();
        teleportsPositions.clear();
        const IntVector2 start = GetRandomFreeCellPosition();
        path->push_back(start);
        shortPathManager = std::make_unique<LevelGenerator::ShortPathManager>(*this, start);
        std::vector<IntVector2> placedObstacles;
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
                    if (through.far != through.partner) {
                        path->push_back(through.entered);
                        path->push_back(through.partner);
                        range = GetRandomOrderPositionsInRange(through.partner, through.far);
                        passed = true;
                    }
                } else {
                    range = GetRandomOrderPositionsInRange(current, far);
                }
                if (move == tStep && !CreateTeleport(current, direction, range)) {
                    continue;
                }
                for (IntVector2 stop : range) {
                    const IntVector2 beyond = stop + direction;
                    if (!CheckIntersectWithPath(stop) && !CheckIntersectWithPath(beyond)) {
                        PlaceObstacleBehind(beyond, move, placedObstacles);
                        path->push_back(stop);
                        stopped = true;
                        break;
                    }
                }
                if (!stopped) {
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
        if (createPathAttempts >= MAX_CREATE_PATH_ATTEMPTS) {
            Platform::Log::Error("The path has not created");
            pathGivenUp = true;
            return;
        }
        ++createPathAttempts;
        ClearCells(placedObstacles);
        ClearCells(teleportsPositions);
    }
}

bool TeleportLevelGenerator::FindPassedTeleport(IntVector2 far, IntVector2 direction,
                                                PassedTeleport& passed) {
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
    ShuffleList(cells);
    return cells;
}

bool TeleportLevelGenerator::ContainCellOnCross(CellType cellType, IntVector2 pos) const {
    for (IntVector2 direction : directions) {
        for (IntVector2 square = pos + direction; IsInside(square); square = square + direction) {
            if (field[square.x][square.y]->CellType() == cellType) {
                return true;
            }
        }
    }
    return false;
}

} // namespace Oozeway::Logic::LevelGenerator
