#pragma once

#include <cstdint>

namespace Platform {

/// The engine's clock values for the current frame or physics step. Owned by the Engine; game code
/// reads it through Time.
class TimeState {
public:
    double time = 0;              // game time since start, time scale applied
    double unscaledTime = 0;      // real time since start as the host measures it
    double deltaTime = 0;         // this frame's game time (the fixed step inside FixedUpdate)
    double unscaledDeltaTime = 0; // this frame's real time
    double fixedDeltaTime = 0.02;
    double fixedTime = 0; // game time of the last physics step
    double timeScale = 1;
    double maximumDeltaTime = 1.0 / 3.0; // a longer frame is counted as this long
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

/// Read access to the current engine's clock (main thread only).
class Time {
public:
    /// Duration of the current frame in game time; inside a physics step, the fixed step.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    /// Game time since start (seconds, time scale applied).
    static double TimeSinceStart();
    static double UnscaledTime();
    /// Real time since the engine started, as the host measures it.
    static double RealtimeSinceStartup() { return UnscaledTime(); }
    static float TimeScale();
    /// 0 pauses game time (physics steps and game-time waits stop); real-time waits go on.
    static void SetTimeScale(float scale);
    static std::int64_t FrameCount();
};

} // namespace Platform
