#pragma once

#include "generation/cell_type.h"
#include "rules/int_vector2.h"
#include "rules/slime_color.h"

#include <memory>

namespace Oozeway::Logic::LevelGenerator {

/// One square of the logic grid. Cells are plain data owned by the grid; generators replace a cell by a
/// new object when it changes kind, so a held cell may no longer be in the grid. Main thread only.
class ILogicCell {
public:
    virtual ~ILogicCell() = default;

    /// What stands on the square.
    virtual LevelGenerator::CellType CellType() const = 0;
    virtual void SetCellType(LevelGenerator::CellType cellType) = 0;
    /// Only exits use it: the unit step from the exit towards the square its slime arrives from.
    virtual Helpers::IntVector2 Direction() const = 0;
    virtual void SetDirection(Helpers::IntVector2 direction) = 0;
};

/// The plain cell: a new one is Free with direction (0, 0).
class LogicCell : public ILogicCell {
public:
    LogicCell() = default;

    LevelGenerator::CellType CellType() const override { return cellType; }
    void SetCellType(LevelGenerator::CellType value) override { cellType = value; }
    Helpers::IntVector2 Direction() const override { return direction; }
    void SetDirection(Helpers::IntVector2 value) override { direction = value; }

private:
    LevelGenerator::CellType cellType = LevelGenerator::CellType::Free;
    Helpers::IntVector2 direction;
};

/// A start or exit square that carries its slime's colour.
class ColoredLogicCell : public LogicCell {
public:
    /// A Free cell of that colour.
    explicit ColoredLogicCell(Slimes::SlimeColor slimeColor) : slimeColor(slimeColor) {}
    /// Copies the kind and direction of `cell` and takes the colour.
    ColoredLogicCell(const ILogicCell& cell, Slimes::SlimeColor slimeColor);

    Slimes::SlimeColor SlimeColor() const { return slimeColor; }
    void SetSlimeColor(Slimes::SlimeColor value) { slimeColor = value; }

private:
    Slimes::SlimeColor slimeColor;
};

/// One end of a linked teleport pair; always of kind Teleport when created.
///
/// The link is weak so that a pair never keeps itself alive: when the grid drops the partner, the link
/// still reads as set (HasLinkedTeleport) but LinkedTeleport() gives null, and the partner's position is
/// then "not in the grid".
class TeleportLogicCell : public LogicCell {
public:
    TeleportLogicCell() { SetCellType(LevelGenerator::CellType::Teleport); }

    /// True once a partner was linked, even if the grid has dropped that partner since.
    bool HasLinkedTeleport() const { return linked; }
    /// The partner while the grid still holds it; null when never linked or dropped.
    std::shared_ptr<TeleportLogicCell> LinkedTeleport() const { return linkedTeleport.lock(); }
    /// Links this end to `partner`; the generator links both ends of a pair.
    void SetLinkedTeleport(const std::shared_ptr<TeleportLogicCell>& partner);

private:
    std::weak_ptr<TeleportLogicCell> linkedTeleport;
    bool linked = false;
};

} // namespace Oozeway::Logic::LevelGenerator
