#include "services/ads/advertisement_worker.h"

#include "services/ads/ads_controller.h"
#include "services/ads/video_reward.h"

namespace Tartlings::Logic {

void AdvertisementWorker::ShowVideo(std::function<void(int)> complete, std::function<void()> notWatched) {
    onComplete = std::move(complete);
    onNotWatched = std::move(notWatched);
    unsigned call = ++serial;
    // Answers may come after the worker was replaced in the Container: then they are dropped.
    std::weak_ptr<AdvertisementWorker> self = weak_from_this();
    auto notWatchedNow = [self, call] {
        auto worker = self.lock();
        if (worker && call == worker->serial && worker->onNotWatched) {
            auto callback = std::move(worker->onNotWatched);
            worker->onComplete = nullptr;
            worker->onNotWatched = nullptr;
            callback();
        }
    };
    AdsController* controller = AdsController::Instance();
    // The reward is redeemed while the video is still open, so its close waits for the backend's answer
    // before it says "not watched".
    auto redeeming = std::make_shared<bool>(false);
    auto earned = [self, call, redeeming, notWatchedNow](const Platform::Ads::Reward& reward) {
        *redeeming = true;
        VideoReward::Redeem(
            reward,
            [self, call](const VideoReward::Granted& granted) {
                auto worker = self.lock();
                if (worker && call == worker->serial && worker->onComplete) {
                    auto callback = std::move(worker->onComplete);
                    worker->onComplete = nullptr;
                    worker->onNotWatched = nullptr;
                    callback(granted.energy);
                }
            },
            [notWatchedNow](const std::string&) { notWatchedNow(); });
    };
    auto closed = [redeeming, notWatchedNow] {
        if (!*redeeming) {
            notWatchedNow();
        }
    };
    if (!controller || !controller->ShowRewarded(AdsController::ENERGY, earned, closed)) {
        notWatchedNow();
    }
}

void AdvertisementInstaller::Awake() {
    Framekit::Services::Container::AddOrReplace(std::make_shared<AdvertisementWorker>());
}

} // namespace Tartlings::Logic
