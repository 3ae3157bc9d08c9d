#pragma once

#include "framework/services/container.h"

#include <functional>
#include <string>

namespace Oozeway::Logic {

/// The answers to a reward request: the coins awarded, or why none were (a refusal or a failure).
struct RewardAnswer {
    std::function<void(int coins)> onComplete;
    std::function<void(const std::string& error)> onFailed;
};

/// A stand-in for the backend's reward (tests, tools): asked once per won level for its coin reward, with
/// the level's played moves (LevelController::PlayedMoves). Exactly one of the answer's calls runs, later,
/// on the main thread.
class ILevelRewarder : public Framekit::Services::IService {
public:
    std::type_index ServiceType() const override { return typeid(ILevelRewarder); }
    virtual void Reward(int level, int stars, int steps, float timeSeconds, const std::string& moves,
                        RewardAnswer answer) = 0;
};

/// The one place the level outcome asks for its reward: the backend's Rewarder ("levelComplete"), or the
/// ILevelRewarder registered in the Container when there is one. Exactly one of the answer's calls runs,
/// later: the coins, or the error of a refused or failed reward (already logged). Main thread only.
class LevelReward {
public:
    static void Request(int level, int stars, int steps, float timeSeconds, const std::string& moves,
                        RewardAnswer answer);
};

} // namespace Oozeway::Logic
