#pragma once

#include "platform/render/color.h"
#include "platform/render/text.h"
#include "platform/scene/scene_object.h"

#include <string>

namespace Platform::Kit {

/// The dark plum of the art's outlines, for texts on light panels.
inline constexpr Platform::Color INK = Platform::Color::Hex(0x3a2450);

/// The parts of a window made by Window.
struct WindowFrame {
    /// Covers the screen and carries the window's automation id; show and hide this.
    Platform::SceneObject& root;
    /// The panel the window's content is laid out in.
    Platform::Transform& panel;
    /// The text on the ribbon at the panel's top.
    Platform::Text& title;
};

/// A window in the game's style under `parent` (a screen canvas): a root with automation id `id`
/// over the whole screen, a shade over what lies behind that takes every tap, and a centred panel of
/// `size` showing `sprite`, with a ribbon carrying `title` across its top. Main thread only.
WindowFrame Window(Platform::Transform& parent, std::string id, Platform::Vector2 size, std::string sprite,
                   std::string title);

} // namespace Platform::Kit
