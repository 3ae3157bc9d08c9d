#pragma once

#include "platform/ads/mobile_ads.h"
#include "platform/core/event.h"
#include "platform/scene/component.h"

#include <functional>
#include <memory>
#include <string>

namespace Platform {
class Engine;
}

namespace Tartlings::Logic {

/// The game's three ads, kept for the whole run on a persistent object: the banner at the bottom of
/// every screen, the interstitial that the win window's Next shows on every third level (through the
/// Oozeway::Logic::Interstitial seam), and the rewarded video that the AdsButtons offer. It reaches the
/// ads service installed in Platform::Ads::MobileAds; with none (tests, tools) it shows nothing and no
/// AdsButton appears. A load that fails or is slow holds nothing up: the ad just is not there. Main
/// thread only.
class AdsController final : public Platform::Component {
public:
    /// What the player watches a rewarded video for; the backend pays by it.
    static constexpr const char* COINS = "Coins";
    static constexpr const char* ENERGY = "Energy";

    /// The ad unit ids, set before the controller starts (the sandbox service's test units by default).
    std::string bannerUnitId = "sandbox-banner";
    std::string interstitialUnitId = "sandbox-interstitial";
    std::string adRewardUnitId = "sandbox-rewarded";

    std::unique_ptr<Platform::Ads::IBannerView> bannerView;
    std::unique_ptr<Platform::Ads::IInterstitialAd> interstitial;
    std::unique_ptr<Platform::Ads::IRewardedAd> rewardedAd;

    /// Raised when the player has watched a coins video (ShowRewarded()) to its end, with the network's
    /// signed reward; the store credits it through the backend.
    Platform::Event<AdsController&, const Platform::Ads::Reward&> RewardedNotify;

    /// The controller of the run, or null before it is made and after it is destroyed.
    static AdsController* Instance();
    /// The controller of the run, made now (its object kept across scene changes, with the
    /// AdvertisementInstaller of the energy video) when there is none.
    static AdsController& Ensure(Platform::Engine& engine);

    /// Shows the loaded rewarded video for coins (analytics "Ads_reward_balance", "Ads_total_balance");
    /// nothing when none is loaded.
    void ShowRewarded();
    /// The same for `customData` (COINS or ENERGY): the earned reward goes to `onEarned` instead of
    /// RewardedNotify, and `onClosed` (may be empty) runs when the video closes, watched or not. False,
    /// and nothing called, when no video is loaded.
    bool ShowRewarded(const std::string& customData,
                      std::function<void(const Platform::Ads::Reward&)> onEarned,
                      std::function<void()> onClosed);
    /// Whether a rewarded video is ready to show.
    bool RewardedLoaded() const;
    /// Shows the loaded interstitial (analytics "Ads_interst_balance", "Ads_total_balance"); nothing when
    /// none is loaded.
    void ShowInternitial();

    void RequestInterstitial();
    void RequestBanner();
    void CreateAndLoadRewardedAd();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnRewardEarned(const Platform::Ads::Reward& reward);
    void OnRewardedClosed();

    std::unique_ptr<Platform::Ads::IInterstitialAd> retired;
    std::unique_ptr<Platform::Ads::IRewardedAd> retiredRewarded;
    std::function<void(const Platform::Ads::Reward&)> pendingEarned;
    std::function<void()> pendingClosed;
};

} // namespace Tartlings::Logic
