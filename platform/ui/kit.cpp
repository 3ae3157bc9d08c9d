/*
 * Builds widgets out of scene objects and components. The builders that take a parent go through
 * Create, which makes the child in the parent's engine and gives it its layout first; they then
 * add the graphic and any behaviour that uses it. Nothing is kept here between calls, so the
 * returned reference is what the caller goes on to configure.
 */
#include "platform/ui/kit.h"

#include "platform/render/canvas.h"
#include "platform/scene/engine.h"

#include <algorithm>

namespace Platform::Kit {
namespace {

SceneObject& Create(Transform& parent, std::string name, const RectLayout& place) {
    SceneObject& object = parent.GameObject().GetEngine().CreateObject(std::move(name), &parent);
    object.GetTransform().SetLayout(place);
    return object;
}

} // namespace

SceneObject& ScreenCanvas(Engine& engine, std::string name) {
    SceneObject& object = engine.CreateObject(std::move(name));
    object.AddComponent<Canvas>();
    return object;
}

SceneObject& Panel(Transform& parent, std::string name, const RectLayout& place) {
    return Create(parent, std::move(name), place);
}

SceneObject& Panel(Transform& parent, std::string name, const RectLayout& place, std::string sprite,
                   Taps taps) {
    SceneObject& object = Create(parent, std::move(name), place);
    object.AddComponent<Image>(std::move(sprite)).SetRaycastTarget(taps == Taps::Block);
    return object;
}

Image& Picture(Transform& parent, const std::string& sprite, const RectLayout& place, Color tint) {
    Image& image = Create(parent, sprite, place).AddComponent<Image>(sprite, tint);
    image.SetRaycastTarget(false);
    return image;
}

Image& Shade(Transform& parent, std::string name, Color color) {
    Image& image = Create(parent, std::move(name), Fill()).AddComponent<Image>();
    image.SetColor(color);
    return image;
}

Text& Label(Transform& parent, std::string text, const RectLayout& place, float fontSize, Color color) {
    return Create(parent, "Text", place).AddComponent<Text>(std::move(text), fontSize, color);
}

Platform::Button& Button(Transform& parent, std::string id, const RectLayout& place, std::string sprite) {
    SceneObject& object = Identify(Create(parent, "", place), std::move(id));
    // The image goes on before the button, which takes the first graphic on its object as its
    // target when it wakes.
    object.AddComponent<Image>(std::move(sprite));
    auto& button = object.AddComponent<Platform::Button>();
    // The resolved rectangle is measured, since in a stretched layout sizeDelta is not the size.
    // Each side is raised on its own: a 60 × 120 button gets a 96 × 120 touch area, a 96 × 96 one
    // gets none.
    Vector2 size = object.GetTransform().GetRect().Size();
    if (size.x < MIN_TOUCH_SIZE || size.y < MIN_TOUCH_SIZE) {
        Vector2 touch{std::max(size.x, MIN_TOUCH_SIZE), std::max(size.y, MIN_TOUCH_SIZE)};
        Create(object.GetTransform(), "TouchArea", At(Anchor::Center, {0, 0}, touch))
            .AddComponent<Image>()
            .SetColor({1, 1, 1, 0});
    }
    return button;
}

CounterText& Counter(Transform& parent, std::string id, const RectLayout& place, float fontSize, Color color,
                     CounterText::Format format) {
    SceneObject& object = Identify(Create(parent, "", place), std::move(id));
    // Added first because the counter is handed the text it writes to.
    Text& text = object.AddComponent<Text>("", fontSize, color);
    return object.AddComponent<CounterText>(text, std::move(format));
}

} // namespace Platform::Kit
