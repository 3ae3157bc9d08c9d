#pragma once

#include "platform/render/graphic.h"

#include <string>

namespace Platform {

/// Draws a sprite (by resource path) tinted by its colour over its rectangle; without a sprite it
/// fills the rectangle with its colour. On a plain transform it takes the sprite's registered size.
/// Main thread only.
class Image : public Graphic {
public:
    Image() = default;
    explicit Image(std::string spritePath, Color tint = Color::White()) : sprite(std::move(spritePath)) {
        color = tint;
    }

    const std::string& SpritePath() const { return sprite; }
    /// An empty path draws a plain rectangle.
    void SetSprite(std::string path) { sprite = std::move(path); }
    bool PreserveAspect() const { return preserveAspect; }
    void SetPreserveAspect(bool value) { preserveAspect = value; }
    /// Resizes a rectangle transform to the sprite's registered size.
    void SetNativeSize();

    void Draw(DrawContext& context, const Matrix4& world, Color tint) override;

protected:
    Vector2 NaturalSize() const override;

private:
    std::string sprite;
    bool preserveAspect = false;
};

} // namespace Platform
