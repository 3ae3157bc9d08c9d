#pragma once

#include "platform/core/result.h"
#include "platform/host/frame_pacer.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"

#include <functional>
#include <string_view>

namespace Platform {

/// Runs the engine without a window: every frame lasts exactly `frameTime` seconds of game time and
/// none is slept, so runs are deterministic. Input is fed by code. Tests, CLI runs and screenshots use
/// it. Main thread only.
class HeadlessHost {
public:
    explicit HeadlessHost(double frameTime = 1.0 / 60.0) : frameTime(frameTime), pacer(frameTime) {}

    Engine& GetEngine() { return engine; }
    double FrameTime() const { return frameTime; }

    /// With it on (the game executable), a frame that ends while the game waits for other threads
    /// (MainThreadDispatcher::Awaiting: backend calls, downloads) is paced to `frameTime` of real time, so
    /// that game-time timeouts and delays measure real time while the backend answers. Frames stay
    /// fixed steps; with nothing awaited they run unslept.
    void SetRealTimeWhileAwaiting(bool on) { realTimeWhileAwaiting = on; }

    void RunFrame();
    void RunFrames(int count);
    /// Runs frames until at least `seconds` of game time have passed (none at a time scale of 0).
    void RunSeconds(double seconds);
    /// Runs frames until `done` holds, at most `maxFrames`; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    /// Runs frames until `done` holds, for at most `seconds` of real time (checked before every frame);
    /// returns whether it held.
    bool RunUntilRealTime(const std::function<bool()>& done, double seconds);
    /// Runs frames until the scene with this name is active and one frame has run in it (its Start
    /// hooks), for at most `seconds` of real time; an error names the scene that is active instead.
    Status RunUntilScene(std::string_view name, double seconds);

    void Feed(const InputEvent& event) { engine.GetInput().Queue(event); }
    void TouchDown(int finger, Vector2 position) { Feed({InputEvent::Kind::FingerDown, finger, position}); }
    void TouchMove(int finger, Vector2 position) { Feed({InputEvent::Kind::FingerMove, finger, position}); }
    void TouchUp(int finger, Vector2 position) { Feed({InputEvent::Kind::FingerUp, finger, position}); }
    void MouseDown(Vector2 position, int button = 0) {
        Feed({InputEvent::Kind::MouseDown, button, position});
    }
    void MouseMove(Vector2 position) { Feed({InputEvent::Kind::MouseMove, 0, position}); }
    void MouseUp(Vector2 position, int button = 0) { Feed({InputEvent::Kind::MouseUp, button, position}); }
    void PressBack() {
        Feed({InputEvent::Kind::BackDown});
        Feed({InputEvent::Kind::BackUp});
    }

private:
    Engine engine;
    double frameTime;
    FramePacer pacer;
    bool realTimeWhileAwaiting = false;
};

} // namespace Platform
