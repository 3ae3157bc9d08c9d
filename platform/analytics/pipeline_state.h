#pragma once

#include "platform/analytics/analytics_pipeline.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Platform::Analytics {

/// The pipeline's working state, shared by the pipeline and its runner: on the desktop a thread of its own
/// (analytics_pipeline_native.cpp), in the browser, which has no threads, timers on the main thread
/// (analytics_pipeline_web.cpp). Either calls `Step` whenever something is due.
struct AnalyticsPipeline::State {
    using SteadyClock = std::chrono::steady_clock;
    static constexpr SteadyClock::time_point NEVER = SteadyClock::time_point::max();

    std::unique_ptr<EventQueue> queue;           ///< the runner's
    std::shared_ptr<IEventsTransport> transport; ///< the main thread's
    PipelineSettings settings;
    std::FILE* log = nullptr; ///< the runner's

    std::mutex mutex;
    std::condition_variable wake;    ///< the desktop runner's
    std::condition_variable written; ///< the desktop runner's
    // Under `mutex`:
    std::vector<AnalyticsEvent> pending;
    bool acknowledged = false;
    std::optional<IEventsTransport::Failure> failure;
    bool notReady = false;
    bool stopping = false;
    std::uint64_t recordedCount = 0;
    std::uint64_t writtenCount = 0;

    std::atomic<std::int64_t> queued{-1};
    std::atomic<std::int64_t> dropped{-1};

    // The runner's:
    SteadyClock::time_point nextSend = NEVER;
    std::chrono::milliseconds retry{0};
    bool inFlight = false;
    bool sawFailure = false;
    bool holding = false; ///< a failed or unready send waits for its retry time, however full the queue
    std::vector<std::string> inFlightIds;
    std::thread thread;                           ///< the desktop runner
    SteadyClock::time_point scheduledFor = NEVER; ///< the browser runner's next timer

    /// Under `mutex`: whether anything came that the runner must handle now.
    bool Due() const { return stopping || !pending.empty() || acknowledged || failure || notReady; }
    /// The runner's first step: counts the queue; events left by an earlier run go out as soon as the
    /// transport is ready.
    void Begin();
    /// Writes what was recorded, handles the transport's answers and sends the next batch when its time
    /// has come. False once the pipeline stops (what was recorded is written all the same).
    bool Step(const std::weak_ptr<State>& self);

    // The runner's, one of each per build:
    void StartRunner(const std::weak_ptr<State>& self);
    /// Tells the runner that something is due (Due).
    void Nudge(const std::weak_ptr<State>& self);
    /// After `stopping` is set: the runner's last step, then it ends.
    void StopRunner(const std::weak_ptr<State>& self);
    /// Main thread: until every event recorded so far is written (`timeout` at most).
    bool WaitWritten(const std::weak_ptr<State>& self, std::chrono::milliseconds timeout);

    void Write(std::vector<AnalyticsEvent>& events);
    void Count();
    std::vector<AnalyticsEvent> NextBatch();
    static void SendOnMainThread(const std::weak_ptr<State>& self, std::vector<AnalyticsEvent> batch);
    void Answer(const std::weak_ptr<State>& self, const std::function<void(State&)>& change) {
        {
            std::lock_guard lock(mutex);
            change(*this);
        }
        Nudge(self);
    }
};

} // namespace Platform::Analytics
