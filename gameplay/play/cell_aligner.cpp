/*
 * Show connects a handler to each cell of the field, and a placement then moves the placed item to
 * that cell's world position. Clearing the connections first, in Show and Hide alike, stops the
 * previous field's cells from calling back.
 */
#include "gameplay/play/cell_aligner.h"

namespace Oozeway::Play {

using Logic::GameField::ICell;
using Logic::GameField::IField;
using Logic::GameField::IPlaceable;
using Platform::Delegate;

void CellAligner::Show(IField* target) {
    cells.clear();
    BaseTargetViewer<IField>::Show(target);
    if (!target) {
        return;
    }
    std::vector<ICell*> all = target->Cells();
    auto* grid = dynamic_cast<Logic::GameField::Field*>(target);
    int width = grid ? grid->DimentionX() : 1;
    for (std::size_t i = 0; i < all.size(); ++i) {
        int n = static_cast<int>(i);
        // With a width of 8, index 19 becomes x = 3, y = 2.
        int x = n % width;
        int y = n / width;
        Delegate<void(IPlaceable&)> handler([this, x, y](IPlaceable& placeable) {
            if (IField* field = Target()) {
                placeable.SetPosition(field->GetWorldPosition(x, y));
            }
        });
        cells.push_back(all[i]->SomethingPlaced().Connect(handler));
    }
}

void CellAligner::Hide() {
    cells.clear();
    BaseTargetViewer<IField>::Hide();
}

} // namespace Oozeway::Play
