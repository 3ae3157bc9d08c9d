/*
 * Exercises the stored event queue, the pipeline that writes recorded events into it and sends
 * them in batches, and the JSON form of a single event. Queue tests open a file in a temporary
 * directory, while pipeline tests pair a queue with a scripted transport that answers inside Send.
 * Recording and sending are separate stages, so a test can wait for writing to finish, then drain
 * the main-thread dispatcher until the expected state appears or a timeout ends the wait.
 */
#include "platform/analytics/analytics_pipeline.h"
#include "platform/analytics/event_queue.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_dispatcher.h"
#include "tests/testing/temp_dir.h"
#include "tests/testing/wait.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace {

using namespace Platform::Analytics;
using Oozeway::Testing::StepUntil;
using Oozeway::Testing::TempDir;
using namespace std::chrono_literals;

// Everything but the id and name is fixed, so calls with the same arguments give equal events and
// a test can compare one read from disk with a newly built one.
AnalyticsEvent Event(std::string id, std::string name = "Map_lvl_button") {
    AnalyticsEvent event;
    event.id = std::move(id);
    event.service = AnalyticsService::Social;
    event.name = std::move(name);
    event.parameters = {{"Level", "3"}};
    event.player = "p1";
    event.session = "s1";
    event.level = 3;
    event.time = 1798761600123;
    return event;
}

std::vector<std::string> Ids(const std::vector<AnalyticsEvent>& events) {
    std::vector<std::string> ids;
    for (const auto& event : events) {
        ids.push_back(event.id);
    }
    return ids;
}

