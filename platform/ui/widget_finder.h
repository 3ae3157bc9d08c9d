#pragma once

#include "platform/core/result.h"
#include "platform/scene/transform.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform {

class Engine;
class SceneObject;
class Text;

/// What the UI driver sees of one visible object.
struct WidgetInfo {
    SceneObject* object = nullptr;
    /// The shortest id that names this object alone among the visible ones (its name, else a path of
    /// names from an ancestor; the full path when even that is shared).
    std::string id;
    /// The non-empty texts drawn at or below it, in drawing order, joined by single blanks.
    std::string text;
    /// Where it is drawn, in logical screen pixels with the origin at the top left (y down): its own
    /// graphics, or those below it when it draws nothing itself.
    Rect screenRect;
    /// A tap at the centre of screenRect reaches an enabled, interactable button, toggle, slider or
    /// input field on this object.
    bool interactable = false;
};

/// Finds visible objects by automation id in one moment's drawing (take a new finder after frames
/// ran). An id is an object's name. An id with '/' names an object whose name equals it, or a path of
/// names down the hierarchy from any ancestor: "Popup/Play" is an object "Play" whose parent is
/// "Popup", or an object named "Popup/Play". An object is visible when it is active and a graphic at
/// or below it is drawn on the screen with some opacity (a text only when it has something to show).
/// Main thread only; the engine must outlive the finder, and the finder must not outlive the frame.
class WidgetFinder {
public:
    explicit WidgetFinder(Engine& engine);

    /// Whether `id` names `object` (visible or not).
    static bool Matches(const SceneObject& object, std::string_view id);

    /// The visible objects `id` names, in drawing order.
    std::vector<SceneObject*> FindAll(std::string_view id) const;
    /// The first visible object `id` names, in drawing order; null when none does.
    SceneObject* First(std::string_view id) const;
    /// The one visible object `id` names; an error naming the id when none or several do.
    Result<WidgetInfo> Find(std::string_view id) const;
    /// Every visible widget, in drawing order: objects with a button, toggle, slider or input field, and
    /// objects showing a text of their own.
    std::vector<WidgetInfo> Widgets() const;
    /// A visible object as the driver reports it.
    WidgetInfo Describe(SceneObject& object) const;
    /// Why a tap at the object's centre would not reach one of its widgets; empty when it would.
    std::string Obstacle(SceneObject& object) const;

private:
    struct Seen {
        /// Bounds (screen, y up) of the object's own drawn graphics, and of those at or below it.
        bool drawsItself = false;
        Rect own;
        Rect subtree;
    };

    Rect ScreenRectUp(const SceneObject& object) const;
    std::string UniqueId(SceneObject& object) const;

    Engine& engine;
    /// In drawing order of their first graphic, containers before their content.
    std::vector<SceneObject*> visible;
    std::unordered_map<const SceneObject*, Seen> seen;
    /// The visible texts in drawing order.
    std::vector<const Text*> texts;
};

/// The path of names from the object's root down to it, joined by '/'.
std::string ObjectPath(const SceneObject& object);

} // namespace Platform
