/*
 * Runs delayed calls and every-frame actions from RunDue. Each entry shares a disposed flag with
 * the handle given out, so Dispose only sets the flag and the entry is erased at the start of a
 * later RunDue.
 */
#include "platform/scene/scheduler.h"

#include "platform/scene/time.h"

#include <algorithm>

namespace Platform {

void Disposable::Dispose() {
    if (state) {
        *state = true;
    }
}

double Scheduler::Now(SchedulerClock clock) const {
    return clock == SchedulerClock::Game ? time.time : time.unscaledTime;
}

Disposable Scheduler::Schedule(double delaySeconds, std::function<void()> action, SchedulerClock clock) {
    auto disposed = std::make_shared<bool>(false);
    // The running order number breaks ties between calls with the same due time.
    calls.push_back({Now(clock) + delaySeconds, nextOrder++, clock, std::move(action), disposed});
    return Disposable(disposed);
}

Disposable Scheduler::EveryUpdate(std::function<void()> action) {
    auto disposed = std::make_shared<bool>(false);
    everyUpdate.push_back({std::move(action), disposed});
    return Disposable(disposed);
}

void Scheduler::RunDue(EngineKey) {
    std::erase_if(calls, [](const Call& c) { return *c.disposed; });
    std::vector<Call> due;
    for (auto it = calls.begin(); it != calls.end();) {
        // The small tolerance absorbs rounding in summed frame times: a call due at 0.3 runs when
        // the clock reads 0.2999995. Due calls move to their own list, so actions can schedule
        // more without disturbing this loop.
        if (Now(it->clock) + 1e-6 >= it->dueAt) {
            due.push_back(std::move(*it));
            it = calls.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
        return a.dueAt != b.dueAt ? a.dueAt < b.dueAt : a.order < b.order;
    });
    for (auto& call : due) {
        // An earlier call in this batch may have disposed a later one.
        if (!*call.disposed) {
            *call.disposed = true;
            call.action();
        }
    }

    std::erase_if(everyUpdate, [](const Subscription& s) { return *s.disposed; });
    // Fixed before the loop: an action subscribed by another one here waits for the next pass,
    // while one subscribed by a due call above still runs in this pass.
    const std::size_t count = everyUpdate.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Copy: the action may subscribe, which can move the vector.
        Subscription subscription = everyUpdate[i];
        if (!*subscription.disposed) {
            subscription.action();
        }
    }
}

std::size_t Scheduler::PendingCalls() const {
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(), [](const Call& c) { return !*c.disposed; }));
}

} // namespace Platform
