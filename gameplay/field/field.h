#pragma once

#include "framework/view/viewer_interfaces.h"
#include "gameplay/field/cell.h"
#include "platform/math/vector.h"
#include "platform/render/canvas.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"
#include "rules/field_size.h"
#include "rules/int_vector2.h"

#include <memory>
#include <vector>

namespace Oozeway::Logic::GameField {

/// The grid of a level. Grid-local space is the grid transform's local space: cell (x, y) covers
/// [80x, 80x + 80) × [80y, 80y + 80) and is centred at (80x + 40, 80y + 40, 0). Main thread only.
class IField : public Framekit::View::Displayable {
public:
    /// The canvas the field is drawn on (may be null where nothing is drawn).
    virtual Platform::Canvas* FieldCanvas() const = 0;
    /// Every cell, rows from y = 0 upward, within a row x from 0 rightward; cell views pair by this index.
    virtual std::vector<ICell*> Cells() const = 0;
    /// The cell containing a world position; positions off the grid give an edge cell.
    virtual ICell& GetCell(Platform::Vector2 worldPosition) const = 0;
    /// The cell at the clamped grid position.
    virtual ICell& GetCell(int x, int y) const = 0;
    /// The world centre of the cell containing the position, on or off the grid (no clamping).
    virtual Platform::Vector3 GetAlignPosition(const Platform::Vector3& worldPosition) const = 0;
    /// The world centre of cell (x, y), without a range check.
    virtual Platform::Vector3 GetWorldPosition(int x, int y) const = 0;
    /// The clamped grid position of the cell containing a world position (what GetCell looks up).
    virtual Helpers::IntVector2 GetCellPosition(Platform::Vector2 worldPosition) const = 0;
};

/// The field of a level: dimentionX × dimentionY cells over a grid transform. Built by the level builder
/// and owned by it; the grid transform must outlive it. Shown by the view framework under IField.
class Field final : public IField, public Framekit::View::IViewerTarget {
public:
    /// A field of dimentionX × dimentionY new empty cells, row by row.
    Field(int dimentionX, int dimentionY, Platform::Transform& gridTransform, Platform::Canvas* canvas);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Platform::Canvas* FieldCanvas() const override { return canvas.Get(); }
    std::vector<ICell*> Cells() const override;
    ICell& GetCell(Platform::Vector2 worldPosition) const override;
    ICell& GetCell(int x, int y) const override;
    Platform::Vector3 GetAlignPosition(const Platform::Vector3& worldPosition) const override;
    Platform::Vector3 GetWorldPosition(int x, int y) const override;

    Helpers::IntVector2 GetCellPosition(Platform::Vector2 worldPosition) const override;
    /// Columns and rows.
    int DimentionX() const { return dimentionX; }
    int DimentionY() const { return dimentionY; }

    Framekit::View::TypeKey TargetType() const override { return typeid(IField); }
    Framekit::View::DisplayTarget Target() override { return Framekit::View::DisplayTarget(*this); }

private:
    /// Grid column and row by truncation toward zero, not clamped.
    Helpers::IntVector2 Truncated(Platform::Vector2 worldPosition) const;

    std::vector<std::vector<std::unique_ptr<Cell>>> cells; // [x][y]
    Platform::Transform* gridTransform;
    int dimentionX;
    int dimentionY;
    Platform::Ref<Platform::Canvas> canvas;
};

} // namespace Oozeway::Logic::GameField
