#pragma once

#include "framework/view/displayable.h"
#include "gameplay/level/lose_reason.h"

#include <functional>
#include <string>

namespace Oozeway::View::Gui {

/// What the win window shows: the stars earned and the coins rewarded. Displayed by the level controller
/// once the reward service answered, with no coins when it refused or failed; until a win window is in
/// the scene no viewer takes it.
struct WinWindowData : Framekit::View::Displayable {
    int stars = 0;
    int reward = 0;

    WinWindowData(int stars, int reward) : stars(stars), reward(reward) {}
};

/// What the lose window offers: the reason, and the calls that continue the level after time or steps
/// were bought (with the idempotency key of the confirmed subtract), or end it. Displayed by the level
/// controller 1.5 s after a loss.
struct LoseWindowData : Framekit::View::Displayable {
    using BoughtTime = std::function<void(float seconds, const std::string& purchaseKey)>;
    using BoughtSteps = std::function<void(int steps, const std::string& purchaseKey)>;
    Gui::LoseReason LoseReason = Gui::LoseReason::NotEnoughTime;
    BoughtTime OnUserBoughtTime = [](float, const std::string&) {};
    BoughtSteps OnUserBoughtSteps = [](int, const std::string&) {};
    std::function<void()> OnFinalLose = [] {};

    LoseWindowData(Gui::LoseReason loseReason, BoughtTime onUserBoughtTime, BoughtSteps onUserBoughtSteps,
                   std::function<void()> onFinalLose)
        : LoseReason(loseReason), OnUserBoughtTime(std::move(onUserBoughtTime)),
          OnUserBoughtSteps(std::move(onUserBoughtSteps)), OnFinalLose(std::move(onFinalLose)) {}
};

/// What the not-enough-energy window is opened with: the call to make once the player has energy
/// again (may be empty). Displayed by whoever needs a point of energy and finds none: the level start
/// popup, the restart handler.
struct NotEnoughEnergyWindowData : Framekit::View::Displayable {
    std::function<void()> OnComplete;

    explicit NotEnoughEnergyWindowData(std::function<void()> onComplete)
        : OnComplete(std::move(onComplete)) {}
};

} // namespace Oozeway::View::Gui
