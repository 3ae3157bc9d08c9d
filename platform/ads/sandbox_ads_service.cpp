/*
 * Draws test ads over the game and plays the part of an ad network by timing loads, close controls
 * and the rewarded video on the engine's scheduler. A load ends in a callback that marks the ad as
 * ready and raises its event; showing the ad then builds an overlay on one shared canvas.
 * Scheduled loads and close buttons hold a weak token and do nothing once their ad is destroyed. A
 * rewarded video counts real time up to its configured length, then raises a reward whose JSON
 * record is signed when the settings hold a key.
 */
#include "platform/ads/sandbox_ads_service.h"

#include "platform/backend/secure_random.h"
#include "platform/core/base64.h"
#include "platform/core/date_time.h"
#include "platform/core/log.h"
#include "platform/render/canvas.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/scheduler.h"
#include "platform/scene/time.h"
#include "platform/ui/kit.h"

#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Platform::Ads {
namespace {

using namespace Platform::Kit;

constexpr Color SCREEN_COLOR = Color::Hex(0x20242c);
constexpr Color BANNER_COLOR = Color::Hex(0x2f6fb0);
constexpr Color TEXT_COLOR = Color::White();

// The Fail mode uses the normal time too, so a failing load still reports after a delay, by
// default half a second.
double LoadSeconds(const SandboxAdsSettings& settings) {
    return settings.loads == SandboxLoads::Slow ? settings.slowLoadSeconds : settings.loadSeconds;
}

/// What every sandbox ad shares: the service, its overlay, its load, and a token that tells scheduled
/// calls whether the ad still exists.
class SandboxAd {
protected:
    SandboxAd(SandboxAdsService& service, std::string adUnitId)
        : service(service), adUnitId(std::move(adUnitId)) {}
    // Cancels the pending load first, then removes whatever overlay was built; an ad that was
    // never shown or built has none.
    ~SandboxAd() {
        load.Dispose();
        if (SceneObject* view = overlay.Get()) {
            Destroy(*view);
        }
    }

    /// Runs `onLoaded` or `onFailed` once the load's time has passed, unless the ad is gone by then.
    void StartLoad(std::function<void()> onLoaded, std::function<void(const AdError&)> onFailed) {
        // A second load replaces one still pending, so only the later one reports.
        load.Dispose();
        std::weak_ptr<char> alive = token;
        // The mode is read when the load starts, and a load under way keeps the outcome it began
        // with. The callback takes copies of this flag and of the unit name, so it needs nothing
        // from the ad before the token check.
        bool fails = service.Settings().loads == SandboxLoads::Fail;
        std::string unit = adUnitId;
        load = service.GetEngine().GetScheduler().Schedule(
            LoadSeconds(service.Settings()),
            [alive, fails, unit, onLoaded = std::move(onLoaded), onFailed = std::move(onFailed)] {
                // The callbacks below reach into the ad by raw pointers and references, so this
                // check must come before either of them runs.
                if (alive.expired()) {
                    return;
                }
                if (fails) {
                    Log::Info(fmt::format("Ads: no test ad for {0}", unit));
                    onFailed(AdError{"No fill: the sandbox is set to fail its loads"});
                } else {
                    onLoaded();
                }
            },
            SchedulerClock::Real);
    }

    /// The load of an ad shown once: `loaded` holds from its success until it is shown.
    void LoadShowable(bool& loaded, Event<>& onLoaded, Event<const AdError&>& onFailed) {
        // Starting a new load gives up an ad that was ready: until the new load succeeds, Show
        // does nothing.
        loaded = false;
        StartLoad(
            [&loaded, &onLoaded] {
                // Set before the event is raised, so that a handler may call Show directly from
                // OnAdLoaded.
                loaded = true;
                onLoaded();
            },
            [&onFailed](const AdError& error) { onFailed(error); });
    }

    /// A full-screen cover named `id` that takes every tap, with the test label.
    SceneObject& BuildScreen(const char* id, const std::string& title) {
        Transform& canvas = service.OverlayCanvas();
        SceneObject& root = Identify(Panel(canvas, "", Fill()), id);
        Shade(root.GetTransform(), "Cover", SCREEN_COLOR);
        Label(root.GetTransform(), "Test ad", At(Anchor::Top, {0, 420}, {640, 90}), 72, TEXT_COLOR);
        Label(root.GetTransform(), title, At(Anchor::Top, {0, 520}, {640, 60}), 40, TEXT_COLOR);
        // Remembered so that HideOverlay and the destructor can find the screen later.
        overlay = Ref<SceneObject>(root);
        return root;
    }

