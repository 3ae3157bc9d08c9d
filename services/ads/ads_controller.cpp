/*
 * Owns the banner, interstitial and rewarded ads and routes their events. Awake publishes the
 * instance and installs the interstitial hook, then Start initializes the service and requests
 * each ad. When an interstitial or rewarded ad closes, its handler loads a successor. ShowRewarded
 * parks the caller's two callbacks in pendingEarned and pendingClosed, and the ad's earn and close
 * events consume them.
 */
#include "services/ads/ads_controller.h"

#include "framework/analytics/events_controller.h"
#include "framework/services/container.h"
#include "gameplay/handlers/interstitial.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "progress/data/backend_services.h"
#include "services/ads/advertisement_worker.h"

namespace Tartlings::Logic {
namespace {

// A function-local static is constructed at first use, so it does not depend on the initialization
// order of statics in other files.
Platform::Ref<AdsController>& Current() {
    static Platform::Ref<AdsController> instance;
    return instance;
}

/// The player the backend knows this device as, for the reward's verification; empty before a login.
std::string PlayerId() {
    if (!Framekit::Services::Container::Contains<Data::BackendServices>()) {
        return {};
    }
    auto* client = Framekit::Services::Container::Get<Data::BackendServices>()->Client();
    return client ? client->PlayerId() : std::string();
}

} // namespace

AdsController* AdsController::Instance() {
    return Current().Get();
}

AdsController& AdsController::Ensure(Platform::Engine& engine) {
    if (AdsController* existing = Instance()) {
        return *existing;
    }
    Platform::SceneObject& object = engine.CreateObject("AdsController");
    // The energy video's worker lives for the run too, beside the rewarded video it plays.
    object.AddComponent<AdvertisementInstaller>();
    return object.AddComponent<AdsController>();
}

void AdsController::Awake() {
    Current() = Platform::Ref<AdsController>(*this);
    GameObject().GetEngine().DontDestroyOnLoad(GameObject());
    // The hook holds a Ref instead of a bare this, so a call after the controller is gone does
    // nothing.
    Oozeway::Logic::Interstitial::Set([self = Platform::Ref<AdsController>(*this)] {
        if (AdsController* controller = self.Get()) {
            controller->ShowInternitial();
        }
    });
}

void AdsController::Start() {
    Platform::Ads::IAdsService* service = Platform::Ads::MobileAds::Current();
    if (!service) {
        return;
    }
    service->Initialize({});
    RequestInterstitial();
    RequestBanner();
    CreateAndLoadRewardedAd();
}

void AdsController::OnDestroy() {
    // Only the published instance clears the shared state. If a second controller has woken and
    // taken over, destroying the first must not remove the second one's hook.
    if (Instance() == this) {
        Current() = {};
        Oozeway::Logic::Interstitial::Set({});
    }
}

void AdsController::RequestInterstitial() {
    Platform::Ads::IAdsService* service = Platform::Ads::MobileAds::Current();
    if (!service) {
        return;
    }
    // A closed ad asks for the next one from inside its own close: it is kept until the next close.
    retired = std::move(interstitial);
    interstitial = service->CreateInterstitial(interstitialUnitId);
    // Every third level asks for one, so the next is fetched as soon as one closes.
    interstitial->OnAdClosed += [self = Platform::Ref<AdsController>(*this)] {
        if (AdsController* controller = self.Get()) {
            controller->RequestInterstitial();
        }
    };
    // Loading starts after the close handler is attached, so no close can be missed.
    interstitial->LoadAd({});
}

void AdsController::RequestBanner() {
    Platform::Ads::IAdsService* service = Platform::Ads::MobileAds::Current();
    if (!service) {
        return;
    }
    bannerView = service->CreateBanner(bannerUnitId);
    bannerView->LoadAd({});
}

void AdsController::CreateAndLoadRewardedAd() {
    Platform::Ads::IAdsService* service = Platform::Ads::MobileAds::Current();
    if (!service) {
        return;
    }
    // This is reached from the close event of the ad being replaced. Parking that ad keeps the
    // object alive while its own handler is still running; the next replacement destroys it, so at
    // most two are held.
    retiredRewarded = std::move(rewardedAd);
    rewardedAd = service->CreateRewarded(adRewardUnitId);
    Platform::Ref<AdsController> self(*this);
    rewardedAd->OnUserEarnedReward += [self](const Platform::Ads::Reward& reward) {
        if (AdsController* controller = self.Get()) {
            controller->OnRewardEarned(reward);
        }
    };
    rewardedAd->OnAdClosed += [self] {
        if (AdsController* controller = self.Get()) {
            controller->OnRewardedClosed();
        }
    };
    rewardedAd->LoadAd({});
}

bool AdsController::RewardedLoaded() const {
    // rewardedAd is null before Start and when no ads service is installed; both count as not
    // loaded.
    return rewardedAd && rewardedAd->IsLoaded();
}

void AdsController::ShowRewarded() {
    // The empty earn callback is what makes OnRewardEarned raise RewardedNotify.
    ShowRewarded(COINS, {}, {});
}

bool AdsController::ShowRewarded(const std::string& customData,
                                 std::function<void(const Platform::Ads::Reward&)> onEarned,
                                 std::function<void()> onClosed) {
    // Leaves before the pending callbacks are touched, so a refused call does not disturb those of
    // an earlier one.
    if (!RewardedLoaded()) {
        return false;
    }
    EventsController::SendEvent("Ads_reward_balance", "Ads", "Rewarded");
    EventsController::SendEvent("Ads_total_balance", "Ad Type", "Rewarded");
    // Both callbacks are stored before Show, so they are in place however soon the ad raises its
    // events. Assigning both also drops leftovers of an earlier show.
    pendingEarned = std::move(onEarned);
    pendingClosed = std::move(onClosed);
    rewardedAd->SetServerSideVerificationOptions({PlayerId(), customData});
    rewardedAd->Show();
    return true;
}

void AdsController::ShowInternitial() {
    if (!interstitial || !interstitial->IsLoaded()) {
        return;
    }
    EventsController::SendEvent("Ads_interst_balance", "Ads", "Intrestial");
    EventsController::SendEvent("Ads_total_balance", "Ad Type", "Intrestial");
    interstitial->Show();
}

void AdsController::OnRewardEarned(const Platform::Ads::Reward& reward) {
    if (pendingEarned) {
        // The callback is moved out and the member cleared before the call, so a callback that
        // stores a new one does not have it wiped afterwards. The explicit null is needed because
        // a moved-from std::function has an unspecified state.
        auto earned = std::move(pendingEarned);
        pendingEarned = nullptr;
        earned(reward);
        return;
    }
    RewardedNotify(*this, reward);
}

void AdsController::OnRewardedClosed() {
    // A video closed early never used its earn callback, so it is dropped here.
    pendingEarned = nullptr;
    auto closed = std::move(pendingClosed);
    pendingClosed = nullptr;
    // The replacement is requested before the caller hears of the close, so a callback that asks
    // RewardedLoaded or ShowRewarded deals with the new ad, not the one just closed.
    CreateAndLoadRewardedAd();
    if (closed) {
        closed();
    }
}

} // namespace Tartlings::Logic
