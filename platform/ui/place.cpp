/*
 * Turns places measured with y down into engine layouts with y up. At and Corner go through
 * Pinned, which puts both anchors on one point, so sizeDelta is the widget's size itself; Fill
 * stretches the anchors over the parent instead.
 */
#include "platform/ui/place.h"

#include <array>

namespace Platform::Kit {
namespace {

/// The anchor as a fraction of the rectangle in the engine's axes (y up), in the order of Anchor.
constexpr std::array<Vector2, 9> FRACTIONS{
    {{0, 1}, {0.5f, 1}, {1, 1}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}}};

Vector2 Fraction(Anchor anchor) {
    return FRACTIONS[static_cast<std::size_t>(anchor)];
}

RectLayout Pinned(Anchor anchor, Vector2 pivot, Vector2 offset, Vector2 size) {
    RectLayout layout;
    layout.anchorMin = layout.anchorMax = Fraction(anchor);
    layout.pivot = pivot;
    // An offset of {0, 110} becomes {0, -110}, which is below the anchor.
    layout.anchoredPosition = {offset.x, -offset.y};
    layout.sizeDelta = size;
    return layout;
}

} // namespace

RectLayout At(Anchor anchor, Vector2 offset, Vector2 size) {
    return Pinned(anchor, {0.5f, 0.5f}, offset, size);
}

RectLayout Corner(Anchor corner, Vector2 offset, Vector2 size) {
    return Pinned(corner, Fraction(corner), offset, size);
}

RectLayout Fill(float margin) {
    RectLayout layout;
    layout.anchorMin = {0, 0};
    layout.anchorMax = {1, 1};
    layout.pivot = {0.5f, 0.5f};
    layout.anchoredPosition = {0, 0};
    // With stretched anchors sizeDelta is added to the parent's size: a margin of 10 gives -20, so
    // a width of 720 becomes 700.
    layout.sizeDelta = {-2 * margin, -2 * margin};
    return layout;
}

} // namespace Platform::Kit
