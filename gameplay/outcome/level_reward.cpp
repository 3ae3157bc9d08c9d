#include "gameplay/outcome/level_reward.h"

#include "platform/core/log.h"

#include <fmt/format.h>

namespace Oozeway::Logic {

void LevelReward::Request(int level, int stars, int steps, float timeSeconds,
                          std::function<void(int)> onComplete) {
    using Framekit::Services::Container;
    if (!Container::Contains<ILevelRewarder>()) {
        Platform::Log::Warning(
            fmt::format("LevelReward: no reward service, level {0} is not rewarded.", level));
        return;
    }
    Container::Get<ILevelRewarder>()->Reward(level, stars, steps, timeSeconds, std::move(onComplete));
}

} // namespace Oozeway::Logic
