/*
 * Checks when the rating prompt appears, what its answers store and open, and how a link button
 * treats its address. The number of levels won comes from a PlayerProfile in the container, the
 * earlier answer from a number stored under the prompt's key, and opened addresses are read back
 * from the platform's sandbox. WinLevels has to come before StartMap, because the prompt decides
 * as it starts. One test builds the real window and presses it, which covers the way from button
 * to handler.
 */
#include "framework/services/container.h"
#include "platform/app/application.h"
#include "platform/host/headless_host.h"
#include "platform/render/assets.h"
#include "platform/ui/event_system.h"
#include "platform/ui/kit.h"
#include "platform/ui/widget_finder.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "services/prompts/open_link_button.h"
#include "services/prompts/prompt_windows.h"
#include "services/prompts/rate_window.h"
#include "tests/progress/progress_fixture.h"

#include <gmock/gmock.h>

namespace {

using Framekit::Services::Container;
using Oozeway::Logic::PlayerProfile;
using Oozeway::Logic::Services::SaverAndLoader;
using Tartlings::Logic::RateWindow;

struct RateWindowTest : ProgressTest {
    void SetUp() override {
        ProgressTest::SetUp();
        Platform::Application::Use(nullptr);
    }

    // Replaces any earlier profile with a new one, so no progress carries over from one call to
    // the next.
    void WinLevels(int lastLevel) {
        auto profile = std::make_shared<PlayerProfile>();
        profile->HardSetLevel(lastLevel);
        Container::AddOrReplace(profile);
    }

    /// A map start: the window on an object that stays active, deciding when it starts.
    RateWindow& StartMap() {
        auto& engine = host.GetEngine();
        auto& holder = engine.CreateObject("RateWindowHolder");
        auto& window = engine.CreateObject("RateWindow", &holder.GetTransform());
        auto& rate = holder.AddComponent<RateWindow>();
        rate.objectToHide = Platform::Ref<Platform::SceneObject>(window);
        // The component starts in this frame and decides then, so objectToHide must already be
        // set.
        host.RunFrame();
        return rate;
    }
    // An empty reference counts as hidden.
    static bool Shown(const RateWindow& rate) { return rate.objectToHide && rate.objectToHide->ActiveSelf(); }

    Platform::HeadlessHost host;
};

TEST_F(RateWindowTest, TheWindowAsksOnceAfterMoreThanThirteenLevelsWhateverTheAnswer) {
    using Answer = void (RateWindow::*)();
    struct Case {
        const char* name;
        Answer answer;
        bool opensStorePage;
    };
    // Only the good answer opens the store page, but all four are stored as 1, so even "later" is
    // final.
    const Case cases[] = {
        {"bad", &RateWindow::OnBadButtonClicked, false},
        {"so-so", &RateWindow::OnAvarangeButtonClicked, false},
        {"good", &RateWindow::OnGoodButtonClicked, true},
        {"later", &RateWindow::OnLaterButtonClicked, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the 1 stored by the previous case would keep the window hidden from the
        // start.
        SaverAndLoader::RemoveData(RateWindow::RATE_US_KEY);
        // The list of opened addresses is compared whole below, so each case begins with an empty
        // one.
        Platform::Application::Use(nullptr);

        WinLevels(13);
        EXPECT_FALSE(Shown(StartMap())) << "13 levels won are not enough";
        // The default of -1 tells a stored 0 from a missing entry: had the start written nothing,
        // Load would return -1.
        EXPECT_EQ(SaverAndLoader::Load(RateWindow::RATE_US_KEY, -1), 0)
            << "the start stores 0 when none is stored";

        // One level more crosses the limit. The 0 stored by the first start does not count as an
        // answer, so the window may still open.
        WinLevels(14);
        RateWindow& rate = StartMap();
        ASSERT_TRUE(Shown(rate));
        (rate.*c.answer)();
        EXPECT_FALSE(Shown(rate));
        EXPECT_EQ(SaverAndLoader::Load(RateWindow::RATE_US_KEY, -1), 1);
        EXPECT_EQ(Platform::Application::Sandbox()->OpenedUrls(),
                  c.opensStorePage ? std::vector<std::string>{"https://play.google.com/store/apps/details?id="
                                                              "com.tartlings.oozeway"}
                                   : std::vector<std::string>{});

        // With 40 levels the limit is long passed, so it is the stored 1 that keeps the window
        // hidden.
        WinLevels(40);
        EXPECT_FALSE(Shown(StartMap())) << "never again after an answer";
    }
}

TEST_F(RateWindowTest, TheBuiltWindowTakesItsAnswersThroughTaps) {
    WinLevels(20);
    auto& engine = host.GetEngine();
    Platform::Assets::RegisterSprites(engine.GetResources());
    engine.CreateObject("EventSystem").AddComponent<Platform::EventSystem>();
    Platform::SceneObject& canvas = Platform::Kit::ScreenCanvas(engine);
    Tartlings::View::PromptWindows::BuildRateWindow(canvas.GetTransform());
    host.RunFrame();
    ASSERT_NE(Platform::WidgetFinder(engine).First("RateWindow"), nullptr);
    // These answers only have to be found in the built window; what their handlers do is covered
    // by the test above.
    for (const char* id : {"RateWindow/Bad", "RateWindow/Avarange", "RateWindow/Later"}) {
        EXPECT_NE(Platform::WidgetFinder(engine).First(id), nullptr) << id;
    }
    Platform::SceneObject* good = Platform::WidgetFinder(engine).First("RateWindow/Good");
    ASSERT_NE(good, nullptr);
    Platform::Vector2 at = Platform::Kit::TapPoint(*good);
    // Press and release get a frame each, so that the press is handled before the release arrives.
    host.MouseDown(at);
    host.RunFrame();
    host.MouseUp(at);
    host.RunFrame();
    EXPECT_EQ(Platform::WidgetFinder(engine).First("RateWindow"), nullptr);
    EXPECT_EQ(Platform::Application::Sandbox()->OpenedUrls().size(), 1u);
    EXPECT_EQ(SaverAndLoader::Load(RateWindow::RATE_US_KEY, -1), 1);
}

TEST_F(RateWindowTest, WithoutAProfileTheWindowStaysHidden) {
    // WinLevels is not called, so this test adds no profile before the prompt starts.
    EXPECT_FALSE(Shown(StartMap()));
}

TEST(OpenLinkButtonTest, TheButtonHandsItsAddressToThePlatformAndAnEmptyOneNothing) {
    Platform::Application::Use(nullptr);
    Platform::HeadlessHost host;
    auto& button = host.GetEngine().CreateObject("Link").AddComponent<OpenLinkButton>();
    Platform::LogCapture log;
    // Called before url is set: nothing is opened and a warning is logged, and the same button
    // works once it has an address.
    button.OpenUrl();
    EXPECT_TRUE(Platform::Application::Sandbox()->OpenedUrls().empty());
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning, "OpenLinkButton: no address to open"));
    button.url = "https://example.org/help";
    button.OpenUrl();
    EXPECT_THAT(Platform::Application::Sandbox()->OpenedUrls(),
                testing::ElementsAre("https://example.org/help"));
}

} // namespace
