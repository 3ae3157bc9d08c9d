#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Tartlings::Logic {

/// The coin reward of a won level. The award rule lives on the backend: the "levelComplete" function
/// credits the coins and reports how many. No state. Main thread only.
class Rewarder {
public:
    /// Called by the level controller when a level is won: sends the result to "levelComplete" with
    /// {Level, Stars, Steps, Time}. On its reply starts a currency refresh and at once, without waiting
    /// for the refresh, calls `onComplete` (may be empty) with the coins awarded. A failed call or a
    /// reply that is not {"Currency": n} is written to the error log and calls nothing back.
    static void Reward(std::int32_t level, std::int32_t stars, std::int32_t steps, float time,
                       std::function<void(std::int32_t)> onComplete);

    /// The refresh handler of Reward: replaces the data holder's VirtualCurrency with `currencies`.
    static void OnCurrencyLoaded(const std::map<std::string, std::int32_t>& currencies);
};

} // namespace Tartlings::Logic
