#pragma once

#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

#include <string>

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
/// anything else); decoration (pictures named after their sprite, texts named "Text") has none. The
/// marker puts a widget in the UI driver's listing even when it has no control or text of its own (a
/// window's panel). Finding widgets is `Platform::WidgetFinder` (platform/ui/widget_finder.h). Keep ids
/// unique among the widgets visible at one time.
class AutomationId : public Component {};

/// Names `object` `id` and marks it as a widget with that automation id; returns the object.
SceneObject& Identify(SceneObject& object, std::string id);

/// The rectangle of `transform` on the logical screen, y down (the bounds of its rotated or scaled
/// corners); a transform without a rectangle gives an empty rectangle at its position.
Rect ScreenRect(const Transform& transform);

/// The centre of the object's rectangle as the input layer takes positions (logical pixels, y up), so
/// that a press and release there through the host taps the widget.
Vector2 TapPoint(const SceneObject& object);

} // namespace Platform::Kit
