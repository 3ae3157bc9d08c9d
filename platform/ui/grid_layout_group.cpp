/*
 * Places active children in a grid of equal cells. Arrange collects the children, asks CellCentre
 * for each position and writes a layout where something differs. CellCentre gets the grid's size
 * from Dimensions, then applies the start corner, padding and alignment. Because this repeats in
 * LateUpdate, changes to the settings or children show up without an explicit call.
 */
#include "platform/ui/grid_layout_group.h"

#include "platform/scene/scene_object.h"

#include <algorithm>
#include <cmath>

namespace Platform {

void GridLayoutGroup::Dimensions(int count, int& columns, int& rows) const {
    Rect r = GetTransform().GetRect();
    if (constraint == Constraint::FixedColumnCount) {
        columns = std::max(1, constraintCount);
        // Rounds up, so 7 children in 3 columns take (7 + 2) / 3 = 3 rows.
        rows = (count + columns - 1) / columns;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        columns = (count + rows - 1) / rows;
    } else {
        float width = r.width - paddingLeft - paddingRight;
        // A row of n cells has n - 1 gaps, so one spacing is added to the width before dividing.
        // Width 320, cells of 100 and spacing 10 give 330 / 110 = 3 columns. The 0.001 keeps an
        // exact fit from rounding down to 2, and a narrow rectangle still gets one column.
        columns = std::max(
            1, static_cast<int>(std::floor((width + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
        rows = (count + columns - 1) / columns;
    }
    rows = std::max(rows, 1);
}

Vector2 GridLayoutGroup::CellCentre(int index, int count) const {
    int columns = 1;
    int rows = 1;
    Dimensions(count, columns, rows);
    Rect r = GetTransform().GetRect();
    // Cells fill along a row first, even when the row count is the fixed one.
    int column = index % columns;
    int row = index / columns;
    bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool lower = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    if (right) {
        column = columns - 1 - column;
    }
    // Local y grows upward, so with 3 rows the first one filled from an upper corner becomes row
    // 2.
    if (!lower) {
        row = rows - 1 - row; // rows counted from the bottom below
    }
    Vector2 block{columns * cellSize.x + (columns - 1) * spacing.x,
                  rows * cellSize.y + (rows - 1) * spacing.y};
    float innerX = r.x + paddingLeft;
    float innerY = r.y + paddingBottom;
    float innerW = r.width - paddingLeft - paddingRight;
    float innerH = r.height - paddingTop - paddingBottom;
    // Relies on Alignment listing three columns per row: MiddleRight is 5, so 5 % 3 = 2 gives
    // alignX 1 and 5 / 3 = 1 gives alignY 0.5.
    int a = static_cast<int>(childAlignment);
    float alignX = static_cast<float>(a % 3) / 2.0f;        // 0 left, 0.5 centre, 1 right
    float alignY = 1.0f - static_cast<float>(a / 3) / 2.0f; // 1 upper, 0.5 middle, 0 lower
    // A block larger than the space makes the slack negative: 320 wide in 200, centred, starts 60
    // to the left and sticks out equally on both sides.
    float startX = innerX + (innerW - block.x) * alignX;
    float startY = innerY + (innerH - block.y) * alignY;
    return {startX + column * (cellSize.x + spacing.x) + cellSize.x / 2,
            startY + row * (cellSize.y + spacing.y) + cellSize.y / 2};
}

void GridLayoutGroup::Arrange() {
    Transform& t = GetTransform();
    std::vector<Transform*> active;
    for (Transform* child : t.Children()) {
        // Inactive children take no cell, so the ones after them move up.
        if (child->GameObject().ActiveSelf() && !child->GameObject().IsDestroyed()) {
            active.push_back(child);
        }
    }
    int count = static_cast<int>(active.size());
    Rect r = t.GetRect();
    for (int i = 0; i < count; ++i) {
        Transform& child = *active[static_cast<std::size_t>(i)];
        Vector2 centre = CellCentre(i, count);
        // Starts from the child's own layout so that its pivot is kept.
        RectLayout layout = child.Layout();
        layout.anchorMin = layout.anchorMax = {0, 0};
        layout.sizeDelta = cellSize;
        // Anchored at the lower left corner: the pivot's offset from the rectangle's minimum.
        layout.anchoredPosition =
            centre - r.Min() + Vector2::Scale(layout.pivot - Vector2{0.5f, 0.5f}, cellSize);
        RectLayout current = child.Layout();
        // Unchanged layouts are not written again each frame. A child that is not yet a rectangle
        // is written even if the numbers match.
        if (!child.IsRect() || current.anchoredPosition != layout.anchoredPosition ||
            current.sizeDelta != layout.sizeDelta || current.anchorMin != layout.anchorMin ||
            current.anchorMax != layout.anchorMax) {
            child.SetLayout(layout);
        }
    }
}

} // namespace Platform
