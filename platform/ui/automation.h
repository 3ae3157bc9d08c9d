#pragma once

#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class Engine;
class SceneObject;
} // namespace Platform

namespace Platform::Kit {

/// Automation ids: the handles by which tests and the UI driver find a widget. A widget's id is its
/// scene object's whole name, written out in full where a widget belongs to a window or popup:
/// "LevelStartPopup/Play" is the name of the popup's play button, "Level5" the name of a map button.
/// The "/" is part of the name, not a path; nothing is prefixed for the widget by its parents, so an id
/// reads the same in the code that builds it, in docs/ui-driver.md and in a driver script. An object
/// carries an id when it has this marker (the kit's Button and Counter add it; Identify adds it to
/// anything else); decoration (pictures named after their sprite, texts named "Text") has none. Keep
/// ids unique among the widgets visible at one time.
class AutomationId : public Component {};

/// Names `object` `id` and marks it as a widget with that automation id; returns the object.
SceneObject& Identify(SceneObject& object, std::string id);

/// What a UI driver reports of a widget.
struct WidgetInfo {
    std::string id;
    /// The widget's visible text: its own Text, or the first active Text below it; empty when none.
    std::string text;
    /// The widget's rectangle on the logical screen, in pixels with y down: x, y is its top left corner.
    Rect rect;
    /// It has an enabled, interactable Selectable (button, toggle, slider, input) and no canvas group
    /// above it turns pointer events off.
    bool interactable = false;
};

/// Whether the object is drawn: active in the hierarchy and not faded out by a canvas group above it.
bool IsVisible(const SceneObject& object);

/// The visible widget with automation id `id`, the first one created when several are; null when none.
/// Main thread only, between frames or in a hook; the pointer is valid until the end of the frame.
SceneObject* FindVisible(const Engine& engine, std::string_view id);

/// Every visible widget, in creation order. Main thread only.
std::vector<WidgetInfo> VisibleWidgets(const Engine& engine);

/// The report of one widget (`id` is its name, marked or not).
WidgetInfo Describe(const SceneObject& object);

/// The rectangle of `transform` on the logical screen, y down (the bounds of its rotated or scaled
/// corners); a transform without a rectangle gives an empty rectangle at its position.
Rect ScreenRect(const Transform& transform);

/// The centre of the object's rectangle as the input layer takes positions (logical pixels, y up), so
/// that a press and release there through the host taps the widget.
Vector2 TapPoint(const SceneObject& object);

} // namespace Platform::Kit
