/*
 * Runs the start-up version check against a local HTTP stub and watches whether it ends in the
 * update window or on the map. Answer sets the reply, Connect points the backend at the stub, and
 * RunCheck loads a new start-up scene, starts the check and runs until one of the two outcomes
 * shows. The scene's builder stores references to the window and the checker in the fixture, so
 * both can be used only after the scene has loaded.
 */
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/render/text.h"
#include "progress/startup/map_opening.h"
#include "services/prompts/store_page.h"
#include "services/prompts/update_window.h"
#include "services/prompts/updates_checker.h"
#include "tests/backend/support/stub_server.h"
#include "tests/progress/backend_fixture.h"

#include <gmock/gmock.h>
#include <httplib.h>
#include <mutex>

namespace {

using Oozeway::Logic::MapOpening;
using Platform::LogType;
using Tartlings::Logic::StorePage;
using Tartlings::Logic::UpdatesChecker;
using Tartlings::View::UpdateWindow;

/// A game service whose title data reply the test sets.
class TitleDataService {
public:
    // Status and body change together under the lock, so a request cannot get the status of one
    // case with the body of another.
    void Answer(int status, std::string body) {
        std::lock_guard lock(mutex);
        reply = {status, std::move(body)};
    }
    const std::string& BaseUrl() const { return stub.BaseUrl(); }

private:
    // The mutex and the reply are declared before the stub because its handler uses both: they
    // exist before the server starts and are destroyed after it.
    std::mutex mutex;
    std::pair<int, std::string> reply{200, R"({"Data":{}})"};
    Oozeway::Backend::Testing::StubServer stub{
        [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            // A request to a different path gets a 404, so asking at the wrong address cannot pass
            // for a good reply.
            if (request.path != "/api/v1/title-data") {
                response.status = 404;
                return;
            }
            response.status = reply.first;
            response.set_content(reply.second, "application/json");
        }};
};

struct UpdatesCheckerTest : BackendTest {
    void SetUp() override {
        BackendTest::SetUp();
        Platform::Application::Use(nullptr);
        auto& scenes = host.GetEngine().Scenes();
        // This builder runs at each load of the scene, which gives every check its own window and
        // checker and points the fixture's references at them.
        scenes.RegisterScene("Startup", [this] {
            auto& engine = host.GetEngine();
            auto& windowObject = engine.CreateObject("UpdateWindow");
            auto& text = engine.CreateObject("description", &windowObject.GetTransform())
                             .AddComponent<Platform::Text>();
            auto& view = windowObject.AddComponent<UpdateWindow>();
            view.description = Platform::Ref<Platform::Text>(text);
            // Hidden before the check starts, because RunCheck takes an active window as the sign
            // that an update is on offer.
            view.Hide();
            window = Platform::Ref<UpdateWindow>(view);
            auto& component = engine.CreateObject("UpdatesChecker").AddComponent<UpdatesChecker>();
            component.updateWindow = window;
            checker = Platform::Ref<UpdatesChecker>(component);
        });
        // The map is reduced to one marker object, which OnMap looks for.
        scenes.RegisterScene(MapOpening::MAP_SCENE, [this] { host.GetEngine().CreateObject("map-root"); });
    }

    /// Loads a fresh start-up scene and runs the check until the map or the window shows, at most 5 s.
    void RunCheck() {
        // A failed ASSERT in this helper returns from RunCheck only; the calling test goes on to
        // its own checks.
        ASSERT_TRUE(host.GetEngine().Scenes().LoadScene("Startup"));
        ASSERT_TRUE(checker->Check().Ok());
        // Taken right after the check starts, as the zero point for the map delay measured by the
        // test.
        started = Platform::Time::TimeSinceStart();
        // OnMap comes first, so the window reference is looked at only while the map is not open,
        // and it is tested before use.
        RunUntil([&] { return OnMap() || (window && window->GameObject().ActiveSelf()); },
                 std::chrono::seconds(5));
        Settle();
    }
    bool OnMap() { return host.GetEngine().Find("map-root") != nullptr; }

