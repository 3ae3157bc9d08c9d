/*
 * Takes a snapshot of what is drawn and answers questions about it by id. The constructor walks
 * the draw list once and records the visible objects, their bounds and the visible texts; the
 * finding methods search that record and do not collect again. Describe combines a unique id, the
 * texts, the rectangle and the result of Obstacle. Obstacle also asks the live scene through a
 * raycast, so the snapshot must still match it. Bounds are kept with y up and flipped only in
 * Describe.
 */
#include "platform/ui/widget_finder.h"

#include "platform/render/canvas.h"
#include "platform/render/draw_list.h"
#include "platform/render/graphic.h"
#include "platform/render/text.h"
#include "platform/scene/engine.h"
#include "platform/ui/automation.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"

#include <algorithm>
#include <fmt/format.h>

namespace Platform {
namespace {

SceneObject* ParentOf(const SceneObject& object) {
    Transform* parent = object.GetTransform().Parent();
    return parent ? &parent->GameObject() : nullptr;
}

// With y up, x and y are the lower left corner: {0, 0, 10, 10} and {20, 5, 10, 10} give {0, 0, 30,
// 15}.
Rect Union(const Rect& a, const Rect& b) {
    float left = std::min(a.x, b.x);
    float bottom = std::min(a.y, b.y);
    float right = std::max(a.x + a.width, b.x + b.width);
    float top = std::max(a.y + a.height, b.y + b.height);
    return {left, bottom, right - left, top - bottom};
}

/// The screen bounds (y up) of a graphic's rectangle as drawn.
Rect ScreenBounds(const DrawItem& item) {
    Rect local = item.graphic->DrawRect();
    Vector2 corners[] = {
        local.Min(), {local.x + local.width, local.y}, local.Max(), {local.x, local.y + local.height}};
    float left = 0;
    float right = 0;
    float bottom = 0;
    float top = 0;
    // All four corners are transformed because a rotated rectangle can have its extremes at any of
    // them. The first corner seeds the bounds; otherwise the initial zeros would stretch them to
    // the screen's origin.
    for (int i = 0; i < 4; ++i) {
        Vector3 p = item.world.MultiplyPoint({corners[i].x, corners[i].y, 0});
        left = i == 0 ? p.x : std::min(left, p.x);
        right = i == 0 ? p.x : std::max(right, p.x);
        bottom = i == 0 ? p.y : std::min(bottom, p.y);
        top = i == 0 ? p.y : std::max(top, p.y);
    }
    return {left, bottom, right - left, top - bottom};
}

bool OnScreen(const Rect& r) {
    // The comparisons are strict, so a rectangle that merely touches the screen's edge does not
    // count, nor does one without area.
    return r.width > 0 && r.height > 0 && r.x < Screen::Width() && r.y < Screen::Height() &&
           r.x + r.width > 0 && r.y + r.height > 0;
}

/// Drawn so that a player sees something: some opacity, and for a text something to show.
bool ShowsSomething(const DrawItem& item) {
    // The alphas multiply, so an opaque graphic under a fully transparent ancestor is hidden as
    // well.
    if (item.inherited.a * item.graphic->GetColor().a <= 0) {
        return false;
    }
    auto* text = dynamic_cast<const Text*>(item.graphic);
    return !text || !text->GetText().empty();
}

Selectable* UsableSelectable(SceneObject& object) {
    // Goes through all of them, since a disabled widget may share the object with a usable one.
    for (Selectable* s : object.GetComponents<Selectable>()) {
        if (s->IsActiveAndEnabled() && s->Interactable()) {
            return s;
        }
    }
    return nullptr;
}

/// The object a press at this point would go to, as the event system decides it.
SceneObject* PressTarget(Graphic& hit) {
    SceneObject* from = &hit.GameObject();
    // A press handler wins; a click handler is looked for only when no press handler is found.
    auto* down = dynamic_cast<Component*>(EventSystem::FindHandler<IPointerDownHandler>(from));
    if (down) {
        return &down->GameObject();
    }
    auto* click = dynamic_cast<Component*>(EventSystem::FindHandler<IPointerClickHandler>(from));
    return click ? &click->GameObject() : nullptr;
}

} // namespace

std::string ObjectPath(const SceneObject& object) {
    std::string path = object.Name();
    for (SceneObject* o = ParentOf(object); o; o = ParentOf(*o)) {
        path = o->Name() + "/" + path;
    }
    return path;
}

// Each visible graphic adds its bounds to its owner and to every ancestor. This is how a container
// that draws nothing becomes visible and gets a rectangle.
WidgetFinder::WidgetFinder(Engine& engine) : engine(engine) {
    for (const DrawItem& item : CollectDrawList(engine)) {
        if (!ShowsSomething(item)) {
            continue;
        }
        Rect bounds = ScreenBounds(item);
        if (!OnScreen(bounds)) {
            continue;
        }
        if (auto* text = dynamic_cast<const Text*>(item.graphic)) {
            texts.push_back(text);
        }
        SceneObject* owner = &item.graphic->GameObject();
        std::vector<SceneObject*> chain;
        for (SceneObject* o = owner; o; o = ParentOf(*o)) {
            chain.push_back(o);
        }
        // Outermost first, so that a container comes before what it holds.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            // The first graphic at or below an object fixes its place in `visible`; later ones
            // only widen its bounds, so no object is listed twice.
            auto [entry, added] = seen.try_emplace(*it);
            Seen& s = entry->second;
            if (added) {
                s.subtree = bounds;
                visible.push_back(*it);
            } else {
                s.subtree = Union(s.subtree, bounds);
            }
        }
        // Own bounds are kept apart from the subtree's, so a child that sticks out of a panel does
        // not shift the panel's centre, where a tap would be tried.
        Seen& own = seen.at(owner);
        own.own = own.drawsItself ? Union(own.own, bounds) : bounds;
        own.drawsItself = true;
    }
}

