/*
 * Drives the game's ads on a headless host, with a sandbox service playing the videos and a test
 * backend confirming rewards. SetUp connects a player, and each test then calls Start, which
 * installs the sandbox and creates the controller. Ad time passes only as host frames run, so the
 * tests step through loading, watching and closing with Wait and look widgets up by id. What the
 * controller signals is collected in local variables and compared with what the player, the
 * profile or the backend ends up with.
 */
#include "framework/analytics/events_controller.h"
#include "gameplay/handlers/interstitial.h"
#include "platform/ads/sandbox_ads_service.h"
#include "platform/core/base64.h"
#include "platform/render/assets.h"
#include "platform/ui/widget_finder.h"
#include "progress/logic/player_profile.h"
#include "services/ads/ads_button.h"
#include "services/ads/ads_controller.h"
#include "services/ads/advertisement_worker.h"
#include "services/ads/watch_ads_button.h"
#include "tests/backend/support/test_backend.h"
#include "tests/progress/backend_fixture.h"

namespace {

using Framekit::Services::Container;
using Platform::Ads::SandboxAdsService;
using Platform::Ads::SandboxLoads;
using Tartlings::Logic::AdsController;

/// The game's ads over the sandbox service (signing with the test backend's key) and a real backend.
struct AdsTest : BackendTest {
    void SetUp() override {
        BackendTest::SetUp();
        Platform::Assets::RegisterSprites(host.GetEngine().GetResources());
        Connect(backend.BaseUrl(), "device-ads");
    }
    // The order matters: the controller goes first, a frame runs, and only then is the ads service
    // removed, so the controller never has to work without it. A test that destroyed the
    // controller itself leaves the pointer null, and that step is skipped.
    void TearDown() override {
        if (controller) {
            Platform::Destroy(controller->GameObject());
        }
        host.RunFrame();
        Platform::Ads::MobileAds::Use(nullptr);
        BackendTest::TearDown();
    }

    // The service must be in place before Ensure creates the controller that loads from it. A load
    // takes 0.2 s, which is 12 frames, so the tests' Wait(0.3), 18 frames, is enough for one to
    // finish.
    void Start(SandboxLoads loads = SandboxLoads::Normal) {
        Platform::Ads::SandboxAdsSettings sandbox;
        sandbox.loads = loads;
        sandbox.loadSeconds = 0.2;
        sandbox.rewardKey = Oozeway::Backend::Testing::TestRewardKey();
        // The sandbox reads the backend's clock, so both sides agree on the time. The lambda holds
        // the fixture's address, so the service must not be used after the fixture is gone.
        sandbox.clock = [this] { return backend.Now(); };
        Platform::Ads::MobileAds::Use(std::make_shared<SandboxAdsService>(host.GetEngine(), sandbox));
        controller = &AdsController::Ensure(host.GetEngine());
        host.RunFrame();
    }

    /// Runs frames for `seconds` of the headless host's time.
    void Wait(double seconds) {
        // At 60 frames a second the count is cut to a whole number: 0.3 s runs 18 frames and 5.1 s
        // runs 306.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            host.RunFrame();
        }
    }
    bool Visible(const char* id) { return Platform::WidgetFinder(host.GetEngine()).First(id) != nullptr; }
    /// Taps the visible control `id` (the ads' close controls).
    void Click(const char* id) {
        Platform::SceneObject* object = Platform::WidgetFinder(host.GetEngine()).First(id);
        // A failed ASSERT returns from this helper only, so the calling test carries on after it.
        ASSERT_NE(object, nullptr) << id;
        object->GetComponent<Platform::Button>()->onClick();
        host.RunFrame();
    }

    // Built with the fixture, before SetUp runs, because SetUp already needs its URL.
    Oozeway::Backend::Testing::TestBackend backend;
    // Not owned here: the controller lives on its game object. Null tells TearDown that there is
    // nothing to destroy.
    AdsController* controller = nullptr;
};

TEST_F(AdsTest, TheAdsButtonShowsFromTheFrameAfterAVideoLoadedAndNeverWhenLoadsFail) {
    // Both cases share one host, so each pass has to remove its button and controller before the
    // next Start.
    for (SandboxLoads loads : {SandboxLoads::Normal, SandboxLoads::Fail}) {
        SCOPED_TRACE(loads == SandboxLoads::Normal ? "normal" : "fail");
        Start(loads);
        auto& button = Tartlings::View::AdsButton::Build(
            host.GetEngine().CreateObject("Holder").GetTransform(), Platform::Kit::Fill());
        host.RunFrame();
        // Only two frames have run since the controller was made, fewer than the 12 a load takes.
        EXPECT_FALSE(button.IsActive()) << "no video yet";
        Wait(0.3);
        EXPECT_EQ(button.IsActive(), loads == SandboxLoads::Normal);
        EXPECT_EQ(button.getReward->GameObject().ActiveInHierarchy(), loads == SandboxLoads::Normal);
        EXPECT_EQ(Visible(SandboxAdsService::BANNER_ID), loads == SandboxLoads::Normal);
        Platform::Destroy(button.GameObject().GetTransform().Root()->GameObject());
        Platform::Destroy(controller->GameObject());
        // After the last pass this stays null, which keeps TearDown from destroying the controller
        // a second time.
        controller = nullptr;
        host.RunFrame();
    }
}