    /// A close control with `id` on the overlay, calling `onClose` while the ad exists.
    Platform::Button& CloseButton(SceneObject& root, const char* id, std::function<void()> onClose) {
        Platform::Button& close = Kit::Button(root.GetTransform(), id,
                                              At(Anchor::TopRight, {-70, 70}, {100, 100}), "UI/button_round");
        Picture(close.GetTransform(), "Icons/close", At(Anchor::Center, {0, -3}, {52, 52}));
        // The handler keeps a weak token rather than the ad itself, so a tap handled after the ad
        // is gone has no effect.
        std::weak_ptr<char> alive = token;
        close.onClick += [alive, onClose = std::move(onClose)] {
            if (!alive.expired()) {
                onClose();
            }
        };
        return close;
    }

    // Only deactivates the overlay; the object stays until the ad's destructor destroys it.
    // Without an overlay this does nothing.
    void HideOverlay() {
        if (SceneObject* view = overlay.Get()) {
            view->SetActive(false);
        }
    }

    SandboxAdsService& service;
    std::string adUnitId;
    Ref<SceneObject> overlay;
    Disposable load;
    // The character is never read; only its lifetime counts. It dies with the ad, which makes the
    // weak pointers held by callbacks expire.
    std::shared_ptr<char> token = std::make_shared<char>('\0');
};

// The game sees only IBannerView; the shared helpers are inherited privately. That interface base
// holds the events and is listed first, so it is destroyed after the token has expired.
class SandboxBanner final : public IBannerView, SandboxAd {
public:
    SandboxBanner(SandboxAdsService& service, std::string adUnitId)
        : SandboxAd(service, std::move(adUnitId)) {}

    void LoadAd(const AdRequest&) override {
        StartLoad(
            [this] {
                // The strip exists before the event is raised, so a handler that calls Hide or
                // Show acts on the real object.
                Build();
                OnAdLoaded();
            },
            [this](const AdError& error) { OnAdFailedToLoad(error); });
    }
    void Show() override {
        // Remembered even when nothing is built yet; Build applies the last wish once the load
        // succeeds.
        shown = true;
        if (SceneObject* view = overlay.Get()) {
            view->SetActive(true);
        }
    }
    void Hide() override {
        shown = false;
        HideOverlay();
    }

private:
    void Build() {
        // Loading again keeps the existing strip and only raises OnAdLoaded once more.
        if (overlay) {
            return;
        }
        Transform& canvas = service.OverlayCanvas();
        // The strip is placed by its centre, so half its height above the bottom edge makes it
        // cover exactly the reserved space: with a height of 100 the centre lies 50 above the
        // edge. It blocks taps from reaching the game beneath.
        SceneObject& strip = Identify(Panel(canvas, "",
                                            At(Anchor::Bottom, {0, -BANNER_STRIP_HEIGHT / 2},
                                               {static_cast<float>(Screen::Width()), BANNER_STRIP_HEIGHT}),
                                            "", Taps::Block),
                                      SandboxAdsService::BANNER_ID);
        strip.GetComponent<Image>()->SetColor(BANNER_COLOR);
        Label(strip.GetTransform(), "Test ad · banner", Fill(8), 40, TEXT_COLOR);
        overlay = Ref<SceneObject>(strip);
        // A loaded banner shows itself unless it was hidden.
        strip.SetActive(shown);
    }

    bool shown = true;
};

class SandboxInterstitial final : public IInterstitialAd, SandboxAd {
public:
    SandboxInterstitial(SandboxAdsService& service, std::string adUnitId)
        : SandboxAd(service, std::move(adUnitId)) {}

