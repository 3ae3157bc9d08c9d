#pragma once

#include "platform/core/event.h"

#include <functional>
#include <memory>
#include <string>

// The mobile advertising service as the game sees it: initialise once, then banner, interstitial and
// rewarded ad objects made for an ad unit, each loaded with a request and reporting through its events.
// The desktop build has one implementation, the sandbox service (platform/ads/sandbox_ads_service.h).
// Every call and every event runs on the main thread; events are raised from later frames, never from
// inside the call that caused them.
namespace Platform::Ads {

/// What a load asks for; the game always sends the default request.
struct AdRequest {};

/// Why a load failed.
struct AdError {
    std::string Message;
};

/// What a rewarded video pays, as the ad unit is configured, and the ad network's signed proof that it
/// was watched to its end: `Token` is the Base64 of the reward's JSON record, `Signature` the Base64 of
/// the network's Ed25519 signature of exactly those bytes. The game forwards both to its backend,
/// which credits once per transaction; nothing is granted on the client's word.
struct Reward {
    std::string Type;
    int Amount = 0;
    std::string Token;
    std::string Signature;
};

/// Set on a rewarded ad before it is shown; the network copies both into the signed reward, so the
/// backend learns whose video it was and what it was watched for.
struct ServerSideVerificationOptions {
    std::string UserId;
    std::string CustomData;
};

/// A banner kept at the bottom of the screen, in the strip every screen leaves free
/// (BANNER_STRIP_HEIGHT logical pixels, the service's standard banner). It shows itself once loaded.
class IBannerView {
public:
    virtual ~IBannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;

    Event<> OnAdLoaded;
    Event<const AdError&> OnAdFailedToLoad;
};

/// A full-screen ad shown between screens; it closes by its own close control.
class IInterstitialAd {
public:
    virtual ~IInterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    /// Shows the loaded ad; nothing when it is not loaded. An ad is shown once.
    virtual void Show() = 0;

    Event<> OnAdLoaded;
    Event<const AdError&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<> OnAdClosed;
};

/// A video the player chooses to watch for a reward, earned only when it plays to its end.
class IRewardedAd {
public:
    virtual ~IRewardedAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void SetServerSideVerificationOptions(const ServerSideVerificationOptions& options) = 0;
    /// Shows the loaded ad; nothing when it is not loaded. An ad is shown once.
    virtual void Show() = 0;

    Event<> OnAdLoaded;
    Event<const AdError&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    /// Raised once, when the video has played to its end; before OnAdClosed.
    Event<const Reward&> OnUserEarnedReward;
    /// Raised when the player closes the ad, watched or not.
    Event<> OnAdClosed;
};

/// Height in logical pixels of the strip at the bottom of the 720 × 1280 screen that the banner takes.
inline constexpr float BANNER_STRIP_HEIGHT = 100;

/// The ads service: made for the process by the executable, reached through MobileAds.
class IAdsService {
public:
    virtual ~IAdsService() = default;
    /// Starts the service; `onComplete` (may be empty) runs on a later frame.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    /// A banner for `adUnitId` at the bottom of the screen.
    virtual std::unique_ptr<IBannerView> CreateBanner(const std::string& adUnitId) = 0;
    virtual std::unique_ptr<IInterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    virtual std::unique_ptr<IRewardedAd> CreateRewarded(const std::string& adUnitId) = 0;
};

/// The process's ads service. None is installed until the executable installs one: then the game shows
/// no ads (tests, tools). Main thread only.
class MobileAds {
public:
    /// Installs `service` (null removes it).
    static void Use(std::shared_ptr<IAdsService> service);
    /// The installed service, or null.
    static IAdsService* Current();
};

} // namespace Platform::Ads
