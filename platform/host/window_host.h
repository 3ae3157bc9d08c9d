#pragma once

#include "platform/core/result.h"
#include "platform/scene/engine.h"

#include <memory>
#include <string>

namespace Platform {

class Renderer;

/// Runs the engine in a desktop window (SDL2) with real time: a resizable, high-DPI aware portrait
/// window showing the logical 720 × 1280 screen scaled to fit (letterboxed), presented at the display's
/// rate (vsync) and never faster than 60 frames a second, measured. Mouse, touches, typed text and Escape /
/// the platform back key (the back key) become engine input in logical screen pixels, origin lower left,
/// exactly where the picture shows them. Sound is switched on while the window is open. Main thread only; Run
/// returns when the window closes.
class WindowHost {
public:
    struct Settings {
        std::string title = "Oozeway";
        int width = 405;
        int height = 720;
        /// Draw with SDL's software renderer (pixel-identical to offscreen pictures) instead of the GPU.
        bool softwareRenderer = false;
        /// Open the audio device (off for tests).
        bool audio = true;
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
    /// The renderer drawing into the window (null before Open).
    Renderer* GetRenderer() { return renderer.get(); }

    /// A point of the window (SDL window coordinates, origin top left) on the logical screen (origin lower
    /// left), through the high-DPI factor and the letterbox: where mouse and touch input lands.
    Vector2 WindowToScreen(float x, float y) const;

private:
    void PumpEvents(bool& quit);

    Settings settings;
    Engine engine;
    void* window = nullptr;
    void* sdlRenderer = nullptr;
    std::unique_ptr<Renderer> renderer;
    bool audioOpened = false;
};

} // namespace Platform
