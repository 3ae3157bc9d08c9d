/*
 * Draws an image as a sprite or a plain fill, and takes its natural size from the registered
 * sprite, or 100 × 100 when the path is empty or the lookup returns null.
 */
#include "platform/render/image.h"

#include "platform/scene/engine.h"

namespace Platform {

Vector2 Image::NaturalSize() const {
    if (!sprite.empty()) {
        if (const Sprite* s = GameObject().GetEngine().GetResources().LoadSprite(sprite)) {
            return s->size;
        }
    }
    return {100, 100};
}

void Image::SetNativeSize() {
    GetTransform().SetSizeDelta(NaturalSize());
}

void Image::Draw(DrawContext& context, const Matrix4& world, Color tint) {
    Color c = color * tint;
    // Zero alpha in either colour skips the draw call.
    if (c.a <= 0) {
        return;
    }
    if (sprite.empty()) {
        context.Solid(world, DrawRect(), c);
    } else {
        context.Sprite(sprite, world, DrawRect(), c, preserveAspect);
    }
}

} // namespace Platform
