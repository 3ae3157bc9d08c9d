/*
 * Keeps the pieces and cells of one move and reverses it in a fixed order: the destroyed piece
 * returns, the resting cell is emptied, the mover goes back.
 */
#include "gameplay/steps/slime_step.h"

#include "gameplay/helpers/interface_ref.h"

namespace Oozeway::Logic::Steps {

SlimeStep::SlimeStep(GameField::ICell* previousCell, GameField::ICell* currentCell,
                     GameField::IPlaceable* placeable, GameField::IPlaceable* destroyedObj,
                     GameField::ICell* destroyedObjPlace)
    : previousCell(previousCell), currentCell(currentCell), placeable(Helpers::InterfaceRef(placeable)),
      destroyedObj(Helpers::InterfaceRef(destroyedObj)), destroyedObjPlace(destroyedObjPlace) {}

void SlimeStep::Undo() {
    if (GameField::IPlaceable* destroyed = destroyedObj.Get(); destroyed && destroyedObjPlace) {
        destroyed->Activate(*destroyedObjPlace);
    }
    if (currentCell) {
        // Emptied before the start cell is tested, so that a mover still occupying it cannot make
        // it look busy.
        currentCell->Place(nullptr);
    }
    if (previousCell && !previousCell->IsBusy()) {
        previousCell->Place(placeable.Get());
    }
}

} // namespace Oozeway::Logic::Steps
