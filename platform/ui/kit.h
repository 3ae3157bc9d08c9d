#pragma once

#include "platform/render/color.h"
#include "platform/render/image.h"
#include "platform/render/text.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/automation.h"
#include "platform/ui/counter_text.h"
#include "platform/ui/place.h"
#include "platform/ui/selectable.h"

#include <string>

namespace Platform {
class Engine;
}

// The scene-building kit: one call per widget for the game's screens, windows and popups, laid out by
// anchors in logical pixels with y down (platform/ui/place.h), with automation ids for tests and the UI
// driver (platform/ui/automation.h). Every builder creates the widget's object under `parent` (built
// in the parent's scene), adds the components it needs and returns the piece a caller goes on with.
// Main thread only; call while building a scene or from a component hook, never inside a physics step.
namespace Platform::Kit {

/// Whether a picture takes taps: a window's panel keeps them from what lies under it, decoration lets
/// them through to the widgets behind.
enum class Taps { Pass, Block };

/// The smallest side, in logical pixels, of the area over which a button takes taps (a thumb).
inline constexpr float MIN_TOUCH_SIZE = 96;

/// The root of a screen: a screen-space canvas object named `name`, laid over the whole 720 × 1280
/// logical screen when it wakes.
SceneObject& ScreenCanvas(Engine& engine, std::string name = "Canvas");

/// An empty rectangle at `place`: a group to lay others out in, or a page, window or popup to show and
/// hide (give it an id with Identify when a driver should see it).
SceneObject& Panel(Transform& parent, std::string name, const RectLayout& place);

/// A panel that shows `sprite` over its rectangle, on its own object.
SceneObject& Panel(Transform& parent, std::string name, const RectLayout& place, std::string sprite,
                   Taps taps = Taps::Pass);

/// A picture of `sprite`, named after its sprite path; it lets taps through.
Image& Picture(Transform& parent, const std::string& sprite, const RectLayout& place,
               Color tint = Color::White());

/// A cover of the parent's whole rectangle in `color` (invisible by default) that takes every tap:
/// the input blocker of a level, the shade behind a window.
Image& Shade(Transform& parent, std::string name, Color color = Color(0, 0, 0, 0));

/// A text named "Text" in the game's font at `fontSize`, centred on one line; change its Style() for
/// alignment or wrapping.
Text& Label(Transform& parent, std::string text, const RectLayout& place, float fontSize,
            Color color = Color::White());

/// A push button with automation id `id`: its object shows `sprite` at `place` (the button's target
/// graphic, dimmed while pressed or not interactable). A button drawn smaller than MIN_TOUCH_SIZE on a
/// side still takes taps over MIN_TOUCH_SIZE around its centre, through an invisible first child named
/// "TouchArea"; icons and labels added to it later draw on top and pass taps to it.
Platform::Button& Button(Transform& parent, std::string id, const RectLayout& place, std::string sprite);

/// A counter with automation id `id`: a Text at `place` bound to a whole number (see CounterText);
/// empty until its value is first set.
CounterText& Counter(Transform& parent, std::string id, const RectLayout& place, float fontSize,
                     Color color = Color::White(), CounterText::Format format = {});

/// Calls `target.*method()` on every click of `button` for as long as `target` exists: a click after
/// the target is destroyed does nothing.
template <class T>
void OnClick(Platform::Button& button, T& target, void (T::*method)()) {
    button.onClick += [ref = Ref<T>(target), method] {
        if (T* t = ref.Get()) {
            (t->*method)();
        }
    };
}

} // namespace Platform::Kit
