/*
 * Sends a reward request to the registered ILevelRewarder, or else to the backend.
 */
#include "gameplay/outcome/level_reward.h"

#include "progress/rewards/rewarder.h"

namespace Oozeway::Logic {

void LevelReward::Request(int level, int stars, int steps, float timeSeconds,
                          std::function<void(int)> onComplete) {
    using Framekit::Services::Container;
    if (Container::Contains<ILevelRewarder>()) {
        Container::Get<ILevelRewarder>()->Reward(level, stars, steps, timeSeconds, std::move(onComplete));
        // Without this return the backend would be asked too, with a callback already moved from.
        return;
    }
    Tartlings::Logic::Rewarder::Reward(level, stars, steps, timeSeconds, std::move(onComplete));
}

} // namespace Oozeway::Logic
