/*
 * Reports a level's start, win, final loss and undo use to the analytics channels. A win or loss
 * goes to all three: AnalyticsSender, EventsController and ProgressionAnalytics; a start skips
 * EventsController, and an undo goes to AnalyticsSender alone. The class keeps no state here, so
 * callers pass in the totals, while the coin balance is looked up during the call. Start and end
 * of a progression are tied together by the same id text.
 */
#include "gameplay/level/level_analytics.h"

#include "framework/analytics/analytics_sender.h"
#include "framework/analytics/events_controller.h"
#include "platform/analytics/analytics_services.h"
#include "progress/data/data_holder_context.h"
#include "progress/economics/icurrency.h"

#include <fmt/format.h>
#include <string>

namespace Oozeway::Logic {

namespace {

using Anallytic::AnalyticsEventsNames;
using Anallytic::AnalyticsEventsParameters;
using Anallytic::AnalyticsSender;
using Platform::EnumToString;
using Platform::Analytics::ProgressionAnalytics;

std::string Name(AnalyticsEventsParameters parameter) {
    return std::string(EnumToString(parameter));
}

// Gives the current amount of the first "SC" currency, skipping null entries; 0 when the list is
// absent or has no such entry.
int CoinBalance() {
    const auto& currencies = ::Data::DataHelper::GlobalData()->VirtualCurrency();
    if (currencies) {
        for (const auto& currency : *currencies) {
            if (currency && currency->CurrencyCode() == "SC") {
                return currency->Current();
            }
        }
    }
    return 0;
}

// Level 7 gives "Level 7". Started, Won and FinallyLost must build the id the same way, or an end
// would not match its start.
std::string ProgressionId(int level) {
    return fmt::format("Level {0}", level);
}

// The keys, with their colon and trailing space, are the same as in Started and must change
// together. Coins is the balance at the moment of the call, so a reward paid beforehand is
// included.
ProgressionAnalytics::Resources SpentResources(const LevelAnalytics::Spent& spent) {
    return {{"Steps: ", spent.steps},
            {"Time: ", spent.seconds},
            {"Undo: ", spent.undo},
            {"Coins: ", CoinBalance()}};
}

} // namespace

void LevelAnalytics::Started(int level, int undo) {
    std::string levelText = std::to_string(level);
    // Parameters form a flat list of alternating names and values, so a new one must be added as a
    // pair.
    AnalyticsSender::LogEvent(
        AnalyticsEventsNames::LevelStart,
        std::vector<std::string>{Name(AnalyticsEventsParameters::LevelIndex), levelText});
    // Steps, time and stars start at 0. Undo is the number passed by the caller here, whereas the
    // end of the progression sends spent.undo.
    ProgressionAnalytics::StartProgression(
        ProgressionId(level), {{"Steps: ", 0}, {"Time: ", 0}, {"Undo: ", undo}, {"Coins: ", CoinBalance()}},
        {{"Stars: ", 0}}, 1, ProgressionId(level));
}

void LevelAnalytics::Won(int level, const Spent& spent, int stars, int lastLevelIndex) {
    std::string levelText = std::to_string(level);
    AnalyticsSender::LogEvent(
        AnalyticsEventsNames::LevelCompleted,
        std::vector<std::string>{Name(AnalyticsEventsParameters::LevelIndex), levelText,
                                 Name(AnalyticsEventsParameters::LevelTime), std::to_string(spent.seconds),
                                 Name(AnalyticsEventsParameters::LevelStars), std::to_string(stars)});
    EventsController::SendEvent("Level_passed", {{"Level", levelText},
                                                 {"Stars", std::to_string(stars)},
                                                 {"BackTurnClick", std::to_string(spent.undo)},
                                                 {"Steps", std::to_string(spent.steps)}});
    // Uses lastLevelIndex, which the caller passes separately from the level just won.
    ProgressionAnalytics::LevelUp(lastLevelIndex);
    ProgressionAnalytics::EndProgression(ProgressionId(level), SpentResources(spent), {{"Stars: ", stars}},
                                         true);
}

// Unlike a win, this raises no level-up and ends the progression with false and the reason. Steps
// and seconds reach only the progression, through SpentResources.
void LevelAnalytics::FinallyLost(int level, const Spent& spent, int stars, std::string_view reason) {
    std::string levelText = std::to_string(level);
    AnalyticsSender::LogEvent(
        AnalyticsEventsNames::LevelFailed,
        std::vector<std::string>{Name(AnalyticsEventsParameters::LevelIndex), levelText});
    EventsController::SendEvent("Level_lose", {{"Level", levelText},
                                               {"BackTurnClick", std::to_string(spent.undo)},
                                               {"Stars", std::to_string(stars)}});
    ProgressionAnalytics::EndProgression(ProgressionId(level), SpentResources(spent), {{"Stars: ", stars}},
                                         false, reason);
}

void LevelAnalytics::UndoUsed() {
    AnalyticsSender::LogEvent(AnalyticsEventsNames::BoosterUse,
                              std::vector<std::string>{Name(AnalyticsEventsParameters::BoosterType), "Undo"});
}

} // namespace Oozeway::Logic
