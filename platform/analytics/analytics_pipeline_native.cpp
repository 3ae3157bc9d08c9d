/*
 * Drives the pipeline's state from a thread of its own: Begin once, then wait and Step in turn
 * until Step returns false. Nudge merely wakes that loop, and StopRunner also waits for it to end.
 */
#include "platform/analytics/pipeline_state.h"

namespace Platform::Analytics {

// The desktop's runner: a thread of its own that sleeps until something is due or the next send's time.
void AnalyticsPipeline::State::StartRunner(const std::weak_ptr<State>& self) {
    thread = std::thread([this, self] {
        Begin();
        for (;;) {
            {
                std::unique_lock lock(mutex);
                auto due = [this] { return Due(); };
                // With a send in flight or none planned there is no wake-up time, so only a
                // notification that finds Due() true ends the wait.
                if (inFlight || nextSend == NEVER) {
                    wake.wait(lock, due);
                } else {
                    wake.wait_until(lock, nextSend, due);
                }
            }
            if (!Step(self)) {
                return;
            }
        }
    });
}

void AnalyticsPipeline::State::Nudge(const std::weak_ptr<State>&) {
    wake.notify_one();
}

void AnalyticsPipeline::State::StopRunner(const std::weak_ptr<State>&) {
    wake.notify_one();
    thread.join();
}

bool AnalyticsPipeline::State::WaitWritten(const std::weak_ptr<State>&, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    // Fixed at entry, so events recorded during the wait do not prolong it.
    auto target = recordedCount;
    return written.wait_for(lock, timeout, [&] { return writtenCount >= target; });
}

} // namespace Platform::Analytics
