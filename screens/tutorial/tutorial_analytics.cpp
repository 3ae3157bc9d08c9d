/*
 * Joins an event and its parameters into one log line: "start" with level 3 gives "Analytics:
 * start level=3".
 */
#include "screens/tutorial/tutorial_analytics.h"

#include "platform/core/log.h"

namespace Oozeway::Screens {

void SendTutorialEvent(std::string_view eventName, std::initializer_list<AnalyticsParameter> parameters) {
    std::string line = "Analytics: " + std::string(eventName);
    for (const auto& [name, value] : parameters) {
        line += " " + std::string(name) + "=" + value;
    }
    Platform::Log::Info(line);
}

} // namespace Oozeway::Screens
