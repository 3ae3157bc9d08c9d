#pragma once

#include "framework/view/viewer.h"
#include "gameplay/field/field.h"

#include <vector>

namespace Oozeway::Play {

/// Stands in for the field's cell views in scenes that have none yet: shown with a field (under IField),
/// it puts whatever is placed on a cell at that cell's centre, as each cell view does for its cell.
class CellAligner final : public Framekit::View::BaseTargetViewer<Logic::GameField::IField> {
public:
    /// Shown as soon as it is filed: the level scene displays its field once.
    CellAligner() { hideOnCreate = false; }
    void Show(Logic::GameField::IField* target) override;
    void Hide() override;

private:
    // One per cell of the field shown; they end with the viewer or when it hides.
    std::vector<Platform::ScopedConnection> cells;
};

} // namespace Oozeway::Play
