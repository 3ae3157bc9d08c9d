#include "platform/host/browser_loop.h"
#include "platform/input/input.h"

#include <algorithm>
#include <emscripten/emscripten.h>

namespace {

Platform::WindowHost* running = nullptr;
/// What the last frames cost the main thread (the engine's frame and presenting), for the benchmarks.
constexpr int MEASURED_FRAMES = 120;
double frameCost[MEASURED_FRAMES] = {};
int framesMeasured = 0;

} // namespace

/// The mean cost of the last frames (up to 120) in milliseconds; the browser test reads it.
extern "C" EMSCRIPTEN_KEEPALIVE double oozeway_frame_milliseconds() {
    int count = std::min(framesMeasured, MEASURED_FRAMES);
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += frameCost[i];
    }
    return count == 0 ? 0 : sum / count;
}

/// Called by the page's script when the player goes back (the browser's back gesture or button).
extern "C" EMSCRIPTEN_KEEPALIVE void oozeway_back() {
    if (running) {
        auto& input = running->GetEngine().GetInput();
        input.Queue({Platform::InputEvent::Kind::BackDown});
        input.Queue({Platform::InputEvent::Kind::BackUp});
    }
}

namespace Platform {

void RunInBrowser(WindowHost& host) {
    running = &host;
    // 0: at the display's rate (requestAnimationFrame); 1: main() does not return to its caller.
    emscripten_set_main_loop_arg(
        [](void* data) {
            double begun = emscripten_get_now();
            bool open = static_cast<WindowHost*>(data)->Step();
            frameCost[framesMeasured++ % MEASURED_FRAMES] = emscripten_get_now() - begun;
            if (!open) {
                emscripten_cancel_main_loop();
            }
        },
        &host, 0, 1);
    __builtin_unreachable();
}

} // namespace Platform
