#pragma once

#include "platform/ads/mobile_ads.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Tartlings::Logic {

/// Redeems a watched rewarded video with the backend's "rewardedVideo" function, which checks the ad
/// network's signed token and pays once per video: coins it credits itself, energy it confirms for the
/// device to add. Nothing is granted before its answer. Main thread only.
class VideoReward {
public:
    /// What the backend granted: the coins it credited (then the balances are refreshed into the data
    /// holder) or the energy the device is to add.
    struct Granted {
        std::int32_t coins = 0;
        std::int32_t energy = 0;
    };

    /// Sends the reward's token; `onGranted` runs with the backend's grant, or `onError` (may be empty)
    /// with why nothing was granted (a refused, replayed or expired token, no backend), which is also
    /// written to the error log.
    static void Redeem(const Platform::Ads::Reward& reward, std::function<void(const Granted&)> onGranted,
                       std::function<void(const std::string&)> onError);
};

} // namespace Tartlings::Logic
