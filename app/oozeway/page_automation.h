#pragma once

#include "platform/host/window_host.h"

namespace Oozeway::App {

/// Web build: lets the page's script (and the browser test driving it) ask where a widget is, as the UI
/// driver finds it, in the page's CSS pixels: `Module.ccall("oozeway_locate", "string", ["string"], [id])`
/// gives {"scene", "visible", "interactable", "x", "y", "text"} for an automation id, and for "cell:X,Y"
/// the centre of that field cell while a level is in play. Reads only; the taps come as real touches.
void ExposeToPage(Platform::WindowHost& host);

} // namespace Oozeway::App