TEST_F(AdsTest, AVideoClosedEarlyPaysNothingAndOneWatchedToTheEndRaisesItsSignedRewardOnce) {
    Start();
    std::vector<Platform::Ads::Reward> rewards;
    auto heard = controller->RewardedNotify.Connect(
        [&](AdsController&, const Platform::Ads::Reward& reward) { rewards.push_back(reward); });
    Wait(0.3);
    EventsCapture events;
    controller->ShowRewarded();
    // The whole list is compared, so an additional event or a different order fails as well.
    EXPECT_EQ(events.Names(), (std::vector<std::string>{"Ads_reward_balance", "Ads_total_balance"}));
    EXPECT_TRUE(Visible(SandboxAdsService::REWARDED_CLOSE_ID)) << "closing is possible at once";
    // One second short of the full five, so closing now must not pay.
    Wait(4);
    Click(SandboxAdsService::REWARDED_CLOSE_ID);
    EXPECT_TRUE(rewards.empty()) << "closed after 4 of 5 seconds";
    EXPECT_FALSE(controller->RewardedLoaded()) << "the next one is loading";
    Wait(0.3);
    ASSERT_TRUE(controller->RewardedLoaded());

    controller->ShowRewarded();
    // 306 frames pass the 300 of a full video. The reward is due before the close, and the count
    // is checked again afterwards because closing must not add a second one.
    Wait(5.1);
    ASSERT_EQ(rewards.size(), 1u);
    Click(SandboxAdsService::REWARDED_CLOSE_ID);
    EXPECT_EQ(rewards.size(), 1u);
    // The signature covers the decoded token bytes, not their Base64 text, so both are decoded
    // before verifying.
    auto token = Platform::Base64Decode(rewards[0].Token);
    auto signature = Platform::Base64Decode(rewards[0].Signature);
    ASSERT_TRUE(token && signature);
    auto key = Platform::Crypto::Ed25519VerifyKey::FromPem(
        Oozeway::Backend::Testing::TestRewardKey().PublicKeyPem());
    EXPECT_TRUE(key.Value().Verify(*token, *signature));
    auto record = nlohmann::json::parse(*token);
    EXPECT_EQ(record["PlayerId"], services->Client()->PlayerId());
    EXPECT_EQ(record["CustomData"], "Coins");
    EXPECT_EQ(record["AdUnit"], controller->adRewardUnitId);
}

TEST_F(AdsTest, TheInterstitialOfEveryThirdLevelClosesAfterThreeSecondsAndTheNextOneLoads) {
    EXPECT_TRUE(Oozeway::Logic::Interstitial::IsDue(6));
    EXPECT_FALSE(Oozeway::Logic::Interstitial::IsDue(7));
    Start();
    Wait(0.3);
    Oozeway::Logic::Interstitial::Show();
    EXPECT_TRUE(Visible(SandboxAdsService::INTERSTITIAL_ID));
    // 174 frames fall just short of the three seconds (180 frames), and the 12 frames of the next
    // Wait go past them.
    Wait(2.9);
    EXPECT_FALSE(Visible(SandboxAdsService::INTERSTITIAL_CLOSE_ID));
    Wait(0.2);
    Click(SandboxAdsService::INTERSTITIAL_CLOSE_ID);
    EXPECT_FALSE(Visible(SandboxAdsService::INTERSTITIAL_ID));
    // Only the single frame run by Click has passed since the close, so the next load cannot be
    // done and Show leaves the screen empty.
    Oozeway::Logic::Interstitial::Show();
    EXPECT_FALSE(Visible(SandboxAdsService::INTERSTITIAL_ID)) << "the next one is still loading";
    Wait(0.3);
    Oozeway::Logic::Interstitial::Show();
    EXPECT_TRUE(Visible(SandboxAdsService::INTERSTITIAL_ID)) << "six levels later there is one again";
}

TEST_F(AdsTest, TheEnergyVideoGivesFiveEnergyOnlyOnceTheBackendConfirmedItAndNoCoins) {
    auto profile = std::make_shared<Oozeway::Logic::PlayerProfile>();
    profile->SetEnergyAmount(0);
    // Registered before the controller, the installer and the button exist, so that a lookup made
    // by them finds this profile with zero energy.
    Container::AddOrReplace(profile);
    Start();
    host.GetEngine().CreateObject("Installer").AddComponent<Tartlings::Logic::AdvertisementInstaller>();
    auto& watch = host.GetEngine().CreateObject("Watch").AddComponent<Tartlings::View::WatchAdsButton>();
    bool coinsHeard = false;
    auto heard = controller->RewardedNotify.Connect(
        [&](AdsController&, const Platform::Ads::Reward&) { coinsHeard = true; });
    Wait(0.3);

    watch.OnClick();
    EXPECT_FALSE(watch.IsReady());
    Wait(1);
    Click(SandboxAdsService::REWARDED_CLOSE_ID);
    EXPECT_TRUE(watch.IsReady()) << "ready again after a video closed early";
    EXPECT_EQ(profile->EnergyAmount(), 0);

    // Gives the video that follows the closed one time to load; without it the second click would
    // have nothing to show.
    Wait(0.3);
    watch.OnClick();
    Wait(5.1);
    Click(SandboxAdsService::REWARDED_CLOSE_ID);
    // The energy depends on a backend reply, so the test runs until some arrives instead of for a
    // fixed time, then checks the exact amount.
    ASSERT_TRUE(RunUntil([&] { return profile->EnergyAmount() > 0; }));
    EXPECT_EQ(profile->EnergyAmount(), 5);
    EXPECT_TRUE(watch.IsReady());
    EXPECT_FALSE(coinsHeard) << "an energy video is no coins video";
    Oozeway::Backend::Testing::Api api(backend.BaseUrl());
    // Read from the backend itself by logging in as the same device, so a coin grant that the
    // client never heard of would show too.
    EXPECT_EQ(api.Coins(api.Login("device-ads")), 500);
}

} // namespace
