/*
 * Draws a label in its own colour times the inherited tint, skipping invisible text.
 */
#include "platform/render/text.h"

namespace Platform {

void Text::Draw(DrawContext& context, const Matrix4& world, Color tint) {
    Color c = color * tint;
    if (text.empty() || c.a <= 0) {
        return;
    }
    context.Label(text, style, world, DrawRect(), c);
}

} // namespace Platform
