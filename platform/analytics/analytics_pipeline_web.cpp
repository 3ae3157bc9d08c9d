#include "platform/analytics/pipeline_state.h"

#include <emscripten.h>

namespace Platform::Analytics {

// The browser's runner: the page has no threads, so each step runs on the main thread from a browser timer,
// between frames, at once when something is due and else at the next send's time. One timer is set at a time.
void AnalyticsPipeline::State::StartRunner(const std::weak_ptr<State>& self) {
    Begin();
    Nudge(self);
}

void AnalyticsPipeline::State::Nudge(const std::weak_ptr<State>& self) {
    bool due = false;
    {
        std::lock_guard lock(mutex);
        due = Due();
    }
    auto now = SteadyClock::now();
    auto when = due ? now : (inFlight ? NEVER : nextSend);
    if (when == NEVER || (scheduledFor != NEVER && scheduledFor <= when)) {
        return;
    }
    scheduledFor = when;
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(when - now).count();
    // Called by the browser with the copy of `self` it was given, which it deletes.
    auto step = [](void* arg) {
        std::unique_ptr<std::weak_ptr<State>> owner(static_cast<std::weak_ptr<State>*>(arg));
        if (auto state = owner->lock()) {
            state->scheduledFor = NEVER;
            if (state->Step(*owner)) {
                state->Nudge(*owner);
            }
        }
    };
    emscripten_async_call(step, new std::weak_ptr<State>(self),
                          static_cast<int>(std::max<long long>(wait, 0)));
}

void AnalyticsPipeline::State::StopRunner(const std::weak_ptr<State>& self) {
    Step(self);
}

bool AnalyticsPipeline::State::WaitWritten(const std::weak_ptr<State>& self, std::chrono::milliseconds) {
    Step(self);
    std::lock_guard lock(mutex);
    return writtenCount >= recordedCount;
}

} // namespace Platform::Analytics
