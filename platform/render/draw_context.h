#pragma once

#include "platform/math/matrix4.h"
#include "platform/render/color.h"
#include "platform/scene/transform.h"

#include <string>

namespace Platform {

/// How a text is set: font weight, pixel size in canvas units, alignment inside its rectangle, wrapping.
struct TextStyle {
    enum class Align { Left, Center, Right };
    enum class VerticalAlign { Top, Middle, Bottom };
    float fontSize = 32;
    bool bold = true;
    Align align = Align::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    /// Wrap lines at the rectangle's width; otherwise one line per '\n'.
    bool wrap = false;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

/// What a Graphic may draw: quads in its own local space, placed by a world matrix (canvas units, one
/// unit = one logical pixel, origin lower left). Implemented by the renderer; never kept beyond Draw.
class DrawContext {
public:
    virtual ~DrawContext() = default;
    /// The sprite at the resource path, stretched over `local` (or fitted inside it with preserveAspect).
    virtual void Sprite(const std::string& path, const Matrix4& world, const Rect& local, Color tint,
                        bool preserveAspect) = 0;
    /// A text set inside `local`.
    virtual void Label(const std::string& text, const TextStyle& style, const Matrix4& world,
                       const Rect& local, Color color) = 0;
    /// A plain filled rectangle.
    virtual void Solid(const Matrix4& world, const Rect& local, Color color) = 0;
    /// The size in canvas units a text would take (for layout and caret placement).
    virtual Vector2 MeasureText(const std::string& text, const TextStyle& style) = 0;
};

} // namespace Platform
