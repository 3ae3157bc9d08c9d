/*
 * Routes a level's result to the ILevelRewarder registered in the container, or to the static
 * Rewarder when none is registered, passing the caller's callbacks along.
 */
#include "gameplay/outcome/level_reward.h"

#include "progress/rewards/rewarder.h"

namespace Oozeway::Logic {

void LevelReward::Request(int level, int stars, int steps, float timeSeconds, const std::string& moves,
                          RewardAnswer answer) {
    using Framekit::Services::Container;
    if (Container::Contains<ILevelRewarder>()) {
        Container::Get<ILevelRewarder>()->Reward(level, stars, steps, timeSeconds, moves, std::move(answer));
        return;
    }
    // Rewarder takes the callbacks one by one, so `answer` is split here.
    Tartlings::Logic::Rewarder::Reward(level, stars, steps, timeSeconds, moves, std::move(answer.onComplete),
                                       std::move(answer.onFailed));
}

} // namespace Oozeway::Logic
