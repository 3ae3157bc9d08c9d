#include "platform/ui/place.h"

namespace Platform::Kit {
namespace {

/// The anchor as a fraction of the rectangle in the engine's axes (y up).
Vector2 Fraction(Anchor anchor) {
    switch (anchor) {
    case Anchor::TopLeft:
        return {0, 1};
    case Anchor::Top:
        return {0.5f, 1};
    case Anchor::TopRight:
        return {1, 1};
    case Anchor::Left:
        return {0, 0.5f};
    case Anchor::Center:
        return {0.5f, 0.5f};
    case Anchor::Right:
        return {1, 0.5f};
    case Anchor::BottomLeft:
        return {0, 0};
    case Anchor::Bottom:
        return {0.5f, 0};
    case Anchor::BottomRight:
        return {1, 0};
    }
    return {0.5f, 0.5f};
}

RectLayout Pinned(Anchor anchor, Vector2 pivot, Vector2 offset, Vector2 size) {
    RectLayout layout;
    layout.anchorMin = layout.anchorMax = Fraction(anchor);
    layout.pivot = pivot;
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
    layout.sizeDelta = {-2 * margin, -2 * margin};
    return layout;
}

} // namespace Platform::Kit