    void LoadAd(const AdRequest&) override { LoadShowable(loaded, OnAdLoaded, OnAdFailedToLoad); }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
        if (!loaded) {
            return;
        }
        // Each successful load pays for one showing; another Show needs another LoadAd.
        loaded = false;
        SceneObject& root = BuildScreen(SandboxAdsService::INTERSTITIAL_ID, "Interstitial");
        Platform::Button& close = CloseButton(root, SandboxAdsService::INTERSTITIAL_CLOSE_ID, [this] {
            HideOverlay();
            OnAdClosed();
        });
        // The control is built at once but hidden, and the scheduled call below reveals it after
        // interstitialCloseSeconds, 3 by default. Until then the player cannot close the ad.
        close.GameObject().SetActive(false);
        std::weak_ptr<char> alive = token;
        appear = service.GetEngine().GetScheduler().Schedule(
            service.Settings().interstitialCloseSeconds,
            [alive, button = Ref<SceneObject>(close.GameObject())] {
                // Both checks are needed: the button object and the ad can disappear independently
                // of each other.
                if (SceneObject* object = button.Get(); object && !alive.expired()) {
                    object->SetActive(true);
                }
            },
            SchedulerClock::Real);
        OnAdOpening();
    }

private:
    bool loaded = false;
    Disposable appear;
};

class SandboxRewarded final : public IRewardedAd, SandboxAd {
public:
    SandboxRewarded(SandboxAdsService& service, std::string adUnitId)
        : SandboxAd(service, std::move(adUnitId)) {}
    // The tick callback captures the ad directly, without the token, so it has to be stopped
    // before the ad's members go away.
    ~SandboxRewarded() override { ticking.Dispose(); }

    void LoadAd(const AdRequest&) override { LoadShowable(loaded, OnAdLoaded, OnAdFailedToLoad); }
    bool IsLoaded() const override { return loaded; }
    void SetServerSideVerificationOptions(const ServerSideVerificationOptions& value) override {
        // Read only when the reward is made, at the end of the video, so the values held at that
        // moment are the ones signed.
        options = value;
    }
    void Show() override {
        if (!loaded) {
            return;
        }
        loaded = false;
        SceneObject& root = BuildScreen(SandboxAdsService::REWARDED_ID, "Rewarded video");
        Text& countdown =
            Label(root.GetTransform(), "", At(Anchor::Top, {0, 680}, {400, 120}), 96, TEXT_COLOR);
        Identify(countdown.GameObject(), SandboxAdsService::REWARDED_COUNTDOWN_ID);
        CloseButton(root, SandboxAdsService::REWARDED_CLOSE_ID, [this] { Close(); });
        // Each showing starts from zero, and the label is filled here so that it is not blank
        // before the first tick.
        elapsed = 0;
        earned = false;
        ShowCountdown(countdown);
        // The label is held through a Ref, and Tick accepts null for it: the time goes on counting
        // and the reward is still earned if the text is gone.
        ticking = service.GetEngine().GetScheduler().EveryUpdate(
            [this, text = Ref<Text>(countdown)] { Tick(text.Get()); });
        OnAdOpening();
    }

private:
    void Tick(Text* countdown) {
        // Keeps the reward to one per showing, should another tick arrive after it was earned.
        if (earned) {
            return;
        }
        // Unscaled time keeps the video running while the game has slowed or stopped its own
        // clock.
        elapsed += Time::UnscaledDeltaTime();
        if (countdown) {
            ShowCountdown(*countdown);
        }
        if (elapsed >= service.Settings().rewardedSeconds) {
            // The flag is set and the ticking stopped before the event is raised, so a handler
            // finds the showing already settled. Nothing in the ad is touched after the event.
            earned = true;
            ticking.Dispose();
            if (countdown) {
                countdown->SetText("Reward earned");
            }
            OnUserEarnedReward(MakeReward());
        }
    }

    void ShowCountdown(Text& countdown) const {
        // Rounds up, so a started second still counts: with 5 seconds in all, 4.2 elapsed leaves
        // 0.8 and shows 1. The lower bound keeps a late frame from showing a negative number.
        double left = std::max(0.0, service.Settings().rewardedSeconds - elapsed);
        countdown.SetText(fmt::format("{0}", static_cast<int>(std::ceil(left))));
    }

