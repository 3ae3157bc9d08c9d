#pragma once

#include "platform/core/result.h"
#include "platform/scene/engine.h"

#include <string>

namespace Platform {

/// Runs the engine in a desktop window (SDL2) with real time: a portrait phone-sized window whose mouse,
/// touches and Escape key (the back key) become engine input in screen pixels, origin lower left.
/// Main thread only; Run returns when the window is closed.
class WindowHost {
public:
    struct Settings {
        std::string title = "Oozeway";
        int width = 405;
        int height = 720;
    };

    explicit WindowHost(Settings settings);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    /// Opens the window; a clear error when no display is available.
    Status Open();
    /// Runs frames until the window is closed or `maxFrames` frames ran (negative: no limit).
    void Run(int maxFrames = -1);
    Engine& GetEngine() { return engine; }

private:
    void PumpEvents(bool& quit);

    Settings settings;
    Engine engine;
    void* window = nullptr;
    void* renderer = nullptr;
};

} // namespace Platform
