#pragma once

#include "gameplay/field/cell.h"
#include "gameplay/field/placeable.h"
#include "platform/scene/object.h"

namespace Oozeway::Logic::Steps {

/// One recorded step for undo: where the mover started and came to rest, and what the move destroyed.
/// Cells belong to the level's field, which outlives the controller's step stack.
class SlimeStep final {
public:
    /// `currentCell` is null for a step that ate a sweet, `placeable` null for a destroyer's move.
    SlimeStep(GameField::ICell* previousCell, GameField::ICell* currentCell, GameField::IPlaceable* placeable,
              GameField::IPlaceable* destroyedObj, GameField::ICell* destroyedObjPlace);

    /// The slime that moved (null for a destroyer, or once it is gone).
    GameField::IPlaceable* Placeable() const { return placeable.Get(); }
    /// What the move destroyed and Undo brings back, or null.
    GameField::IPlaceable* DestroyedObject() const { return destroyedObj.Get(); }
    /// Brings back what the move destroyed, empties the resting cell and puts the mover back on its start
    /// cell unless that cell is busy (then it stays where it stands).
    void Undo();

private:
    GameField::ICell* previousCell;
    GameField::ICell* currentCell;
    Platform::Ref<GameField::IPlaceable> placeable;
    Platform::Ref<GameField::IPlaceable> destroyedObj;
    GameField::ICell* destroyedObjPlace;
};

} // namespace Oozeway::Logic::Steps
