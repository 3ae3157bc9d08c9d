/*
 * Connects a timer to a pooled driver for the length of one run. Each Start stops the previous
 * run, takes a free driver through Attach and subscribes to its events, which the timer passes on
 * as its own. Stop and the end of a countdown both go through ClearTimerBehaviour, so the timer
 * holds a driver only while it runs.
 */
#include "framework/timers/timer.h"

#include "framework/timers/timers_factory.h"
#include "platform/core/log.h"
#include "platform/scene/scene_object.h"

#include <algorithm>

namespace Korvane::Timers {

Timer::~Timer() {
    Stop();
}

float Timer::TimeLeft() const {
    return timerBehaviour ? timerBehaviour->TimeLeft() : 0.0f;
}

float Timer::TimeSpent() const {
    return timerBehaviour ? timerBehaviour->TimeSpent() : 0.0f;
}

bool Timer::Attach() {
    // The driver counts as free until StartTimer activates its object; attaching alone does not
    // reserve it.
    timerBehaviour = Platform::Ref<TimerBehaviour>(TimersFactory::Instance().GetTimerBehaviour());
    if (!timerBehaviour) {
        Platform::Log::Error("Timer: can't start because no timer component is available.");
        return false;
    }
    return true;
}

void Timer::Start() {
    Stop();
    if (!Attach()) {
        return;
    }
    timerBehaviour->StartTimer();
    timerBehaviour->Elapsed += Platform::Delegate<void(float)>(this, &Timer::OnTimerBehaviourElapsed);
}

void Timer::Start(float delay, float step, std::function<void()> callback) {
    Stop();
    if (!Attach()) {
        return;
    }
    timerBehaviour->Finished += Platform::Delegate<void()>(this, &Timer::OnTimerBehaviourFinished);
    // Stored after Stop, which would otherwise clear it.
    onFinished = std::move(callback);
    if (delay > 0) {
        timerBehaviour->Elapsed += Platform::Delegate<void(float)>(this, &Timer::OnTimerBehaviourElapsed);
        // Steps below DEFAULT_STEP are raised to it: a step of 0.02 runs as 0.1.
        timerBehaviour->StartTimer(delay, std::max(step, DEFAULT_STEP));
    } else {
        // The driver was never activated here, so it simply remains free in the pool.
        OnTimerBehaviourFinished();
    }
}

void Timer::Stop() {
    if (TimerBehaviour* behaviour = timerBehaviour.Get()) {
        behaviour->StopTimer();
    }
    ClearTimerBehaviour();
    onFinished = nullptr;
}

void Timer::IncreaseSeconds(float seconds) {
    if (TimerBehaviour* behaviour = timerBehaviour.Get()) {
        behaviour->IncreaseSeconds(seconds);
        Elapsed(behaviour->TimeLeft());
    }
}

// The driver only changes its counters, so the report is raised here. With 2 seconds left,
// removing 3 reports 0; the next step reports 0 again and raises Finished.
void Timer::DecreeaseSeconds(float seconds) {
    if (TimerBehaviour* behaviour = timerBehaviour.Get()) {
        behaviour->DecreeaseSeconds(seconds);
        Elapsed(behaviour->TimeLeft());
    }
}

void Timer::OnTimerBehaviourElapsed(float left) {
    Elapsed(left);
}

void Timer::OnTimerBehaviourFinished() {
    // Detaching first makes IsRunning false inside the handlers.
    ClearTimerBehaviour();
    Finished();
    // Moved to a local so that a callback starting this timer again can store a new one without
    // destroying the function being run.
    auto callback = std::move(onFinished);
    onFinished = nullptr;
    if (callback) {
        callback();
    }
}

void Timer::ClearTimerBehaviour() {
    // The driver will serve other timers later; a handler left on it would bring their ticks here.
    if (TimerBehaviour* behaviour = timerBehaviour.Get()) {
        behaviour->Finished -= Platform::Delegate<void()>(this, &Timer::OnTimerBehaviourFinished);
        behaviour->Elapsed -= Platform::Delegate<void(float)>(this, &Timer::OnTimerBehaviourElapsed);
    }
    timerBehaviour = nullptr;
}

void TimersHelper::ResetLocal(Platform::Transform& transform) {
    transform.SetLocalPosition({0, 0, 0});
    transform.SetLocalRotation(Platform::Quaternion::Identity());
    transform.SetLocalScale({1, 1, 1});
}

void TimersHelper::ResetGlobal(Platform::Transform& transform) {
    transform.SetPosition({0, 0, 0});
    transform.SetRotation(Platform::Quaternion::Identity());
    // Position and rotation are set in world space, but scale is relative to the parent.
    transform.SetLocalScale({1, 1, 1});
}

} // namespace Korvane::Timers
