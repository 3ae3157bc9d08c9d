/*
 * Builds coloured cells from existing ones and links teleports through weak references, with a
 * separate flag that stays set after the partner is gone.
 */
#include "generation/logic_cell.h"

namespace Oozeway::Logic::LevelGenerator {

ColoredLogicCell::ColoredLogicCell(const ILogicCell& cell, Slimes::SlimeColor slimeColor)
    : slimeColor(slimeColor) {
    SetCellType(cell.CellType());
    SetDirection(cell.Direction());
}

void TeleportLogicCell::SetLinkedTeleport(const std::shared_ptr<TeleportLogicCell>& partner) {
    linkedTeleport = partner;
    linked = partner != nullptr;
}

} // namespace Oozeway::Logic::LevelGenerator