// Consumes the id from its end while climbing the hierarchy. For "Popup/Play" on an object "Play",
// the name and its slash are cut off, and "Popup" is compared with the parent. The whole remainder
// is compared first, so a name that itself contains '/' can match.
bool WidgetFinder::Matches(const SceneObject& object, std::string_view id) {
    const SceneObject* o = &object;
    std::string_view rest = id;
    while (o) {
        const std::string& name = o->Name();
        if (rest == name) {
            return true;
        }
        // The length test needs at least one character before the slash and keeps the index below
        // from wrapping: "/Play" against "Play" is 5 <= 5 and fails.
        if (rest.size() <= name.size() + 1 || !rest.ends_with(name) ||
            rest[rest.size() - name.size() - 1] != '/') {
            return false;
        }
        rest.remove_suffix(name.size() + 1);
        o = ParentOf(*o);
    }
    return false;
}

std::vector<SceneObject*> WidgetFinder::FindAll(std::string_view id) const {
    std::vector<SceneObject*> found;
    for (SceneObject* o : visible) {
        if (Matches(*o, id)) {
            found.push_back(o);
        }
    }
    return found;
}

Result<WidgetInfo> WidgetFinder::Find(std::string_view id) const {
    std::vector<SceneObject*> found = FindAll(id);
    if (found.empty()) {
        return Error{fmt::format("no visible widget '{0}'", id)};
    }
    // An ambiguous id is an error rather than a pick of the first; the listed paths show the
    // caller how to narrow it.
    if (found.size() > 1) {
        std::string paths;
        for (SceneObject* o : found) {
            paths += (paths.empty() ? "" : ", ") + ObjectPath(*o);
        }
        return Error{fmt::format("'{0}' names {1} visible objects: {2}", id, found.size(), paths)};
    }
    return Describe(*found.front());
}

SceneObject* WidgetFinder::First(std::string_view id) const {
    std::vector<SceneObject*> found = FindAll(id);
    return found.empty() ? nullptr : found.front();
}

std::vector<WidgetInfo> WidgetFinder::Widgets() const {
    std::vector<WidgetInfo> widgets;
    for (SceneObject* o : visible) {
        // `texts` holds only visible texts, so an object whose own text is empty or transparent
        // does not qualify by it.
        bool ownText =
            std::any_of(texts.begin(), texts.end(), [o](const Text* t) { return &t->GameObject() == o; });
        if (ownText || o->GetComponent<Selectable>() || o->GetComponent<Kit::AutomationId>()) {
            widgets.push_back(Describe(*o));
        }
    }
    return widgets;
}

Rect WidgetFinder::ScreenRectUp(const SceneObject& object) const {
    auto it = seen.find(&object);
    if (it == seen.end()) {
        return {};
    }
    // An object's own graphics take precedence; the subtree stands in only for a pure container.
    return it->second.drawsItself ? it->second.own : it->second.subtree;
}

WidgetInfo WidgetFinder::Describe(SceneObject& object) const {
    WidgetInfo info;
    info.object = &object;
    info.id = UniqueId(object);
    for (const Text* t : texts) {
        if (t->GetTransform().IsChildOf(object.GetTransform())) {
            info.text += (info.text.empty() ? "" : " ") + t->GetText();
        }
    }
    Rect up = ScreenRectUp(object);
    // Flips to y down, measuring from the rectangle's top: on a 1280 high screen, y 100 and height
    // 50 give 1280 - 150 = 1130.
    info.screenRect = {up.x, static_cast<float>(Screen::Height()) - (up.y + up.height), up.width, up.height};
    info.interactable = Obstacle(object).empty();
    return info;
}

// The checks run from the object outward: visible, usable, an event system present, then the
// raycast. The first that fails gives the reason, and an empty string means that a tap gets
// through.
std::string WidgetFinder::Obstacle(SceneObject& object) const {
    if (!seen.contains(&object)) {
        return "it is not visible";
    }
    if (!UsableSelectable(object)) {
        return object.GetComponent<Selectable>() ? "it is disabled"
                                                 : "it has no button, toggle, slider or input field";
    }
    EventSystem* events = EventSystem::Current();
    if (!events || !events->IsActiveAndEnabled()) {
        return "the scene has no event system to take pointers";
    }
    // The raycast gets the y up rectangle, not the flipped one that Describe reports.
    Graphic* hit = EventSystem::RaycastTopmost(engine, ScreenRectUp(object).Center());
    SceneObject* target = hit ? PressTarget(*hit) : nullptr;
    // The hit graphic may be a child such as a label or icon; what counts is whether the press
    // ends at this object.
    if (target == &object) {
        return "";
    }
    if (!hit) {
        return "nothing under its centre takes pointers";
    }
    return fmt::format("'{0}' covers it", ObjectPath(hit->GameObject()));
}

// Lengthens the id by one ancestor at a time until it is unambiguous. With a "Play" under both
// "Popup" and "Menu", "Play" names two objects, so the result is "Popup/Play" for the first.
std::string WidgetFinder::UniqueId(SceneObject& object) const {
    std::string id = object.Name();
    for (SceneObject* parent = ParentOf(object);; parent = ParentOf(*parent)) {
        std::vector<SceneObject*> named = FindAll(id);
        // The identity test matters for an object that is not visible: its id could name exactly
        // one other object.
        if (named.size() == 1 && named.front() == &object) {
            return id;
        }
        // At the root there is nothing left to add, so the full path is returned even if it is
        // shared.
        if (!parent) {
            return id;
        }
        id = parent->Name() + "/" + id;
    }
}

} // namespace Platform
