#pragma once

#include "platform/core/event.h"
#include "platform/scene/component.h"

namespace Korvane::Timers {

/// The pooled driver of a Timer: runs a countdown or count-up routine across frames. Free while its
/// object is inactive, busy while active. Used by Timer only.
class TimerBehaviour : public Platform::Component {
public:
    Platform::Event<> Finished;
    Platform::Event<float> Elapsed;

    /// Count-up: raises Elapsed with the seconds spent every frame until stopped.
    void StartTimer();
    /// Countdown of `delay` seconds in whole steps of `step` seconds of game time.
    void StartTimer(float delay, float step);
    /// Ends the routine silently, zeroes the counters and frees the component.
    void StopTimer();
    void IncreaseSeconds(float seconds);
    void DecreeaseSeconds(float seconds);
    float TimeLeft() const { return timeLeft; }
    float TimeSpent() const { return timeSpent; }

private:
    Platform::Routine Countdown(float delay, float step);
    Platform::Routine CountUp();

    float timeLeft = 0;
    float timeSpent = 0;
    Platform::RoutineHandle routine;
};

} // namespace Korvane::Timers
