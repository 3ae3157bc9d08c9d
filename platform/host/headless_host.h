#pragma once

#include "platform/input/input.h"
#include "platform/scene/engine.h"

#include <functional>

namespace Platform {

/// Runs the engine without a window: every frame lasts exactly `frameTime` seconds of real time and
/// none is slept, so runs are deterministic. Input is fed by code. Tests, CLI runs and screenshots use
/// it. Main thread only.
class HeadlessHost {
public:
    explicit HeadlessHost(double frameTime = 1.0 / 60.0) : frameTime(frameTime) {}

    Engine& GetEngine() { return engine; }
    double FrameTime() const { return frameTime; }

    void RunFrame() { engine.RunFrame(frameTime); }
    void RunFrames(int count);
    /// Runs frames until at least `seconds` of game time have passed (none at a time scale of 0).
    void RunSeconds(double seconds);
    /// Runs frames until `done` holds, at most `maxFrames`; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);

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
};

} // namespace Platform
