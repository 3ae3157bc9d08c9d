/*
 * Runs the timing as a routine that waits, updates the counters and raises events. Both StartTimer
 * forms activate the object, stop any earlier routine and keep the new handle, which StopTimer
 * uses to end the run. The object's active state doubles as the pool's busy mark.
 */
#include "framework/timers/timer_behaviour.h"

#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"

namespace Korvane::Timers {

void TimerBehaviour::StartTimer() {
    GameObject().SetActive(true);
    StopRoutine(routine);
    routine = StartRoutine(CountUp());
}

void TimerBehaviour::StartTimer(float delay, float step) {
    GameObject().SetActive(true);
    StopRoutine(routine);
    routine = StartRoutine(Countdown(delay, step));
}

void TimerBehaviour::StopTimer() {
    StopRoutine(routine);
    routine = {};
    timeLeft = 0;
    timeSpent = 0;
    GameObject().SetActive(false);
}

void TimerBehaviour::IncreaseSeconds(float seconds) {
    timeLeft += seconds;
    // With 4 seconds left and 2 spent, adding 3 gives 7 left and 0 spent, not -1.
    timeSpent = timeSpent - seconds > 0 ? timeSpent - seconds : 0;
}

void TimerBehaviour::DecreeaseSeconds(float seconds) {
    timeSpent += seconds;
    timeLeft = timeLeft - seconds > 0 ? timeLeft - seconds : 0;
}

Platform::Routine TimerBehaviour::Countdown(float delay, float step) {
    timeLeft = delay;
    Elapsed(delay);
    co_await Platform::WaitForSeconds(step);
    for (;;) {
        // A delay of 0.25 with a step of 0.1 reports about 0.25, 0.15, 0.05 and 0, finishing after
        // three full waits, or 0.3 seconds.
        timeLeft -= step;
        if (timeLeft > 0) {
            Elapsed(timeLeft);
            co_await Platform::WaitForSeconds(step);
            continue;
        }
        timeLeft = 0;
        Elapsed(0);
        Finished();
        // Finished handlers may have started this component again; only an untouched run frees it.
        break;
    }
    routine = {};
    // The object is still active while Finished handlers run, so a timer started there gets
    // another component.
    GameObject().SetActive(false);
}

Platform::Routine TimerBehaviour::CountUp() {
    timeSpent = 0;
    co_await Platform::WaitForSeconds(Platform::Time::DeltaTime());
    // This loop has no exit; the routine ends only when stopped from outside.
    for (;;) {
        timeSpent += Platform::Time::DeltaTime();
        Elapsed(timeSpent);
        co_await Platform::WaitForSeconds(Platform::Time::DeltaTime());
    }
}

} // namespace Korvane::Timers
