#pragma once

#include "framework/timers/timer_behaviour.h"
#include "framework/view/displayable.h"
#include "platform/core/event.h"
#include "platform/scene/object.h"

#include <functional>

namespace Korvane::Timers {

/// A countdown (or count-up) owned by game code, ticked by a pooled TimerBehaviour. Elapsed reports the
/// remaining seconds after every step, Finished (then the one-shot callback) the end of a countdown.
/// Not copyable or movable: its driver holds handlers bound to it. Destroying it stops it silently.
/// Shown by the time display through the view framework. Main thread only.
class Timer : public Framekit::View::Displayable {
public:
    static constexpr float DEFAULT_STEP = 0.1f;

    Platform::Event<> Finished;
    Platform::Event<float> Elapsed;

    Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    bool IsRunning() const { return static_cast<bool>(timerBehaviour); }
    float TimeLeft() const;
    float TimeSpent() const;

    /// Counts up without end.
    void Start();
    void Start(float delay, std::function<void()> onFinished) {
        Start(delay, DEFAULT_STEP, std::move(onFinished));
    }
    /// Counts down `delay` seconds in steps of `step` (at least DEFAULT_STEP). A delay of 0 or less
    /// finishes at once, inside this call, without Elapsed. A running timer is stopped first, silently.
    void Start(float delay, float step, std::function<void()> onFinished);
    /// Ends the current run without any event; its callback is dropped.
    void Stop();
    /// Adds time to a running countdown and reports the new remaining time; ignored when not running.
    void IncreaseSeconds(float seconds);
    /// Removes time (never below 0) and reports it; reaching 0 finishes at the next step.
    void DecreeaseSeconds(float seconds);

private:
    bool Attach();
    void OnTimerBehaviourFinished();
    void OnTimerBehaviourElapsed(float left);
    void ClearTimerBehaviour();

    std::function<void()> onFinished;
    Platform::Ref<TimerBehaviour> timerBehaviour;
};

/// Static helpers of the timer library.
class TimersHelper {
public:
    static void ResetLocal(Platform::Transform& transform);
    static void ResetGlobal(Platform::Transform& transform);
    static void SendEvent(const std::function<void()>& action) {
        if (action) {
            action();
        }
    }
    static void SendEvent(const std::function<void(float)>& action, float p1) {
        if (action) {
            action(p1);
        }
    }
};

} // namespace Korvane::Timers
