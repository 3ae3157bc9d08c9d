/*
 * Pairs cells with cell views by their position in two lists, and lets each view move whatever
 * lands on its cell. FieldViewer creates the views, arranges the grid and only then connects them,
 * because a view's world position is read at the moment something is placed. CellViewerFinder
 * collects existing views instead and reuses the same pairing.
 */
#include "screens/views/field_viewer.h"

#include "platform/render/image.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/grid_layout_group.h"

namespace Oozeway::View {

using Logic::GameField::ICell;
using Logic::GameField::IField;
using Logic::GameField::IPlaceable;
using Platform::Delegate;

void CellViewer::Show(ICell* cell) {
    BaseTargetViewer<ICell>::Show(cell);
    if (cell) {
        KeepWhileShown(
            cell->SomethingPlaced().Connect(Delegate<void(IPlaceable&)>(this, &CellViewer::SomethingPlaced)));
    }
}

void CellViewer::SomethingPlaced(IPlaceable& placeable) {
    placeable.SetPosition(GetTransform().Position());
}

void FieldViewer::Show(IField* field) {
    BaseTargetViewer<IField>::Show(field);
    if (!field) {
        return;
    }
    CreateViewers(static_cast<int>(field->Cells().size()));
    ArrangeGrid();
    ShowViewers();
}

void FieldViewer::Hide() {
    for (const auto& ref : viewers) {
        if (CellViewer* view = ref.Get()) {
            view->Hide();
        }
    }
    BaseTargetViewer<IField>::Hide();
}

void FieldViewer::ArrangeGrid() {
    if (auto* layout = dynamic_cast<Platform::GridLayoutGroup*>(grid.Get())) {
        layout->Arrange();
    }
}

void FieldViewer::ShowViewers() {
    IField* field = Target();
    if (!field) {
        return;
    }
    std::vector<ICell*> cells = field->Cells();
    auto* grid = dynamic_cast<Logic::GameField::Field*>(field);
    // A field of another type gives no width here; with 1 each cell counts as its own row, so the
    // two sprites simply alternate by index.
    int width = grid ? grid->DimentionX() : 1;
    for (std::size_t index = 0; index < viewers.size() && index < cells.size(); ++index) {
        CellViewer* view = viewers[index].Get();
        if (!view || !cells[index]) {
            // A gap is skipped without shifting the rest: view n still belongs to cell n.
            continue;
        }
        view->Show(cells[index]);
        int n = static_cast<int>(index);
        // With width 4, index 5 is column 1, row 1, sum 2, so even; index 6 is column 2, row 1,
        // sum 3, so odd. Adding the row keeps vertical neighbours different when the width is
        // even.
        const std::string& sprite = (n % width + n / width) % 2 == 0 ? evenCellSprite : oddCellSprite;
        if (auto* image = view->GameObject().GetComponent<Platform::Image>(); image && !sprite.empty()) {
            image->SetSprite(sprite);
        }
    }
}

void CellViewerFinder::Show(IField* field) {
    SetTarget(field);
    if (!field) {
        return;
    }
    // Pairing starts at index 0, so views left from an earlier showing would take the cells meant
    // for those found now.
    viewers.clear();
    if (Platform::Component* layout = grid.Get()) {
        for (CellViewer* view : layout->GameObject().GetComponentsInChildren<CellViewer>(false)) {
            viewers.emplace_back(view);
        }
    }
    ShowViewers();
}

} // namespace Oozeway::View
