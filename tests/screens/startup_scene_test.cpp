/*
 * Runs the start-up scene on a headless host against a local HTTP backend and checks each way out
 * of the splash: the map, the update window, a failure with retry or exit, and a step that gets no
 * answer. The fixture registers the scene builders, Start connects to an address and loads the
 * scene, and RunUntil lets time pass until a condition on the widgets holds. Buttons are pressed
 * through simulated mouse input. The backend's answers are set before Start, so that the first
 * requests already meet them.
 */
#include "framework/services/container.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/render/assets.h"
#include "platform/render/text.h"
#include "platform/ui/automation.h"
#include "platform/ui/widget_finder.h"
#include "progress/startup/map_opening.h"
#include "screens/splash/splashscreen_viewer.h"
#include "screens/splash/startup_scene.h"
#include "services/prompts/update_window.h"
#include "tests/backend/support/stub_server.h"
#include "tests/backend/support/test_backend.h"
#include "tests/progress/backend_fixture.h"
#include "tests/progress/startup_backend.h"

#include <algorithm>
#include <condition_variable>
#include <gmock/gmock.h>
#include <httplib.h>
#include <mutex>
#include <set>

namespace {

using namespace std::chrono_literals;
using Oozeway::Screens::StartupScene;
using Oozeway::View::SplashscreenViewer;
namespace Kit = Platform::Kit;

/// The start-up scene as the game builds it, with "Map" a marker scene, driven through taps.
struct StartupSceneTest : BackendTest {
    void SetUp() override {
        BackendTest::SetUp();
        Platform::Application::Use(nullptr);
        Platform::Assets::RegisterSprites(engine().GetResources());
        engine().Scenes().RegisterScene(StartupScene::NAME, [this] { StartupScene::Build(engine()); });
        // A bare object is enough for the map: OnMap only looks for its name, so reaching the map
        // needs none of the real scene.
        engine().Scenes().RegisterScene(Oozeway::Logic::MapOpening::MAP_SCENE,
                                        [this] { engine().CreateObject("map-root"); });
    }

    Platform::Engine& engine() { return host.GetEngine(); }

    // Connects first, so that the address is in place when the scene is built. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    void Start(const std::string& baseUrl) {
        Connect(baseUrl, "");
        ASSERT_TRUE(engine().Scenes().LoadScene(StartupScene::NAME));
        host.RunFrame();
    }

    bool OnMap() { return engine().Find("map-root") != nullptr; }
    bool Visible(const char* id) { return Platform::WidgetFinder(engine()).First(id) != nullptr; }
    // A widget that is not shown gives a marker text with its id, so a failed comparison says
    // which one was absent.
    std::string TextOf(const char* id) {
        Platform::SceneObject* widget = Platform::WidgetFinder(engine()).First(id);
        return widget ? Platform::WidgetFinder(engine()).Describe(*widget).text
                      : std::string("<not visible: ") + id + ">";
    }
    /// A press and release on the widget through the input layer.
    void Tap(const char* id) {
        Platform::SceneObject* widget = Platform::WidgetFinder(engine()).First(id);
        ASSERT_NE(widget, nullptr) << id;
        ASSERT_TRUE(Platform::WidgetFinder(engine()).Describe(*widget).interactable) << id;
        // The point is taken once and used for both halves, so the release lands where the press
        // did even if the widget moves in the frame between them.
        Platform::Vector2 at = Kit::TapPoint(*widget);
        host.MouseDown(at);
        host.RunFrame();
        host.MouseUp(at);
        host.RunFrame();
    }
    /// The width share of the progress bar that its fill covers (0 while the fill is hidden).
    float Filled() {
        // Without a viewer or a fill the share is 0 as well. The right anchor is the share itself:
        // anchorMax.x of 0.5 is a bar half full.
        auto* viewer = engine().FindObjectOfType<SplashscreenViewer>();
        Platform::SceneObject* fill = viewer ? viewer->progressFill.Get() : nullptr;
        return fill && fill->ActiveSelf() ? fill->GetTransform().Layout().anchorMax.x : 0;
    }
};

TEST_F(StartupSceneTest, TheSplashShowsWhatItDoesFillsItsBarWithTheLevelsAndHandsOverToTheMap) {
    StartupBackend backend;
    backend.AnswerTitleData(200, R"({"Data":{"GooglePlay":"1.0.0"}})");
    Platform::LogCapture log;
    Start(backend.BaseUrl());
    EXPECT_TRUE(Visible("Splash")) << "shown from the first frame";
    EXPECT_EQ(TextOf("Splash/Info"), "Logging in");
    EXPECT_FALSE(Visible("Splash/Retry"));

    std::vector<float> fills;
    std::set<std::string> texts;
    ASSERT_TRUE(RunUntil([&] {
        // Samples are taken only while the splash is up. Once the map is there Filled could drop
        // back to 0, which would break the sorted check and the check that the last value is 1.
        if (!OnMap()) {
            fills.push_back(Filled());
            texts.insert(TextOf("Splash/Info"));
        }
        return OnMap();
    }));
    EXPECT_EQ(log.Count(Platform::LogType::Error), 0);
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end())) << "the bar only grows";
    EXPECT_FLOAT_EQ(fills.back(), 1.0f);
    EXPECT_GT(std::count_if(fills.begin(), fills.end(), [](float f) { return f > 0.05f && f < 0.95f; }), 0)
        << "the bar is seen part full";
    EXPECT_THAT(texts,
                testing::IsSupersetOf({"Loading your items", "Loading your coins", "Checking for updates"}));
    // The set keeps each text once, so three matches mean three different counts were shown, not
    // one count seen in three polls.
    EXPECT_GE(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& text) { return text.starts_with("Downloading levels: "); }),
              3)
        << "the count of levels moves on the screen";
}

