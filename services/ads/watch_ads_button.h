#pragma once

#include "platform/scene/component.h"
#include "platform/scene/transform.h"
#include "platform/ui/place.h"

namespace Tartlings::View {

/// The energy video's control: a press plays the video through the registered AdvertisementWorker;
/// once the backend has confirmed it, the profile gains the energy it granted (5). The control takes
/// no second press while a video is out, and is ready again after it, watched or not. Main thread only.
class WatchAdsButton final : public Platform::Component {
public:
    static constexpr const char* ID = "NotEnoughEnergyWindow/WatchAd";

    /// A holder at `place` under `parent` with the control ("Watch", "+5" energy) inside it, shown
    /// only while a rewarded video is loaded, the way the store's AdsButton follows it.
    static WatchAdsButton& Build(Platform::Transform& parent, const Platform::RectLayout& place);

    bool IsReady() const { return isReady; }

    void OnClick();
    void OnVideoWatched(int energy);

private:
    bool isReady = true;
};

} // namespace Tartlings::View
