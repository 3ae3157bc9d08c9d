#include "gameplay/field/cell.h"

#include "gameplay/helpers/interface_ref.h"

namespace Oozeway::Logic::GameField {

using Platform::Delegate;

Cell::~Cell() {
    Unsubscribe();
}

bool Cell::IsBusy() const {
    IPlaceable* current = currentPlaceable.Get();
    return current && current->IsObstacle();
}

void Cell::SetCurrentPlaceble(IPlaceable* placeable) {
    currentPlaceable = Helpers::InterfaceRef(placeable);
}

void Cell::Place(IPlaceable* placeable) {
    Unsubscribe();
    currentPlaceable = Helpers::InterfaceRef(placeable);
    if (IPlaceable* current = currentPlaceable.Get()) {
        current->Removed() += Delegate<void()>(this, &Cell::OnPlaceableRmoved);
        somethingPlaced(*current);
    }
}

void Cell::OnPlaceableRmoved() {
    Unsubscribe();
    currentPlaceable = nullptr;
}

void Cell::Unsubscribe() {
    if (IPlaceable* current = currentPlaceable.Get()) {
        current->Removed() -= Delegate<void()>(this, &Cell::OnPlaceableRmoved);
    }
}

} // namespace Oozeway::Logic::GameField
