#pragma once

#include "platform/analytics/analytics_event.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Platform::Analytics {

/// The four analytics services the game reports to, each an adapter that records its calls through the
/// current `AnalyticsPipeline` under its own service, so the backend holds what each would have
/// received. With no pipeline installed (tests, tools) they do nothing. Main thread only.

/// The app analytics service: events with named parameters and the standard app-open event.
class AppAnalytics {
public:
    static void LogEvent(std::string_view name, AnalyticsEvent::Parameters parameters);
    static void LogAppOpen() { LogEvent("app_open", {}); }
};

/// The social app-events service: app events with an optional value to sum. It counts as initialized
/// while a pipeline is installed; sends before that skip only this service.
class SocialAnalytics {
public:
    static bool IsInitialized();
    static void LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                            AnalyticsEvent::Parameters parameters);
};

/// The built-in analytics service: custom events and transactions.
class BuiltInAnalytics {
public:
    static void CustomEvent(std::string_view name, AnalyticsEvent::Parameters parameters);
    static void Transaction(std::string_view productId, float amount, std::string_view currency);
};

/// The progression analytics service: custom events, level progression with spent and earned
/// resources, level-ups and real-money payments. (The user profile's age attribute, which carries the
/// A/B segment, lives on the backend with the player.)
class ProgressionAnalytics {
public:
    using Resources = std::map<std::string, int>;

    static void CustomEvent(std::string_view name, AnalyticsEvent::Parameters parameters);
    static void StartProgression(std::string_view eventId, const Resources& spent, const Resources& earned,
                                 int difficulty, std::string_view source);
    /// `reason`: why a failed progression ended (sent as "Reason" when not empty).
    static void EndProgression(std::string_view eventId, const Resources& spent, const Resources& earned,
                               bool success, std::string_view reason = {});
    static void LevelUp(int level);
    static void Payment(std::string_view productId, std::string_view currency, std::string_view amount,
                        std::string_view transactionId);
};

} // namespace Platform::Analytics
