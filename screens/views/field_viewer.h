#pragma once

#include "framework/view/viewer.h"
#include "gameplay/field/cell.h"
#include "gameplay/field/field.h"
#include "platform/core/event.h"

#include <string>

namespace Oozeway::View {

/// The view of one cell: whatever is placed on its cell is moved to this view's world position.
/// Driven by its field view (not filed with a viewers controller). Main thread only.
class CellViewer : public Framekit::View::BaseTargetViewer<Logic::GameField::ICell> {
public:
    using BaseTargetViewer<Logic::GameField::ICell>::Show;
    /// Listens to the new cell's SomethingPlaced (and no longer to the previous one's) until it hides;
    /// a cell freed first ends the subscription quietly.
    void Show(Logic::GameField::ICell* cell) override;
    /// The cell's handler: puts the placed object at this view's world position.
    void SomethingPlaced(Logic::GameField::IPlaceable& placeable);
};

/// The field's view (filed under IField): creates one cell view per cell from `viewerTemplate` under
/// `grid` (a grid layout of 80 × 80 cells, dimentionX columns, filled row by row from the lower left
/// corner) and pairs view n with cell n of IField::Cells. Showing it twice appends a second set of views,
/// so a level shows its field once. Main thread only.
class FieldViewer : public BaseTargetViewerWithViewers<Logic::GameField::IField, CellViewer> {
public:
    /// The pictures of the cell views in a checker pattern (even and odd x + y); empty leaves the
    /// template's picture.
    std::string evenCellSprite;
    std::string oddCellSprite;

    using BaseTargetViewer<Logic::GameField::IField>::Show;
    void Show(Logic::GameField::IField* field) override;
    /// Hides the cell views too, so that none still listens to a cell once the field is dropped.
    void Hide() override;

protected:
    /// Pairs views and cells by index; views or cells beyond the other list are left alone.
    void ShowViewers();
    /// Lays the grid out now, so that the views stand where they will be drawn before anything is placed.
    void ArrangeGrid();
};

/// A field view whose cell views already exist under `grid`: showing it sets the target without
/// activating anything, collects the active CellViewers under the grid (hierarchy order) and pairs them.
class CellViewerFinder : public FieldViewer {
public:
    using BaseTargetViewer<Logic::GameField::IField>::Show;
    void Show(Logic::GameField::IField* field) override;
};

} // namespace Oozeway::View
