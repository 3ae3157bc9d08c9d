#pragma once

#include "platform/core/enum_names.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Oozeway::Anallytic {

/// The events of a level's life sent through AnalyticsSender; the value's name is the event's name.
enum class AnalyticsEventsNames {
    LevelStart = 0,
    LevelCompleted = 1,
    LevelFailed = 2,
    RateUs = 3,
    BoosterUse = 4
};
/// Their parameters; the value's name is the parameter's name.
enum class AnalyticsEventsParameters { LevelIndex = 0, LevelTime = 1, LevelStars = 2, BoosterType = 3 };

} // namespace Oozeway::Anallytic

// Before the class below, whose inline member reads the names.
template <>
inline constexpr auto Platform::EnumNames<Oozeway::Anallytic::AnalyticsEventsNames> =
    Platform::Names("LevelStart", "LevelCompleted", "LevelFailed", "RateUs", "BoosterUse");
template <>
inline constexpr auto Platform::EnumNames<Oozeway::Anallytic::AnalyticsEventsParameters> =
    Platform::Names("LevelIndex", "LevelTime", "LevelStars", "BoosterType");

namespace Oozeway::Anallytic {

/// The second send path: one event to the built-in, the progression and (when initialized) the social
/// analytics services at once. Main thread only.
class AnalyticsSender {
public:
    /// `param` alternates names and values; a trailing name without a value is ignored.
    static void LogEvent(std::string_view eventName, std::span<const std::string> param);
    static void LogEvent(AnalyticsEventsNames eventName, std::span<const std::string> param) {
        LogEvent(Platform::EnumToString(eventName), param);
    }
    /// LogEvent `delay` seconds of game time from now (needs a running engine; lost without one).
    /// `eventCategory` is not used.
    static void LogEventWithDelay(float delay, std::string eventName, std::string eventCategory,
                                  std::vector<std::string> param);
    /// A built-in analytics transaction in the currency "stars".
    static void LogTransaction(std::string_view productId, float amount);
};

} // namespace Oozeway::Anallytic
