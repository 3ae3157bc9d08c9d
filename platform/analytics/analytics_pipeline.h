#pragma once

#include "platform/analytics/analytics_event.h"
#include "platform/analytics/event_queue.h"
#include "platform/analytics/events_transport.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Platform::Analytics {

struct PipelineSettings {
    std::size_t capacity = 50000;       ///< events the on-device queue keeps at most (the oldest go first)
    std::size_t batchSize = 100;        ///< events per send at most
    std::size_t batchBytes = 48 * 1024; ///< and at most this much JSON, below the backend's body limit
    std::chrono::milliseconds sendDelay{500}; ///< a first event waits this long for others to join its batch
    std::chrono::milliseconds retryMin{1000}; ///< after a failed send; doubled for each further failure
    std::chrono::milliseconds retryMax{60000};
    std::string logFile; ///< "--analytics-log": every event also as a JSON line (empty: none)
};

/// The one way analytics events leave the game. The main thread records an event, stamped with a fresh
/// id, its service, the player, the session, the level and the time, and hands it to the pipeline's own
/// thread: recording costs a few microseconds and never touches the disk or the network. That thread
/// writes each event first to the durable queue (`EventQueue`), and only then, in batches, sends it to
/// the backend through the transport (on the main thread, whose callbacks come back there); an event
/// leaves the queue only when the backend has acknowledged its batch. A failed send is tried again
/// later with a growing delay; events queued in an earlier run go out once the transport is ready again.
/// A send that arrived but whose answer was lost is sent again: the backend keeps one copy per id.
///
/// Create and destroy on the main thread; Record on the main thread. Destroying it writes the events
/// recorded so far to the queue and stops the thread; batches in flight are kept and sent next run.
class AnalyticsPipeline {
public:
    AnalyticsPipeline(std::unique_ptr<EventQueue> queue, std::shared_ptr<IEventsTransport> transport,
                      PipelineSettings settings);
    ~AnalyticsPipeline();
    AnalyticsPipeline(const AnalyticsPipeline&) = delete;
    AnalyticsPipeline& operator=(const AnalyticsPipeline&) = delete;

    /// The pipeline that the services record through; null when none is installed (tests, tools).
    static AnalyticsPipeline* Current();
    /// Makes `pipeline` the current one (null: none). The owner uninstalls it before destroying it.
    static void Install(AnalyticsPipeline* pipeline);

    /// Main thread. Stamps one event and hands it to the pipeline's thread. Its id is the session's id and
    /// the event's number in the session, unique without asking the system for randomness each time.
    void Record(AnalyticsService service, std::string_view name, AnalyticsEvent::Parameters parameters);

    /// The player id of the login, for the events recorded from now on.
    void SetPlayer(std::string player);
    /// Where the level of an event comes from (the player's current level); none: 0.
    void SetLevelSource(std::function<int()> level);
    const std::string& Session() const { return session; }

    /// Main thread, for tests and the exit: waits until every event recorded so far is in the queue
    /// (`timeout` at most); false when the time ran out.
    bool WaitWritten(std::chrono::milliseconds timeout);
    /// Events in the queue (not yet acknowledged) and dropped over its life, as the pipeline's thread
    /// last counted them; -1 until it has, or when the queue cannot be read. Any thread.
    std::int64_t Queued() const;
    std::int64_t Dropped() const;

private:
    struct State;
    std::shared_ptr<State> state;
    std::string session;
    std::string player;
    std::function<int()> level;
    std::uint64_t sequence = 0;
};

} // namespace Platform::Analytics
