#pragma once

#include "platform/core/enum_names.h"
#include "platform/core/result.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace Platform::Analytics {

/// The analytics service an event is meant for. The game reports to four kinds of service; every one of
/// them is served by the same pipeline, and the service travels with the event so that the backend can
/// tell one copy from another.
enum class AnalyticsService { BuiltIn = 0, Progression = 1, App = 2, Social = 3 };

/// One event as the pipeline keeps and sends it.
struct AnalyticsEvent {
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    std::string id; ///< 128 random bits in hexadecimal: the backend keeps one copy per id
    AnalyticsService service = AnalyticsService::App;
    std::string name;
    Parameters parameters; ///< in the order sent
    std::string player;    ///< the player id of the login; empty before it (the backend knows by the ticket)
    std::string session;   ///< one id per run of the game
    int level = 0;         ///< the player's current level when it was sent
    std::int64_t time = 0; ///< milliseconds since 1970-01-01 UTC

    friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

/// The event as the events route takes it and the JSON lines of the analytics log show it:
/// {"Id", "Service", "Name", "Parameters": {…}, "Player", "Session", "Level", "Time"}. A parameter sent
/// twice keeps its first value.
nlohmann::json ToJson(const AnalyticsEvent& event);
/// Reads that form back (the on-device queue keeps it); an error names what is wrong.
Result<AnalyticsEvent> EventFromJson(const nlohmann::json& json);

} // namespace Platform::Analytics

template <>
inline constexpr auto Platform::EnumNames<Platform::Analytics::AnalyticsService> =
    Platform::Names("BuiltIn", "Progression", "App", "Social");
