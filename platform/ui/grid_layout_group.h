#pragma once

#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace Platform {

/// Lays out the active children of its rectangle in a grid of equal cells: filled along rows from the
/// start corner, with a fixed number of columns (or rows) or as many as fit. Children get rectangle
/// layouts anchored at the parent's lower left corner. Arranges when it wakes, on Arrange(), and after
/// every frame's updates (so children added during the frame are placed before drawing). Main thread only.
class GridLayoutGroup : public Component {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    /// Where the block of cells sits when it is smaller than the rectangle (after padding).
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    Alignment childAlignment = Alignment::UpperLeft;
    /// Padding inside the rectangle: left, right, top, bottom.
    float paddingLeft = 0;
    float paddingRight = 0;
    float paddingTop = 0;
    float paddingBottom = 0;

    /// Places the children now.
    void Arrange();
    /// The centre of cell `index` (in fill order) in the group's local space.
    Vector2 CellCentre(int index, int activeChildren) const;

protected:
    void Awake() override { Arrange(); }
    void LateUpdate() override { Arrange(); }

private:
    void Dimensions(int count, int& columns, int& rows) const;
};

} // namespace Platform
