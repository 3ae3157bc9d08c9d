#pragma once

#include "platform/render/color.h"
#include "platform/render/draw_context.h"
#include "platform/scene/component.h"

namespace Platform {

/// Base of every component that draws (images, texts, skeleton slots). The renderer visits graphics in
/// hierarchy order under each Canvas (parents before children, siblings in sibling order) and calls Draw
/// with the object's world matrix; later graphics are drawn on top and are hit first by pointer events.
/// Main thread only; Draw must not change the scene.
class Graphic : public Component {
public:
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    /// Takes part in pointer hit tests (the topmost hit graphic receives the pointer).
    bool RaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool value) { raycastTarget = value; }

    /// The local rectangle the graphic covers: the transform's rectangle, or the natural size centred on
    /// the object for a plain transform.
    virtual Rect DrawRect() const;
    /// Draws with `world` as the object's local-to-world matrix and `tint` as the inherited colour.
    virtual void Draw(DrawContext& context, const Matrix4& world, Color tint) = 0;

protected:
    /// The size used when the transform has no rectangle.
    virtual Vector2 NaturalSize() const { return {100, 100}; }

    Color color = Color::White();
    bool raycastTarget = true;
};

} // namespace Platform
