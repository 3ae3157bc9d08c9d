#include "platform/analytics/analytics_pipeline.h"
#include "platform/backend/backend_client.h"
#include "tests/backend/support/test_backend.h"

#include <gtest/gtest.h>
#include <map>

// The game's analytics pipeline against the real game service: whatever happens to the connection or
// the process, the service ends up with every event once.
namespace Oozeway::Backend::Testing {
namespace {

using namespace Platform::Analytics;
using namespace std::chrono_literals;
using Platform::Backend::BackendClient;
using Platform::Backend::BackendClientSettings;

BackendClientSettings SettingsFor(const std::string& url) {
    BackendClientSettings settings;
    settings.baseUrl = url;
    settings.timeout = 2s;
    settings.maxAttempts = 1;
    return settings;
}

PipelineSettings Quick() {
    PipelineSettings settings;
    settings.batchSize = 20;
    settings.sendDelay = 5ms;
    settings.retryMin = 10ms;
    settings.retryMax = 50ms;
    return settings;
}

/// One run of the game: a logged-in client and the pipeline over the queue file.
struct GameRun {
    GameRun(const std::string& url, const std::string& queueFile)
        : client(std::make_unique<BackendClient>(SettingsFor(url))) {
        bool loggedIn = false;
        client->LoginWithDevice({"device-analytics", "Linux", "desktop", true},
                                [&](const Platform::Backend::LoginResult&) { loggedIn = true; }, {});
        EXPECT_TRUE(DrainUntil([&] { return loggedIn; }));
        auto transport = std::make_shared<BackendEventsTransport>([this] { return client.get(); });
        pipeline = std::make_unique<AnalyticsPipeline>(EventQueue::Open(queueFile, 10000).Value(), transport,
                                                       Quick());
    }
    /// A level's events, as the level controller and the screens send them.
    void PlayLevel(int level) {
        std::string text = std::to_string(level);
        pipeline->Record(AnalyticsService::App, "Map_lvl_button", {{"Level", text}});
        pipeline->Record(AnalyticsService::App, "Screen_lvl_start", {{"Level", text}});
        pipeline->Record(AnalyticsService::Progression, "LevelStart", {{"LevelIndex", text}});
        for (int step = 0; step < 25; ++step) {
            pipeline->Record(AnalyticsService::App, "Button_backturn", {{"Level", text}});
        }
        pipeline->Record(AnalyticsService::Progression, "LevelCompleted", {{"LevelIndex", text}});
        recorded += 29;
    }

    std::unique_ptr<BackendClient> client;
    std::unique_ptr<AnalyticsPipeline> pipeline;
    int recorded = 0;
};

/// Stored events by id, with how often each is stored.
std::map<std::string, int> Stored(IStore& store) {
    std::map<std::string, int> ids;
    EXPECT_TRUE(store.ReadEvents([&](const EventRecord& e) { ++ids[e.eventId]; }));
    return ids;
}

TEST(backendAnalyticsDelivery, EventsOfARunCutOffFromTheServiceArriveOnceAfterTheRestart) {
    TestBackend backend;
    TempDir device;
    std::string queueFile = (device.Path() / "analytics.sqlite3").string();
    int recorded = 0;
    {
        GameRun run(backend.BaseUrl(), queueFile);
        run.PlayLevel(1);
        ASSERT_TRUE(run.pipeline->WaitWritten(5s));
        ASSERT_TRUE(DrainUntil([&] { return run.pipeline->Queued() == 0; }, 10s));
        EXPECT_EQ(Stored(backend.Store()).size(), 29u);

        backend.Stop();
        run.PlayLevel(2);
        ASSERT_TRUE(run.pipeline->WaitWritten(5s));
        // Sends fail while the service is away; the run then ends with them queued and a batch maybe in
        // flight, as when the game is killed.
        DrainUntil([] { return false; }, 200ms);
        EXPECT_EQ(run.pipeline->Queued(), 29);
        recorded = run.recorded;
    }
    backend.Restart();
    GameRun again(backend.BaseUrl(), queueFile);
    ASSERT_TRUE(DrainUntil(
        [&] { return again.pipeline->Queued() == 0 && Stored(backend.Store()).size() >= 58u; }, 10s));
    auto stored = Stored(backend.Store());
    EXPECT_EQ(static_cast<int>(stored.size()), recorded);
    for (const auto& [id, copies] : stored) {
        EXPECT_EQ(copies, 1) << id;
    }
}

} // namespace
} // namespace Oozeway::Backend::Testing
