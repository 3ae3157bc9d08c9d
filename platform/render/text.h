#pragma once

#include "platform/render/graphic.h"

#include <string>

namespace Platform {

/// Draws a UTF-8 text in the game's rounded font inside its rectangle, in its colour. Not a pointer
/// target unless asked. Main thread only.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    explicit Text(std::string value, float fontSize = 32, Color textColor = Color::White()) : Text() {
        text = std::move(value);
        style.fontSize = fontSize;
        color = textColor;
    }

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    TextStyle& Style() { return style; }
    const TextStyle& Style() const { return style; }
    void SetFontSize(float size) { style.fontSize = size; }
    void SetAlignment(TextStyle::Align align) { style.align = align; }

    void Draw(DrawContext& context, const Matrix4& world, Color tint) override;

protected:
    Vector2 NaturalSize() const override {
        return {style.fontSize * 0.6f * static_cast<float>(text.size()), style.fontSize * 1.3f};
    }

private:
    std::string text;
    TextStyle style;
};

} // namespace Platform
