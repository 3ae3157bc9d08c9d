/*
 * Picks a graphic's local rectangle, with its natural size as the fallback.
 */
#include "platform/render/graphic.h"

#include "platform/scene/scene_object.h"

namespace Platform {

Rect Graphic::DrawRect() const {
    const Transform& t = GameObject().GetTransform();
    if (t.IsRect()) {
        return t.GetRect();
    }
    Vector2 size = NaturalSize();
    // A 100 × 100 size gives {-50, -50, 100, 100}.
    return {-size.x / 2, -size.y / 2, size.x, size.y};
}

} // namespace Platform
