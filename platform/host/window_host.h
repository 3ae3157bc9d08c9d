#pragma once

#include "platform/core/result.h"
#include "platform/scene/engine.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Platform {

class Renderer;

/// Runs the engine in a desktop window (SDL2) with real time: a resizable, high-DPI aware portrait
/// window showing the logical 720 × 1280 screen scaled to fit (letterboxed), presented at the display's
/// rate (vsync) and never faster than 60 frames a second, measured; a frame that would show what the window
/// shows already is neither drawn nor presented, so an idle screen costs little. Mouse, touches, typed text
/// and Escape / the platform back key (the back key) become engine input in logical screen pixels, origin
/// lower left, exactly where the picture shows them. Sound is switched on while the window is open. Main
/// thread only; Run returns when the window closes.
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
    /// One frame on measured time (the first one 1/60 s): events, the engine's frame, presenting. False
    /// once the window was closed. The browser's frame callback calls it (RunInBrowser); Run loops on it.
    bool Step();
    Engine& GetEngine() { return engine; }
    /// The renderer drawing into the window (null before Open).
    Renderer* GetRenderer() { return renderer.get(); }

    /// A point of the window (SDL window coordinates, origin top left) on the logical screen (origin lower
    /// left), through the high-DPI factor and the letterbox: where mouse and touch input lands.
    Vector2 WindowToScreen(float x, float y) const;
    /// The inverse: where a point of the logical screen (origin lower left) shows in the window.
    Vector2 ScreenToWindow(Vector2 screen) const;

private:
    /// The window's size in points and the renderer's output in pixels, and pixels per point.
    struct Geometry {
        int windowWidth = 1;
        int windowHeight = 1;
        int outputWidth = 1;
        int outputHeight = 1;
        float scaleX = 1;
        float scaleY = 1;
    };
    Geometry CurrentGeometry() const;
    void PumpEvents(bool& quit);

    Settings settings;
    Engine engine;
    void* window = nullptr;
    void* sdlRenderer = nullptr;
    std::unique_ptr<Renderer> renderer;
    bool audioOpened = false;
    /// Whether this frame drew (and so is presented).
    bool drew = false;
    std::uint64_t lastFrame = 0;
    long framesRun = 0;
};

} // namespace Platform
