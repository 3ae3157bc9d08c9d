#pragma once

#include "platform/ads/mobile_ads.h"
#include "platform/crypto/ed25519.h"
#include "platform/scene/component.h"

#include <functional>
#include <optional>

namespace Platform {
class Engine;
}

namespace Platform::Ads {

/// How the sandbox's loads behave: as a network that answers, one that has no ad to give, or one that
/// answers late. None of them holds the game up: loads run beside it and report through events.
enum class SandboxLoads { Normal, Fail, Slow };

struct SandboxAdsSettings {
    SandboxLoads loads = SandboxLoads::Normal;
    /// Seconds a load takes in the Normal and the Slow mode.
    double loadSeconds = 0.5;
    double slowLoadSeconds = 60;
    /// Seconds before the interstitial's close control appears.
    double interstitialCloseSeconds = 3;
    /// Length of the rewarded test video; its reward is earned when it has played to the end.
    double rewardedSeconds = 5;
    /// What every rewarded unit pays, as the network's configuration of the unit says.
    std::string rewardType = "Reward";
    int rewardAmount = 1;
    /// Signs the reward tokens; without it a reward carries no token and no backend accepts it.
    std::optional<Crypto::Ed25519SigningKey> rewardKey;
    /// Seconds since the Unix epoch written into tokens; empty: the platform's UTC clock.
    std::function<std::int64_t()> clock;
};

/// The desktop's ads service: test ads drawn over every screen on a canvas of its own (kept across
/// scene changes, above the scene fade), timed on real time.
/// - The banner ("AdBanner", labelled "Test ad") fills the strip of BANNER_STRIP_HEIGHT at the bottom.
/// - The interstitial ("AdInterstitial") covers the screen; its close control ("AdInterstitial/Close")
///   appears after interstitialCloseSeconds.
/// - The rewarded video ("AdRewarded") covers the screen with a countdown ("AdRewarded/Countdown") and a
///   close control ("AdRewarded/Close") from the start; closing before the countdown ends earns
///   nothing. At the end it earns the reward with a token signed by `rewardKey`: the Base64 of the JSON
///   record {"AdUnit", "Reward": {"Type", "Amount"}, "TransactionId" (random, unique), "PlayerId" and
///   "CustomData" (the verification options), "Time" (seconds since the Unix epoch)}.
/// Main thread only; the engine must outlive the service and every ad it made.
class SandboxAdsService final : public IAdsService {
public:
    static constexpr const char* CANVAS = "Ads";
    static constexpr const char* BANNER_ID = "AdBanner";
    static constexpr const char* INTERSTITIAL_ID = "AdInterstitial";
    static constexpr const char* INTERSTITIAL_CLOSE_ID = "AdInterstitial/Close";
    static constexpr const char* REWARDED_ID = "AdRewarded";
    static constexpr const char* REWARDED_CLOSE_ID = "AdRewarded/Close";
    static constexpr const char* REWARDED_COUNTDOWN_ID = "AdRewarded/Countdown";
    /// Above the scene fade's canvas: ads are drawn over the game, as a phone draws them.
    static constexpr int SORTING_ORDER = 2000;

    SandboxAdsService(Engine& engine, SandboxAdsSettings settings);

    void Initialize(std::function<void()> onComplete) override;
    std::unique_ptr<IBannerView> CreateBanner(const std::string& adUnitId) override;
    std::unique_ptr<IInterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    std::unique_ptr<IRewardedAd> CreateRewarded(const std::string& adUnitId) override;

    const SandboxAdsSettings& Settings() const { return settings; }
    Engine& GetEngine() const { return engine; }
    /// The canvas the ads are drawn on, made on first use (in the active scene, then kept across scene
    /// changes).
    Transform& OverlayCanvas();

private:
    Engine& engine;
    Ref<SceneObject> canvas;
    SandboxAdsSettings settings;
};

/// The record a sandbox reward token carries, built and signed as the service does it; the tests of
/// the backend make tokens with it too.
struct RewardTokenFields {
    std::string adUnit;
    std::string rewardType;
    int rewardAmount = 0;
    std::string transactionId;
    std::string playerId;
    std::string customData;
    std::int64_t time = 0;
};

/// The sandbox's TEST signing key under the assets folder. It is no secret (it ships with the source):
/// the backend seed's matching public key (content/backend/ad_rewards.json) is for tests and the
/// desktop game only, and a real ad network's key replaces it in production.
inline constexpr const char* SANDBOX_REWARD_KEY_FILE = "ads/sandbox_reward_test_key.pem";

/// Reads a PEM private key file for the sandbox's reward tokens.
Result<Crypto::Ed25519SigningKey> LoadRewardKey(const std::string& file);

/// The token and signature of `fields` signed by `key`, as a Reward of `fields`' type and amount.
Reward SignReward(const RewardTokenFields& fields, const Crypto::Ed25519SigningKey& key);

} // namespace Platform::Ads