    TitleDataService service;
    Platform::Ref<UpdateWindow> window;
    Platform::Ref<UpdatesChecker> checker;
    double started = 0;
};

TEST_F(UpdatesCheckerTest, ANewerPublishedVersionOffersTheUpdateAndAnythingElseOpensTheMapAfterFourTenths) {
    ASSERT_EQ(StorePage::VERSION, "1.0.0") << "the cases below are written against this version";
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool offersUpdate;
        const char* error; // logged, the map opens all the same
    };
    // Parts are compared from the left: 2.0 beats 1.0.0 on its first part, 2 against 1. Only the
    // GooglePlay entry counts, so a 5.0 under AppStore offers nothing. A reply that cannot be used
    // is logged as an error and must not keep the player from the map.
    const Case cases[] = {
        {"newer build part", 200, R"({"Data":{"GooglePlay":"1.0.1"}})", true, nullptr},
        {"a revision part beats none", 200, R"({"Data":{"GooglePlay":"1.0.0.0"}})", true, nullptr},
        {"newer major", 200, R"({"Data":{"GooglePlay":"2.0","Other":"9.9"}})", true, nullptr},
        {"the same version", 200, R"({"Data":{"GooglePlay":"1.0.0"}})", false, nullptr},
        {"fewer parts count lower", 200, R"({"Data":{"GooglePlay":"1.0"}})", false, nullptr},
        {"older", 200, R"({"Data":{"GooglePlay":"0.9.9"}})", false, nullptr},
        {"no GooglePlay entry", 200, R"({"Data":{"AppStore":"5.0"}})", false, nullptr},
        {"no title data at all", 200, R"({"Data":{}})", false, nullptr},
        {"not a version", 200, R"({"Data":{"GooglePlay":"1.2-beta"}})", false,
         "UpdatesChecker: '1.2-beta' is not a version (major.minor[.build[.revision]])"},
        {"a failed request", 500, R"({"ErrorMessage":"down for repairs","HttpCode":500,"Error":1})", false,
         "error retriving title data: 500"},
    };
    // One connection serves all cases, since the stub keeps its address and only its reply
    // changes.
    Connect(service.BaseUrl(), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.Answer(c.status, c.body);
        // A new capture for each case, made before the check runs, so that the error count below
        // starts at zero.
        Platform::LogCapture log;
        RunCheck();
        if (c.offersUpdate) {
            ASSERT_TRUE(window && window->GameObject().ActiveSelf());
            EXPECT_FALSE(OnMap()) << "with an update on offer the map is never opened";
            EXPECT_EQ(window->AppPage(),
                      "https://play.google.com/store/apps/details?id=com.tartlings.oozeway");
        } else {
            ASSERT_TRUE(OnMap());
            // The map may open a little late but not early, so only the lower bound is checked;
            // 1e-6 allows for floating-point rounding.
            EXPECT_GE(Platform::Time::TimeSinceStart() - started, MapOpening::MAP_DELAY - 1e-6);
        }
        // The exact count also catches extra errors, which a search for the expected text would
        // miss.
        EXPECT_EQ(log.Count(LogType::Error), c.error ? 1 : 0);
        if (c.error) {
            EXPECT_TRUE(log.Contains(LogType::Error, c.error));
        }
    }
}

TEST_F(UpdatesCheckerTest, TheWindowNamesTheVersionItsUpdateOpensTheStorePageAndItsQuitEndsTheGame) {
    Connect(service.BaseUrl(), "");
    service.Answer(200, R"({"Data":{"GooglePlay":"2.0"}})");
    RunCheck();
    ASSERT_TRUE(window && window->GameObject().ActiveSelf());
    // The version appears as published, with two parts, and is not padded to 2.0.0.
    EXPECT_EQ(window->description->GetText(), "2.0 version is available");
    window->OnUpdateButtonClicked();
    EXPECT_THAT(Platform::Application::Sandbox()->OpenedUrls(),
                testing::ElementsAre("https://play.google.com/store/apps/details?id=com.tartlings.oozeway"));
    // Read before the quit button is pressed, to show that opening the store page does not end the
    // game by itself.
    EXPECT_FALSE(Platform::Application::Sandbox()->QuitRequested());
    window->OnQuitButtonClicked();
    EXPECT_TRUE(Platform::Application::Sandbox()->QuitRequested());
}

TEST_F(UpdatesCheckerTest, WithoutABackendTheCheckCannotStart) {
    ASSERT_TRUE(host.GetEngine().Scenes().LoadScene("Startup"));
    Platform::LogCapture log;
    // Connect was not called. The failure comes back as the result of Check itself, so a caller
    // learns of it without running a frame.
    auto started = checker->Check();
    ASSERT_FALSE(started.Ok());
    EXPECT_EQ(started.ErrorMessage(), "Backend: no BackendServices in the Container");
}

} // namespace
