#pragma once

#include "framework/services/container.h"

#include <functional>

namespace Oozeway::Logic {

/// A stand-in for the backend's reward (tests, tools): asked once per won level for its coin reward.
/// `onComplete` receives the coins when it answers (on the main thread); it is never called when it
/// fails.
class ILevelRewarder : public Framekit::Services::IService {
public:
    std::type_index ServiceType() const override { return typeid(ILevelRewarder); }
    virtual void Reward(int level, int stars, int steps, float timeSeconds,
                        std::function<void(int)> onComplete) = 0;
};

/// The one place the level outcome asks for its reward: the backend's Rewarder ("levelComplete"), or the
/// ILevelRewarder registered in the Container when there is one. A failed reward is logged and calls
/// nothing back. Main thread only.
class LevelReward {
public:
    static void Request(int level, int stars, int steps, float timeSeconds,
                        std::function<void(int)> onComplete);
};

} // namespace Oozeway::Logic
