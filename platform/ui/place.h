#pragma once

#include "platform/math/vector.h"
#include "platform/scene/transform.h"

namespace Platform::Kit {

/// A point of a rectangle: a corner, the middle of an edge, or the centre.
enum class Anchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

/// Screens are laid out as a designer measures them: in logical pixels of the parent's rectangle (the
/// 720 × 1280 screen for a screen canvas), x to the right and y DOWN. The functions below turn such a
/// place into the engine's rectangle layout (whose y axis points up), so a result can be given to
/// Transform::SetLayout or to any builder of platform/ui/kit.h. The offset is taken from the anchor
/// point, so a widget anchored at Bottom keeps its distance to the parent's bottom edge whatever the
/// parent's height. Plain values; any thread.

/// The widget's centre lies `offset` from the parent's `anchor` point; it is `size` large.
/// `At(Anchor::Top, {0, 110}, {480, 110})` centres a strip 110 pixels below the top edge's middle.
RectLayout At(Anchor anchor, Vector2 offset, Vector2 size);

/// The widget's own `corner` lies `offset` from the same corner of the parent, so its local origin is
/// that corner (a field whose cells count from its lower left corner uses Anchor::BottomLeft).
RectLayout Corner(Anchor corner, Vector2 offset, Vector2 size);

/// The widget covers the parent's whole rectangle less `margin` on every side, and follows its size.
RectLayout Fill(float margin = 0);

} // namespace Platform::Kit
