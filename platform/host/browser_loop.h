#pragma once

#include "platform/host/window_host.h"

namespace Platform {

/// The web build's frame loop: the browser calls `host.Step()` once per animation frame
/// (emscripten_set_main_loop: no blocking loop, so no ASYNCIFY), and main() returns to the browser while
/// everything it made stays alive. The page's back gesture (history back, see the page's script) reaches
/// the game as the back key, as Escape does. Never returns.
[[noreturn]] void RunInBrowser(WindowHost& host);

} // namespace Platform
