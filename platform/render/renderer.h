#pragma once

#include "platform/core/result.h"
#include "platform/render/color.h"
#include "platform/render/draw_recording.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class Engine;

/// Draws every canvas of an engine onto an output: an offscreen picture (tests, screenshots, benches) or
/// the SDL renderer of a window. The logical 720 × 1280 screen is scaled to fit the output, centred,
/// with letterbox bars, so a window and an offscreen picture of the same size get the same pixels.
/// Sprites are rasterised from their SVG files at the size they are drawn and cached. Main thread only.
class Renderer {
public:
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// A software renderer drawing into its own picture; needs no display.
    static Result<std::unique_ptr<Renderer>> CreateOffscreen(int width, int height);
    /// Draws into an SDL_Renderer owned by the caller (the window host), which must outlive this.
    static Result<std::unique_ptr<Renderer>> ForSdlRenderer(void* sdlRenderer);

    /// Clears the output and draws every canvas of the engine.
    void Render(Engine& engine);
    /// Draws as Render does, but only when the frame would differ from what the output shows (what the
    /// graphics draw, the output's size, the colours); returns whether it drew. An idle window then skips
    /// the blits, which are nearly all of a frame's cost. Call Invalidate when the output lost its pixels.
    bool RenderChanged(Engine& engine);
    /// Forgets what the output shows, so the next RenderChanged draws.
    void Invalidate();

    int OutputWidth() const;
    int OutputHeight() const;
    /// Colour behind the canvas's content, and of the bars around it.
    void SetClearColor(Color value) { clearColor = value; }
    void SetLetterboxColor(Color value) { letterboxColor = value; }

    /// The output as 0xRRGGBB values, row by row from the top.
    Result<std::vector<std::uint32_t>> ReadPixels() const;
    Status SavePng(const std::string& file) const;

    /// Maps an output pixel (origin top left) to a logical screen point (origin lower left).
    struct Mapping {
        float scale = 1;
        float offsetX = 0;
        float offsetY = 0;
    };
    Mapping CurrentMapping() const;
    static Mapping MappingFor(int outputWidth, int outputHeight);

    /// Number of sprite and text textures in the caches (for tests and benches).
    std::size_t CachedTextures() const;

    struct Impl;

private:
    explicit Renderer(std::unique_ptr<Impl> impl);
    /// What the engine's graphics draw this frame, laid out for the output's current size.
    DrawRecording Record(Engine& engine);
    /// Clears the output and draws the recording; it is then what the output shows.
    void Draw(DrawRecording recording);

    std::unique_ptr<Impl> impl;
    Color clearColor = Color::Hex(0x2b1f4a);
    Color letterboxColor = Color::Hex(0x120c22);
};

/// Draws the frame with the given number (Time frame count) into a PNG: installed as the engine's
/// renderer, it does nothing on other frames. Used by `oozeway --headless --screenshot`.
class FrameCapture {
public:
    FrameCapture(std::unique_ptr<Renderer> renderer, std::int64_t frame, std::string file);
    /// Installs itself as the engine's renderer; this object must outlive the engine's frames.
    void Attach(Engine& engine);
    /// Draws and saves now (for a run of zero frames).
    void CaptureNow(Engine& engine);
    bool Captured() const { return captured; }
    /// The outcome of the capture; an error until it happened.
    const Status& Outcome() const { return outcome; }
    Renderer& GetRenderer() { return *renderer; }

private:
    std::unique_ptr<Renderer> renderer;
    std::int64_t frame;
    std::string file;
    bool captured = false;
    Status outcome = Error{"the frame to capture has not been drawn"};
};

} // namespace Platform
