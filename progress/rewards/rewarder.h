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
    /// {Level, Stars, Steps, Time, Moves}, `moves` being the swipes and undos played (the backend replays
    /// them and pays by what they earn; a refusal is logged like any failed call). On its reply starts a
    /// currency refresh and at once, without waiting for the refresh, calls `onComplete` (may be empty) with
    /// the coins awarded. A failed or refused call, or a reply that is not {"Currency": n}, is written to
    /// the error log and calls `onFailed` (may be empty) with the error instead, so that the win is still
    /// shown. Both calls run later, on the main thread.
    static void Reward(std::int32_t level, std::int32_t stars, std::int32_t steps, float time,
                       const std::string& moves, std::function<void(std::int32_t)> onComplete,
                       std::function<void(const std::string&)> onFailed = {});

    /// The refresh handler of Reward: replaces the data holder's VirtualCurrency with `currencies`.
    static void OnCurrencyLoaded(const std::map<std::string, std::int32_t>& currencies);
};

} // namespace Tartlings::Logic
