/*
 * Turns a flat list of names and values into pairs and hands the same pairs to several analytics
 * services in turn. The delayed form queues that call on the current engine's scheduler, while
 * transactions go to the built-in service alone.
 */
#include "framework/analytics/analytics_sender.h"

#include "platform/analytics/analytics_services.h"
#include "platform/scene/engine.h"

namespace Oozeway::Anallytic {

using namespace Platform::Analytics;

void AnalyticsSender::LogEvent(std::string_view eventName, std::span<const std::string> param) {
    AnalyticsEvent::Parameters pairs;
    // Comparing i + 1 keeps an empty list from underflowing; three strings give one pair.
    for (std::size_t i = 0; i + 1 < param.size(); i += 2) {
        pairs.emplace_back(param[i], param[i + 1]);
    }
    BuiltInAnalytics::CustomEvent(eventName, pairs);
    ProgressionAnalytics::CustomEvent(eventName, pairs);
    if (SocialAnalytics::IsInitialized()) {
        SocialAnalytics::LogAppEvent(eventName, 0.0, pairs);
    }
}

void AnalyticsSender::LogEventWithDelay(float delay, std::string eventName, std::string,
                                        std::vector<std::string> param) {
    if (!Platform::Engine::HasCurrent()) {
        return;
    }
    // The closure owns its strings, since LogEvent takes only views of them.
    Platform::Engine::Current().GetScheduler().Schedule(
        delay, [eventName = std::move(eventName), param = std::move(param)] { LogEvent(eventName, param); });
}

void AnalyticsSender::LogTransaction(std::string_view productId, float amount) {
    BuiltInAnalytics::Transaction(productId, amount, "stars");
}

} // namespace Oozeway::Anallytic
