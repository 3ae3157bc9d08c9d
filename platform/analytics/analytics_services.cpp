/*
 * Turns typed calls into named events with text parameters and hands them to whichever pipeline is
 * installed at that moment. Each public method builds its parameter list, then passes it with its
 * service tag to the file-local Record, the one place that touches the pipeline. Nothing is kept
 * between calls, so installing or removing a pipeline takes effect with the next event.
 */
#include "platform/analytics/analytics_services.h"

#include "platform/analytics/analytics_pipeline.h"

#include <fmt/format.h>

namespace Platform::Analytics {

namespace {

// Looks the pipeline up anew on each call; with none installed the parameters are simply discarded
// and the caller is not told.
void Record(AnalyticsService service, std::string_view name, AnalyticsEvent::Parameters parameters) {
    if (AnalyticsPipeline* pipeline = AnalyticsPipeline::Current()) {
        pipeline->Record(service, name, std::move(parameters));
    }
}

/// Resource entries as parameters, named as given ("Steps: " …) under a prefix of their role.
void AddResources(AnalyticsEvent::Parameters& parameters, std::string_view role,
                  const ProgressionAnalytics::Resources& resources) {
    // The role keeps a resource that is both spent and earned apart: 5 of "Steps: " under "Spent "
    // becomes "Spent Steps: " with the value "5". An empty map adds nothing, and the map's order
    // makes the output sorted by name.
    for (const auto& [name, amount] : resources) {
        parameters.emplace_back(fmt::format("{0}{1}", role, name), std::to_string(amount));
    }
}

} // namespace

void AppAnalytics::LogEvent(std::string_view name, AnalyticsEvent::Parameters parameters) {
    Record(AnalyticsService::App, name, std::move(parameters));
}

bool SocialAnalytics::IsInitialized() {
    return AnalyticsPipeline::Current() != nullptr;
}

void SocialAnalytics::LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                                  AnalyticsEvent::Parameters parameters) {
    // Tests for presence, not for zero: a value of 0 is still sent, and only an absent one leaves
    // the parameter out.
    if (valueToSum) {
        parameters.emplace_back("_valueToSum", fmt::format("{0}", *valueToSum));
    }
    Record(AnalyticsService::Social, name, std::move(parameters));
}

void BuiltInAnalytics::CustomEvent(std::string_view name, AnalyticsEvent::Parameters parameters) {
    Record(AnalyticsService::BuiltIn, name, std::move(parameters));
}

// The amount is formatted as the shortest text that gives the same float back, so 4.99f is sent as
// "4.99" without trailing digits.
void BuiltInAnalytics::Transaction(std::string_view productId, float amount, std::string_view currency) {
    Record(AnalyticsService::BuiltIn, "Transaction",
           {{"ProductId", std::string(productId)},
            {"Amount", fmt::format("{0}", amount)},
            {"Currency", std::string(currency)}});
}

void ProgressionAnalytics::CustomEvent(std::string_view name, AnalyticsEvent::Parameters parameters) {
    Record(AnalyticsService::Progression, name, std::move(parameters));
}

void ProgressionAnalytics::StartProgression(std::string_view eventId, const Resources& spent,
                                            const Resources& earned, int difficulty,
                                            std::string_view source) {
    AnalyticsEvent::Parameters parameters{{"EventId", std::string(eventId)},
                                          {"Difficulty", std::to_string(difficulty)},
                                          {"Source", std::string(source)}};
    // Spent and earned entries follow the fixed parameters, in the same form as in EndProgression,
    // so the start and end of one event id can be compared name by name.
    AddResources(parameters, "Spent ", spent);
    AddResources(parameters, "Earned ", earned);
    Record(AnalyticsService::Progression, "ProgressionStart", std::move(parameters));
}

void ProgressionAnalytics::EndProgression(std::string_view eventId, const Resources& spent,
                                          const Resources& earned, bool success, std::string_view reason) {
    AnalyticsEvent::Parameters parameters{{"EventId", std::string(eventId)},
                                          {"Success", success ? "true" : "false"}};
    // Depends on the text alone: a reason given with a success is sent too.
    if (!reason.empty()) {
        parameters.emplace_back("Reason", std::string(reason));
    }
    AddResources(parameters, "Spent ", spent);
    AddResources(parameters, "Earned ", earned);
    Record(AnalyticsService::Progression, "ProgressionEnd", std::move(parameters));
}

void ProgressionAnalytics::LevelUp(int level) {
    Record(AnalyticsService::Progression, "LevelUp", {{"Level", std::to_string(level)}});
}

// The amount arrives as text and is passed on unchanged, so no number conversion can alter the sum
// paid.
void ProgressionAnalytics::Payment(std::string_view productId, std::string_view currency,
                                   std::string_view amount, std::string_view transactionId) {
    Record(AnalyticsService::Progression, "Payment",
           {{"ProductId", std::string(productId)},
            {"Currency", std::string(currency)},
            {"Amount", std::string(amount)},
            {"TransactionId", std::string(transactionId)}});
}

} // namespace Platform::Analytics
