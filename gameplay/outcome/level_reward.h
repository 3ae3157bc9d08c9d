#pragma once

#include "framework/services/container.h"

#include <functional>

namespace Oozeway::Logic {

/// The reward service as the level outcome sees it: asked once per won level for its coin reward.
/// `onComplete` receives the coins when the service answers (on the main thread); it is never called
/// when the service fails.
class ILevelRewarder : public Framekit::Services::IService {
public:
    std::type_index ServiceType() const override { return typeid(ILevelRewarder); }
    virtual void Reward(int level, int stars, int steps, float timeSeconds,
                        std::function<void(int)> onComplete) = 0;
};

/// The one place the level outcome asks for its reward: the ILevelRewarder registered in the Container
/// (the game's start-up registers the backend's; tests their own). Without one the reward is logged as
/// unavailable and `onComplete` is not called, as when the service fails. Main thread only.
class LevelReward {
public:
    static void Request(int level, int stars, int steps, float timeSeconds,
                        std::function<void(int)> onComplete);
};

} // namespace Oozeway::Logic
