#pragma once

#include "platform/scene/engine_key.h"

#include <functional>
#include <memory>
#include <vector>

namespace Platform {

class TimeState;

/// Handle of a scheduled call or a subscription: Dispose cancels it. Dropping the handle does not
/// cancel (like a disposable that is never disposed); copies share the same call.
class Disposable {
public:
    Disposable() = default;
    void Dispose();
    bool IsDisposed() const { return !state || *state; }
    explicit operator bool() const { return state != nullptr; }

private:
    friend class Scheduler;
    explicit Disposable(std::shared_ptr<bool> disposed) : state(std::move(disposed)) {}
    std::shared_ptr<bool> state;
};

/// Which clock a scheduled call waits on.
enum class SchedulerClock { Game, Real };

/// The main-thread scheduler: calls at a time, and an every-frame stream. Runs in the frame stage
/// after the per-frame updates and routines; calls that come due run in the order of their due time,
/// then of scheduling. A call scheduled from inside another call runs in a later frame at the earliest.
class Scheduler {
public:
    explicit Scheduler(const TimeState& time) : time(time) {}

    /// Runs `action` once, `delaySeconds` from now on the given clock.
    Disposable Schedule(double delaySeconds, std::function<void()> action,
                        SchedulerClock clock = SchedulerClock::Game);
    /// Runs `action` every frame until disposed.
    Disposable EveryUpdate(std::function<void()> action);

    /// Engine hook: runs the due calls, then the every-frame stream.
    void RunDue(EngineKey key);
    std::size_t PendingCalls() const;

private:
    struct Call {
        double dueAt;
        std::uint64_t order;
        SchedulerClock clock;
        std::function<void()> action;
        std::shared_ptr<bool> disposed;
    };
    struct Subscription {
        std::function<void()> action;
        std::shared_ptr<bool> disposed;
    };
    double Now(SchedulerClock clock) const;

    const TimeState& time;
    std::vector<Call> calls;
    std::vector<Subscription> everyUpdate;
    std::uint64_t nextOrder = 0;
};

} // namespace Platform
