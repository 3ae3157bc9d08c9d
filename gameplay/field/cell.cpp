/*
 * Keeps track of the one placeable on a cell and forgets it when it raises Removed.
 */
#include "gameplay/field/cell.h"

#include "gameplay/helpers/interface_ref.h"

namespace Oozeway::Logic::GameField {

using Platform::Delegate;

bool Cell::IsBusy() const {
    IPlaceable* current = currentPlaceable.Get();
    // An occupant that is no obstacle, such as a star, leaves the cell free.
    return current && current->IsObstacle();
}

void Cell::SetCurrentPlaceble(IPlaceable* placeable) {
    currentPlaceable = Helpers::InterfaceRef(placeable);
}

void Cell::Place(IPlaceable* placeable) {
    // The old subscription goes first; otherwise the former occupant's Removed would empty the
    // cell under the new one.
    placeableRemoved.Disconnect();
    currentPlaceable = Helpers::InterfaceRef(placeable);
    if (IPlaceable* current = currentPlaceable.Get()) {
        placeableRemoved = current->Removed().Connect(Delegate<void()>(this, &Cell::OnPlaceableRmoved));
        somethingPlaced(*current);
    }
}

void Cell::OnPlaceableRmoved() {
    placeableRemoved.Disconnect();
    currentPlaceable = nullptr;
}

} // namespace Oozeway::Logic::GameField
