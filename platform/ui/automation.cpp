/*
 * Names widgets for lookup and works out where they are on the screen. ScreenRect gives bounds
 * with y down, and TapPoint turns their centre back to y up for input.
 */
#include "platform/ui/automation.h"

#include "platform/render/canvas.h"
#include "platform/scene/scene_object.h"

#include <algorithm>

namespace Platform::Kit {

SceneObject& Identify(SceneObject& object, std::string id) {
    object.SetName(std::move(id));
    // Calling this again renames the object without adding a second marker.
    if (!object.GetComponent<AutomationId>()) {
        object.AddComponent<AutomationId>();
    }
    return object;
}

Rect ScreenRect(const Transform& transform) {
    Rect local = transform.GetRect();
    Vector2 corners[] = {
        local.Min(), {local.x + local.width, local.y}, local.Max(), {local.x, local.y + local.height}};
    Vector2 low{}, high{};
    for (std::size_t i = 0; i < std::size(corners); ++i) {
        Vector2 p = transform.TransformPoint({corners[i].x, corners[i].y, 0}).XY();
        // The first corner seeds both bounds; starting from zero would stretch them to the origin.
        low = i == 0 ? p : Vector2{std::min(low.x, p.x), std::min(low.y, p.y)};
        high = i == 0 ? p : Vector2{std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    // On a screen 1000 high, corners from y 100 to 300 give a top of 700 and a height of 200.
    return {low.x, Screen::Size().y - high.y, high.x - low.x, high.y - low.y};
}

Vector2 TapPoint(const SceneObject& object) {
    Rect rect = ScreenRect(object.GetTransform());
    return {rect.x + rect.width / 2, Screen::Size().y - (rect.y + rect.height / 2)};
}

} // namespace Platform::Kit