TEST_F(StartupSceneTest, ANewerPublishedVersionShowsTheUpdateWindowInsteadOfTheMap) {
    StartupBackend backend;
    backend.AnswerTitleData(200, R"({"Data":{"GooglePlay":"1.2.3"}})");
    Start(backend.BaseUrl());
    // Waiting for either outcome ends the wait at once when the map opens by mistake, and the
    // checks below then tell which of the two came.
    ASSERT_TRUE(RunUntil([&] { return Visible("UpdateWindow") || OnMap(); }));
    Settle();
    ASSERT_TRUE(Visible("UpdateWindow"));
    EXPECT_FALSE(OnMap());
    auto* window = engine().FindObjectOfType<Tartlings::View::UpdateWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->description->GetText(), "1.2.3 version is available");
    Tap("UpdateWindow/Update");
    EXPECT_THAT(Platform::Application::Sandbox()->OpenedUrls(),
                testing::ElementsAre("https://play.google.com/store/apps/details?id=com.tartlings.oozeway"));
    // The condition never holds, so this simply lets 600 ms pass, giving a late map the time to
    // show up.
    RunUntil([] { return false; }, 600ms);
    EXPECT_FALSE(OnMap()) << "the map is never opened while an update is on offer";
    EXPECT_FALSE(Visible("Splash/Retry"));
}

TEST_F(StartupSceneTest, ABackendThatIsDownShowsTheFailureWithRetryAndExitAndRetryGoesOnOnceItIsBack) {
    StartupBackend backend;
    // The title data names no version here, so no update window stands between a successful retry
    // and the map.
    backend.AnswerTitleData(200, R"({"Data":{}})");
    backend.SetDown(true);
    Platform::LogCapture log;
    Start(backend.BaseUrl());
    ASSERT_TRUE(RunUntil([&] { return Visible("Splash/Retry"); }));
    EXPECT_EQ(TextOf("Splash/Failure"), "Could not log in to the game service.");
    EXPECT_TRUE(Visible("Splash/Exit"));

    Tap("Splash/Retry");
    // Tap has already run two frames, so the old failure must be gone by now. This also keeps the
    // next wait from being met by the first failure's button.
    EXPECT_FALSE(Visible("Splash/Retry")) << "the try starts at once";
    ASSERT_TRUE(RunUntil([&] { return Visible("Splash/Retry"); })) << "still down";

    backend.SetDown(false);
    Tap("Splash/Retry");
    ASSERT_TRUE(RunUntil([&] { return OnMap(); }));
    EXPECT_FALSE(Platform::Application::Sandbox()->QuitRequested());
}

TEST_F(StartupSceneTest, ExitQuitsThroughThePlatform) {
    // Nothing answers at this address, so the start fails and the exit button appears without any
    // backend object.
    Start(Oozeway::Backend::Testing::UnusedLoopbackUrl());
    Platform::LogCapture log;
    ASSERT_TRUE(RunUntil([&] { return Visible("Splash/Exit"); }));
    Tap("Splash/Exit");
    EXPECT_TRUE(Platform::Application::Sandbox()->QuitRequested());
}

/// Holds every request until the test opens it (or a minute passes).
class HeldService {
public:
    explicit HeldService(std::string target) : target(std::move(target)) {}
    // Lets waiting handlers go before the members are destroyed, so that a test which ends early
    // does not leave them sitting out the minute.
    ~HeldService() { Open(); }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    const std::string& BaseUrl() const { return stub.BaseUrl(); }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    std::string target;
    // Declared last, so the server is built after the mutex, condition and target its handler
    // uses, and destroyed before them.
    Oozeway::Backend::Testing::StubServer stub{
        [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::unique_lock lock(mutex);
                // The predicate guards against spurious wake-ups and lets requests that come after
                // Open pass without waiting. On a timeout the request is forwarded all the same.
                changed.wait_for(lock, 60s, [&] { return open; });
            }
            // Forwarded outside the lock's block, so a slow answer does not keep Open or other
            // requests from the mutex.
            Oozeway::Backend::Testing::Forward(target, request, response);
        }};
};

TEST_F(StartupSceneTest, AStepWithoutAnAnswerForThirtySecondsOffersRetryWhichStartsItOver) {
    StartupBackend backend;
    backend.AnswerTitleData(200, R"({"Data":{}})");
    HeldService held(backend.BaseUrl());
    Start(held.BaseUrl());
    // Headless frames are 1/60 s of real time each: 30 s is 1800 frames.
    host.RunFrames(static_cast<int>(SplashscreenViewer::TIME_OF_WAITING * 60) - 10);
    EXPECT_FALSE(Visible("Splash/Retry")) << "not before the time of waiting";
    // Brings the total to 1810 frames past Start, just over the 1800 that make up the 30 s.
    host.RunFrames(20);
    ASSERT_TRUE(Visible("Splash/Retry"));
    EXPECT_EQ(TextOf("Splash/Failure"), SplashscreenViewer::NO_ANSWER_TEXT);

    // Opened before the tap, so the requests of the new try are no longer held.
    held.Open();
    Tap("Splash/Retry");
    ASSERT_TRUE(RunUntil([&] { return OnMap(); }));
}

} // namespace