TEST(EventQueue, KeepsEventsOnceInOrderAcrossReopeningAndDropsTheOldestBeyondItsCapacity) {
    TempDir dir;
    std::string file = (dir.Path() / "analytics.sqlite3").string();
    {
        auto queue = EventQueue::Open(file, 3);
        ASSERT_TRUE(queue) << queue.ErrorMessage();
        std::vector<AnalyticsEvent> first{Event("a"), Event("b")};
        EXPECT_EQ(queue.Value()->Append(first).Value(), 0);
        // "b" again is not a second copy.
        std::vector<AnalyticsEvent> second{Event("b"), Event("c")};
        // Only c is new, which fills the three places exactly; a second b would have pushed a out.
        EXPECT_EQ(queue.Value()->Append(second).Value(), 0);
    }
    auto queue = EventQueue::Open(file, 3);
    ASSERT_TRUE(queue) << queue.ErrorMessage();
    auto front = queue.Value()->Front(10);
    ASSERT_TRUE(front);
    EXPECT_EQ(Ids(front.Value()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(front.Value()[0], Event("a")) << "every field survives the file";

    std::vector<AnalyticsEvent> more{Event("d"), Event("e")};
    // Three held plus two new make five for three places, so a and b go and Append reports 2.
    EXPECT_EQ(queue.Value()->Append(more).Value(), 2);
    EXPECT_EQ(Ids(queue.Value()->Front(10).Value()), (std::vector<std::string>{"c", "d", "e"}));
    EXPECT_EQ(queue.Value()->Dropped().Value(), 2);

    std::vector<std::string> acknowledged{"c", "e", "never-queued"};
    ASSERT_TRUE(queue.Value()->Remove(acknowledged));
    EXPECT_EQ(Ids(queue.Value()->Front(10).Value()), (std::vector<std::string>{"d"}));
    EXPECT_EQ(queue.Value()->Count().Value(), 1);
}

TEST(EventQueue, ADamagedFileIsMovedAsideAndANewQueueBegun) {
    TempDir dir;
    std::string file = (dir.Path() / "analytics.sqlite3").string();
    // The temporary stream closes at the end of this statement, so all 4096 bytes are written
    // before Open reads them.
    std::ofstream(file) << std::string(4096, 'x');
    Platform::LogCapture log;
    auto queue = EventQueue::Open(file, 10);
    ASSERT_TRUE(queue) << queue.ErrorMessage();
    std::vector<AnalyticsEvent> one{Event("a")};
    EXPECT_TRUE(queue.Value()->Append(one));
    EXPECT_EQ(queue.Value()->Count().Value(), 1);
    EXPECT_EQ(log.Count(Platform::LogType::Warning), 1);
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        copies += entry.path().filename().string().starts_with("analytics.sqlite3.corrupt-") ? 1 : 0;
    }
    EXPECT_EQ(copies, 1);
}

/// A backend stand-in on the main thread: answers each batch as told, and remembers what it kept.
class FakeTransport : public IEventsTransport {
public:
    bool ready = true;
    bool online = true;
    bool refuseForGood = false;
    // Notes refused tries as well, so its length counts the calls to Send.
    std::vector<std::size_t> batchSizes;
    // A multiset, because an event delivered twice must show up as a count of two.
    std::multiset<std::string> stored;

    bool Ready() override { return ready; }
    void Send(const std::vector<AnalyticsEvent>& batch, std::function<void()> acknowledged,
              std::function<void(const Failure&)> failed) override {
        batchSizes.push_back(batch.size());
        if (!online) {
            // False marks a passing failure, after which the batch stays queued for another try;
            // true means a refusal for good.
            failed({"connection refused", false});
            return;
        }
        if (refuseForGood) {
            failed({"malformed", true});
            return;
        }
        for (const auto& event : batch) {
            stored.insert(event.id);
        }
        acknowledged();
    }
};

PipelineSettings Fast() {
    PipelineSettings settings;
    settings.batchSize = 10;
    settings.sendDelay = 1ms;
    settings.retryMin = 5ms;
    settings.retryMax = 20ms;
    return settings;
}

// Asks for both the caller's condition and an empty queue, so an answer from the transport is not
// enough until the answered events have left the queue too. Gives up after five seconds.
bool Drained(AnalyticsPipeline& pipeline, const std::function<bool()>& done) {
    return StepUntil([&] { return done() && pipeline.Queued() == 0; },
                     [] { Platform::MainThreadDispatcher::Drain(); }, 5000ms);
}

TEST(AnalyticsPipeline, SendsInBatchesAndKeepsWhatTheBackendDidNotTakeUntilALaterRun) {
    TempDir dir;
    std::string file = (dir.Path() / "analytics.sqlite3").string();
    auto transport = std::make_shared<FakeTransport>();
    transport->online = false;
    std::string firstSession;
    {
        AnalyticsPipeline pipeline(EventQueue::Open(file, 1000).Value(), transport, Fast());
        firstSession = pipeline.Session();
        pipeline.SetPlayer("player-1");
        pipeline.SetLevelSource([] { return 7; });
        for (int i = 0; i < 25; ++i) {
            pipeline.Record(AnalyticsService::App, "Button_backturn", {{"Level", "7"}});
        }
        ASSERT_TRUE(pipeline.WaitWritten(5000ms));
        // Offline: tries fail and everything stays queued.
        ASSERT_TRUE(StepUntil([&] { return transport->batchSizes.size() >= 2; },
                              [] { Platform::MainThreadDispatcher::Drain(); }, 5000ms));
        EXPECT_TRUE(transport->stored.empty());
        EXPECT_EQ(pipeline.Queued(), 25);
        // More than a batch waits, yet the tries keep their growing delay (5, 10, 20, 20 … ms) rather
        // than going out again at once.
        transport->batchSizes.clear();
        // The condition is never met, so this just drains for the whole 200 ms.
        StepUntil([] { return false; }, [] { Platform::MainThreadDispatcher::Drain(); }, 200ms);
        // At 20 ms between tries, 200 ms holds about ten; the bound of 30 leaves slack for timing
        // yet catches retries made without a delay.
        EXPECT_LT(transport->batchSizes.size(), 30u);
    }
    transport->online = true;
    transport->batchSizes.clear();
    // Shares only the file and the transport with the first pipeline, so the 25 old events must
    // come from disk; the new one makes 26.
    AnalyticsPipeline restarted(EventQueue::Open(file, 1000).Value(), transport, Fast());
    EXPECT_NE(restarted.Session(), firstSession);
    restarted.Record(AnalyticsService::Progression, "LevelUp", {{"Level", "8"}});
    ASSERT_TRUE(Drained(restarted, [&] { return transport->stored.size() == 26; }));
    for (const std::string& id : transport->stored) {
        // The total of 26 alone would also fit one event sent twice and another lost.
        EXPECT_EQ(transport->stored.count(id), 1u) << id;
    }
    for (std::size_t size : transport->batchSizes) {
        EXPECT_LE(size, 10u);
    }
    EXPECT_TRUE(transport->stored.count(firstSession + "-00000001"));
}

TEST(AnalyticsPipeline, WaitsWhileTheTransportIsNotReadyAndDropsABatchRefusedForGood) {
    auto transport = std::make_shared<FakeTransport>();
    transport->ready = false;
    AnalyticsPipeline pipeline(EventQueue::OpenInMemory(100), transport, Fast());
    pipeline.Record(AnalyticsService::App, "Rate_us", {{"Level", "4"}});
    ASSERT_TRUE(pipeline.WaitWritten(5000ms));
    // About 20 ms of draining against a send delay of 1 ms gives an early send ample chance to
    // show.
    for (int i = 0; i < 20; ++i) {
        Platform::MainThreadDispatcher::Drain();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(transport->batchSizes.empty()) << "nothing is sent before the login";
    EXPECT_EQ(pipeline.Queued(), 1);
    transport->ready = true;
    transport->refuseForGood = true;
    // The queue empties with nothing stored, since a refusal for good removes the batch instead of
    // retrying it.
    ASSERT_TRUE(Drained(pipeline, [&] { return !transport->batchSizes.empty(); }));
    EXPECT_TRUE(transport->stored.empty());
}

TEST(AnalyticsPipeline, AFullQueueDropsTheOldestAndCountsThem) {
    auto transport = std::make_shared<FakeTransport>();
    // Nothing may be sent, so events can leave the queue only through the capacity limit: 8
    // recorded, 5 kept, 3 dropped.
    transport->ready = false;
    PipelineSettings settings = Fast();
    settings.capacity = 5;
    AnalyticsPipeline pipeline(EventQueue::OpenInMemory(settings.capacity), transport, settings);
    for (int i = 0; i < 8; ++i) {
        pipeline.Record(AnalyticsService::App, "Tutorial_tap", {{"Phase", std::to_string(i)}});
    }
    ASSERT_TRUE(pipeline.WaitWritten(5000ms));
    ASSERT_TRUE(StepUntil([&] { return pipeline.Dropped() == 3; },
                          [] { Platform::MainThreadDispatcher::Drain(); }, 5000ms));
    EXPECT_EQ(pipeline.Queued(), 5);
}

TEST(AnalyticsEvent, ReadsBackWhatItWritesAndRefusesAnUnknownService) {
    AnalyticsEvent event = Event("x");
    auto read = EventFromJson(ToJson(event));
    ASSERT_TRUE(read) << read.ErrorMessage();
    EXPECT_EQ(read.Value(), event);
    auto json = ToJson(event);
    json["Service"] = "Elsewhere";
    EXPECT_FALSE(EventFromJson(json));
    // Starts from a fresh copy so that the numeric parameter is the only fault; parameter values
    // must be strings, and 3 is not converted to "3".
    json = ToJson(event);
    json["Parameters"]["Level"] = 3;
    EXPECT_FALSE(EventFromJson(json));
}

} // namespace
