/*
 * Gives static access to the clock of the current engine, so an engine must be current before a
 * call. Values are stored as doubles and most narrow to float on reading; the setters keep them in
 * range.
 */
#include "platform/scene/time.h"

#include "platform/scene/engine.h"

namespace Platform {
namespace {
TimeState& State() {
    return Engine::Current().GetTime();
}
} // namespace

float Time::DeltaTime() {
    return static_cast<float>(State().deltaTime);
}
float Time::UnscaledDeltaTime() {
    return static_cast<float>(State().unscaledDeltaTime);
}
float Time::FixedDeltaTime() {
    return static_cast<float>(State().fixedDeltaTime);
}
void Time::SetFixedDeltaTime(float seconds) {
    // Zero, negative and NaN values all fail the comparison and become 0.0001, so the step stays
    // positive.
    State().fixedDeltaTime = seconds > 0.0001f ? seconds : 0.0001f;
}
double Time::TimeSinceStart() {
    const TimeState& s = State();
    return s.inFixedStep ? s.fixedTime : s.time;
}
double Time::UnscaledTime() {
    return State().unscaledTime;
}
float Time::TimeScale() {
    return static_cast<float>(State().timeScale);
}
void Time::SetTimeScale(float scale) {
    State().timeScale = scale < 0 ? 0 : scale;
}
std::int64_t Time::FrameCount() {
    return State().frameCount;
}

} // namespace Platform
