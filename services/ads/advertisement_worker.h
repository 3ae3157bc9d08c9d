#pragma once

#include "framework/services/container.h"
#include "platform/scene/component.h"

#include <functional>
#include <memory>
#include <string>

namespace Tartlings::Logic {

/// The energy video: ShowVideo plays AdsController's rewarded video for energy, has the backend confirm
/// it ("rewardedVideo" with the network's signed token) and only then calls back. Registered in the
/// Container by AdvertisementInstaller. Main thread only.
class AdvertisementWorker final : public Framekit::Services::IService,
                                  public std::enable_shared_from_this<AdvertisementWorker> {
public:
    /// The placement the energy video is reported under (a setting).
    std::string placementName = "rewardedVideo";

    std::type_index ServiceType() const override { return typeid(AdvertisementWorker); }

    /// Shows the video. `onComplete` runs once the backend has confirmed it was watched to the end,
    /// with the energy it granted; `onNotWatched` (may be empty) runs instead when no video is loaded,
    /// when it is closed early, or when the backend refuses it. A pending call is dropped first.
    void ShowVideo(std::function<void(int energy)> onComplete, std::function<void()> onNotWatched = {});

private:
    std::function<void(int)> onComplete;
    std::function<void()> onNotWatched;
    /// Which ShowVideo the answers belong to.
    unsigned serial = 0;
};

/// Registers a new AdvertisementWorker when created, replacing an earlier one.
class AdvertisementInstaller final : public Platform::Component {
public:
    /// The older video service's game id (a setting; the energy video now plays through AdsController).
    static constexpr const char* GAME_ID = "sandbox-game";

protected:
    void Awake() override;
};

} // namespace Tartlings::Logic
