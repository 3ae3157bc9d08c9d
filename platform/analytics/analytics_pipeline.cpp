/*
 * Takes events from the game, stores them in a durable queue and delivers them in batches, one
 * batch at a time. Record adds an event to a pending list under a mutex and nudges the runner,
 * whose Step writes the list to the queue and decides when to send. Sending is posted to the main
 * thread, where the transport lives; its answers are only noted as flags, which a later Step acts
 * on. Events leave the queue when the backend acknowledges them or refuses them for good, or when
 * a full queue drops its oldest.
 */
#include "platform/analytics/analytics_pipeline.h"

#include "platform/analytics/pipeline_state.h"
#include "platform/backend/secure_random.h"
#include "platform/core/date_time.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_dispatcher.h"
#include "platform/storage/durable_sync.h"

#include <fmt/format.h>

namespace Platform::Analytics {

namespace {

// A plain pointer without ownership: whoever made the pipeline keeps it alive, and its destructor
// clears this entry.
AnalyticsPipeline*& Installed() {
    static AnalyticsPipeline* pipeline = nullptr;
    return pipeline;
}

/// The log is the main thread's: the pipeline's runner hands its lines over.
void PostLog(LogType type, std::string message) {
    MainThreadDispatcher::Post([type, message = std::move(message)] { Log::Write(type, message); });
}

} // namespace

void AnalyticsPipeline::State::Count() {
    auto count = queue->Count();
    auto lost = queue->Dropped();
    // A count that cannot be read becomes −1, which the sending rules treat like an empty queue.
    queued = count ? count.Value() : -1;
    dropped = lost ? lost.Value() : -1;
}

void AnalyticsPipeline::State::Write(std::vector<AnalyticsEvent>& events) {
    // The log gets the events before the queue does, so they appear there even if queueing fails.
    if (log) {
        for (const AnalyticsEvent& event : events) {
            std::string line = ToJson(event).dump() + "\n";
            std::fwrite(line.data(), 1, line.size(), log);
        }
        std::fflush(log);
    }
    auto appended = queue->Append(events);
    SyncDurableWrites();
    if (!appended) {
        PostLog(LogType::Error, fmt::format("Analytics: {0} events could not be queued: {1}", events.size(),
                                            appended.ErrorMessage()));
    }
    Count();
    if (appended && appended.Value() > 0) {
        PostLog(LogType::Warning,
                fmt::format("Analytics: the queue is full ({0} events); dropped the {1} oldest ({2} in all)",
                            settings.capacity, appended.Value(), dropped.load()));
    }
    {
        std::lock_guard lock(mutex);
        // Counts events that were handled, including those that could not be queued, so that a
        // waiter is not held up by a storage error.
        writtenCount += events.size();
    }
    written.notify_all();
}

std::vector<AnalyticsEvent> AnalyticsPipeline::State::NextBatch() {
    std::vector<std::string> problems;
    auto front = queue->Front(settings.batchSize, &problems);
    for (const std::string& problem : problems) {
        PostLog(LogType::Error, "Analytics: dropped an unreadable queued event: " + problem);
    }
    if (!front) {
        PostLog(LogType::Error, "Analytics: the queue cannot be read: " + front.ErrorMessage());
        return {};
    }
    std::vector<AnalyticsEvent> batch = std::move(front).Value();
    // The first event always goes, so one large event cannot stall the queue.
    std::size_t bytes = 0;
    // Cuts the batch before the event that would pass the limit. With batchBytes 1000 and counted
    // sizes of 600, 300 and 200, the sum reaches 1100 at the third, so two are sent. The rest stay
    // queued, as nothing is removed here.
    for (std::size_t i = 0; i < batch.size(); ++i) {
        bytes += ToJson(batch[i]).dump().size() + 1;
        if (i > 0 && bytes > settings.batchBytes) {
            batch.resize(i);
            break;
        }
    }
    return batch;
}

void AnalyticsPipeline::State::SendOnMainThread(const std::weak_ptr<State>& self,
                                                std::vector<AnalyticsEvent> batch) {
    // The posted call holds only a weak reference, so a waiting send does not keep a closed
    // pipeline alive. A batch dropped this way has not been removed from the queue.
    MainThreadDispatcher::Post([self, batch = std::move(batch)] {
        auto state = self.lock();
        if (!state) {
            return;
        }
        if (!state->transport->Ready()) {
            // Not being ready is reported separately from a failure, so it neither logs a warning
            // nor lengthens the retry time.
            state->Answer(self, [](State& s) { s.notReady = true; });
            return;
        }
        state->transport->Send(
            batch,
            [self] {
                if (auto s = self.lock()) {
                    s->Answer(self, [](State& live) { live.acknowledged = true; });
                }
            },
            [self](const IEventsTransport::Failure& failure) {
                if (auto s = self.lock()) {
                    s->Answer(self, [failure](State& live) { live.failure = failure; });
                }
            });
    });
}

void AnalyticsPipeline::State::Begin() {
    Count();
    retry = settings.retryMin;
    // Events left in the queue by an earlier run are sent without delay.
    nextSend = queued.load() > 0 ? SteadyClock::now() : NEVER;
}

bool AnalyticsPipeline::State::Step(const std::weak_ptr<State>& self) {
    std::vector<AnalyticsEvent> taken;
    bool ack = false;
    bool stop = false;
    bool wait = false;
    std::optional<IEventsTransport::Failure> failed;
    {
        // Takes everything the other thread left and resets it in one short lock, so the disk work
        // below does not block Record.
        std::lock_guard lock(mutex);
        taken.swap(pending);
        std::swap(ack, acknowledged);
        std::swap(wait, notReady);
        failed.swap(failure);
        stop = stopping;
    }
    auto now = SteadyClock::now();
    if (!taken.empty()) {
        Write(taken);
        // Only the first event after a quiet time starts the delay; later ones do not push the
        // planned send back.
        if (!inFlight && nextSend == NEVER) {
            nextSend = now + settings.sendDelay;
        }
    }
    // A batch refused for good is removed like an acknowledged one, since sending it again would
    // hold up everything behind it.
    if (ack || (failed && failed->permanent)) {
        if (auto removed = queue->Remove(inFlightIds); !removed) {
            PostLog(LogType::Error, "Analytics: acknowledged events stay queued: " + removed.ErrorMessage());
        }
        SyncDurableWrites();
        if (failed) {
            PostLog(LogType::Error,
                    fmt::format("Analytics: the backend refused a batch of {0} events for good: {1}",
                                inFlightIds.size(), failed->message));
        } else if (sawFailure) {
            PostLog(LogType::Info, "Analytics: the backend takes events again");
        }
        Count();
        inFlight = false;
        sawFailure = false;
        holding = false;
        retry = settings.retryMin;
        // With a batch size of 50, 120 events left are sent on at once, 20 wait for sendDelay, and
        // 0 or −1 plan nothing.
        nextSend = queued.load() <= 0 ? NEVER
                   : queued.load() >= static_cast<std::int64_t>(settings.batchSize)
                       ? now
                       : now + settings.sendDelay;
    } else if (failed) {
        // Only the first failure in a row is logged; the flag is cleared by the next acknowledged
        // or refused batch.
        if (!sawFailure) {
            PostLog(LogType::Warning, fmt::format("Analytics: sending events failed, they stay queued and "
                                                  "are sent again later: {0}",
                                                  failed->message));
        }
        sawFailure = true;
        holding = true;
        inFlight = false;
        // Waits the current time, then doubles it for the next failure: with a minimum of 5
        // seconds and a maximum of 60, the waits are 5, 10, 20, 40, 60 and 60.
        nextSend = now + retry;
        retry = std::min(retry * 2, settings.retryMax);
    } else if (wait) {
        // Holding stops the full-batch rule below from cutting this wait short.
        holding = true;
        inFlight = false;
        nextSend = now + settings.retryMin;
    }
    if (!inFlight && !holding && queued.load() >= static_cast<std::int64_t>(settings.batchSize)) {
        nextSend = std::min(nextSend, now);
    }
    // Checked only after the pending events were written, so those recorded before shutdown still
    // reach the queue.
    if (stop) {
        return false;
    }
    if (!inFlight && nextSend != NEVER && SteadyClock::now() >= nextSend) {
        auto batch = NextBatch();
        if (batch.empty()) {
            // Nothing readable was found, so sending rests until newly recorded events plan it
            // again.
            nextSend = NEVER;
            return true;
        }
        inFlightIds.clear();
        for (const AnalyticsEvent& event : batch) {
            inFlightIds.push_back(event.id);
        }
        // Set before the batch is posted, so no second batch goes out until an answer arrives. The
        // ids kept above tell which events that answer removes.
        inFlight = true;
        SendOnMainThread(self, std::move(batch));
    }
    return true;
}

AnalyticsPipeline::AnalyticsPipeline(std::unique_ptr<EventQueue> queue,
                                     std::shared_ptr<IEventsTransport> transport, PipelineSettings settings)
    : state(std::make_shared<State>()), session(Backend::SecureRandomHex(16)) {
    state->queue = std::move(queue);
    state->transport = std::move(transport);
    state->settings = std::move(settings);
    if (!state->settings.logFile.empty()) {
        state->log = std::fopen(state->settings.logFile.c_str(), "a");
        if (!state->log) {
            Log::Error(fmt::format("Analytics: cannot write the analytics log {0}", state->settings.logFile));
        }
    }
    // Started last, because the runner uses the queue, settings and log set up above.
    state->StartRunner(state);
}

AnalyticsPipeline::~AnalyticsPipeline() {
    if (Installed() == this) {
        Installed() = nullptr;
    }
    {
        std::lock_guard lock(state->mutex);
        state->stopping = true;
    }
    state->StopRunner(state);
    // Closed only after the runner was stopped, because Write uses this file.
    if (state->log) {
        std::fclose(state->log);
    }
}

AnalyticsPipeline* AnalyticsPipeline::Current() {
    return Installed();
}

void AnalyticsPipeline::Install(AnalyticsPipeline* pipeline) {
    Installed() = pipeline;
}

void AnalyticsPipeline::Record(AnalyticsService service, std::string_view name,
                               AnalyticsEvent::Parameters parameters) {
    AnalyticsEvent event;
    // The counter goes up before use: the first event of a run ends in -00000001, the tenth in
    // -0000000a.
    event.id = fmt::format("{0}-{1:08x}", session, ++sequence);
    event.service = service;
    event.name = name;
    event.parameters = std::move(parameters);
    event.player = player;
    event.session = session;
    event.level = level ? level() : 0;
    event.time =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::UtcNow().time_since_epoch()).count();
    {
        std::lock_guard lock(state->mutex);
        state->pending.push_back(std::move(event));
        ++state->recordedCount;
    }
    state->Nudge(state);
}

void AnalyticsPipeline::SetPlayer(std::string id) {
    // Applies to events recorded from now on; those already recorded keep the earlier player.
    player = std::move(id);
}

void AnalyticsPipeline::SetLevelSource(std::function<int()> source) {
    level = std::move(source);
}

bool AnalyticsPipeline::WaitWritten(std::chrono::milliseconds timeout) {
    return state->WaitWritten(state, timeout);
}

std::int64_t AnalyticsPipeline::Queued() const {
    // The number from the runner's last count; events still pending are not included.
    return state->queued.load();
}

std::int64_t AnalyticsPipeline::Dropped() const {
    return state->dropped.load();
}

} // namespace Platform::Analytics
