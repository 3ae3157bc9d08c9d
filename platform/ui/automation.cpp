#include "platform/ui/automation.h"

#include "platform/render/canvas.h"
#include "platform/render/text.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/selectable.h"

#include <algorithm>

namespace Platform::Kit {
namespace {

/// Whether a canvas group on the object or above it fades it out (`alpha`) or turns pointers off.
bool GroupsAllow(const SceneObject& object, bool pointer) {
    float alpha = 1;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        auto* group = t->GameObject().GetComponent<CanvasGroup>();
        if (!group || !group->Enabled()) {
            continue;
        }
        alpha *= group->alpha;
        if (pointer && (!group->blocksRaycasts || !group->interactable)) {
            return false;
        }
    }
    return alpha > 0;
}

std::string VisibleText(const SceneObject& object) {
    for (Text* text : object.GetComponentsInChildren<Text>(false)) {
        if (text->Enabled()) {
            return text->GetText();
        }
    }
    return {};
}

bool Interactable(const SceneObject& object) {
    auto* selectable = object.GetComponent<Selectable>();
    return selectable && selectable->Interactable() && selectable->IsActiveAndEnabled() &&
           GroupsAllow(object, true);
}

} // namespace

SceneObject& Identify(SceneObject& object, std::string id) {
    object.SetName(std::move(id));
    if (!object.GetComponent<AutomationId>()) {
        object.AddComponent<AutomationId>();
    }
    return object;
}

bool IsVisible(const SceneObject& object) {
    return !object.IsDestroyed() && object.ActiveInHierarchy() && GroupsAllow(object, false);
}

SceneObject* FindVisible(const Engine& engine, std::string_view id) {
    for (AutomationId* marker : engine.FindObjectsOfType<AutomationId>()) {
        SceneObject& object = marker->GameObject();
        if (object.Name() == id && IsVisible(object)) {
            return &object;
        }
    }
    return nullptr;
}

std::vector<WidgetInfo> VisibleWidgets(const Engine& engine) {
    std::vector<WidgetInfo> widgets;
    for (AutomationId* marker : engine.FindObjectsOfType<AutomationId>()) {
        if (IsVisible(marker->GameObject())) {
            widgets.push_back(Describe(marker->GameObject()));
        }
    }
    return widgets;
}

WidgetInfo Describe(const SceneObject& object) {
    return {object.Name(), VisibleText(object), ScreenRect(object.GetTransform()), Interactable(object)};
}

Rect ScreenRect(const Transform& transform) {
    Rect local = transform.GetRect();
    Vector2 corners[] = {
        local.Min(), {local.x + local.width, local.y}, local.Max(), {local.x, local.y + local.height}};
    Vector2 low{}, high{};
    for (std::size_t i = 0; i < std::size(corners); ++i) {
        Vector2 p = transform.TransformPoint({corners[i].x, corners[i].y, 0}).XY();
        low = i == 0 ? p : Vector2{std::min(low.x, p.x), std::min(low.y, p.y)};
        high = i == 0 ? p : Vector2{std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return {low.x, Screen::Size().y - high.y, high.x - low.x, high.y - low.y};
}

Vector2 TapPoint(const SceneObject& object) {
    Rect rect = ScreenRect(object.GetTransform());
    return {rect.x + rect.width / 2, Screen::Size().y - (rect.y + rect.height / 2)};
}

} // namespace Platform::Kit