    // Draws a fresh transaction id for each reward, because the backend credits once per
    // transaction. The time comes from the settings' clock when one is set, which lets a caller
    // fix it, and otherwise from the UTC clock in whole seconds.
    Reward MakeReward() const {
        const SandboxAdsSettings& settings = service.Settings();
        RewardTokenFields fields{adUnitId,
                                 settings.rewardType,
                                 settings.rewardAmount,
                                 Backend::SecureRandomHex(16),
                                 options.UserId,
                                 options.CustomData,
                                 settings.clock ? settings.clock()
                                                : std::chrono::duration_cast<std::chrono::seconds>(
                                                      Clock::UtcNow().time_since_epoch())
                                                      .count()};
        // The reward event is still raised without a key, with its type and amount but an empty
        // token and signature.
        if (!settings.rewardKey) {
            Log::Warning("Ads: the sandbox has no reward key; the reward carries no token");
            return Reward{settings.rewardType, settings.rewardAmount, "", ""};
        }
        return SignReward(fields, *settings.rewardKey);
    }

    void Close() {
        // Stops the countdown first, so a video closed early cannot earn its reward afterwards;
        // after a full video Tick has already stopped it.
        ticking.Dispose();
        HideOverlay();
        OnAdClosed();
    }

    bool loaded = false;
    bool earned = false;
    double elapsed = 0;
    ServerSideVerificationOptions options;
    Disposable ticking;
};

} // namespace

SandboxAdsService::SandboxAdsService(Engine& engine, SandboxAdsSettings settings)
    : engine(engine), settings(std::move(settings)) {}

// Creates the canvas on first use and again if the earlier object no longer exists. It is made in
// the active scene, so it must be marked to survive scene changes, or the next change would take
// every overlay with it.
Transform& SandboxAdsService::OverlayCanvas() {
    if (SceneObject* made = canvas.Get()) {
        return made->GetTransform();
    }
    SceneObject& object = ScreenCanvas(engine, CANVAS);
    object.GetComponent<Canvas>()->SetSortingOrder(SORTING_ORDER);
    engine.DontDestroyOnLoad(object);
    canvas = Ref<SceneObject>(object);
    return object.GetTransform();
}

void SandboxAdsService::Initialize(std::function<void()> onComplete) {
    // Scheduling with no delay moves the callback out of this call, so the caller never sees it
    // run before Initialize returns.
    engine.GetScheduler().Schedule(0, [onComplete = std::move(onComplete)] {
        if (onComplete) {
            onComplete();
        }
    });
}

std::unique_ptr<IBannerView> SandboxAdsService::CreateBanner(const std::string& adUnitId) {
    // The ad keeps a reference to this service for its settings, scheduler and canvas, so the
    // service must outlive it.
    return std::make_unique<SandboxBanner>(*this, adUnitId);
}

std::unique_ptr<IInterstitialAd> SandboxAdsService::CreateInterstitial(const std::string& adUnitId) {
    return std::make_unique<SandboxInterstitial>(*this, adUnitId);
}

std::unique_ptr<IRewardedAd> SandboxAdsService::CreateRewarded(const std::string& adUnitId) {
    return std::make_unique<SandboxRewarded>(*this, adUnitId);
}

// Reads the whole file as PEM text. Both errors name the file, and a parse failure adds the key
// reader's own message.
Result<Crypto::Ed25519SigningKey> LoadRewardKey(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Error{fmt::format("cannot read the reward key file {0}", file)};
    }
    std::stringstream text;
    text << in.rdbuf();
    auto key = Crypto::Ed25519SigningKey::FromPem(text.str());
    if (!key) {
        return Error{fmt::format("{0}: {1}", file, key.ErrorMessage())};
    }
    return key;
}

Reward SignReward(const RewardTokenFields& fields, const Crypto::Ed25519SigningKey& key) {
    nlohmann::json record = {{"AdUnit", fields.adUnit},
                             {"Reward", {{"Type", fields.rewardType}, {"Amount", fields.rewardAmount}}},
                             {"TransactionId", fields.transactionId},
                             {"PlayerId", fields.playerId},
                             {"CustomData", fields.customData},
                             {"Time", fields.time}};
    // The record is turned into bytes once, and these same bytes are both encoded and signed.
    // Serialising again elsewhere could order or space the JSON differently, and the signature
    // would no longer match. The library throws here if a text is not valid UTF-8.
    std::string bytes = record.dump();
    return Reward{fields.rewardType, fields.rewardAmount, Base64Encode(bytes), Base64Encode(key.Sign(bytes))};
}

} // namespace Platform::Ads
