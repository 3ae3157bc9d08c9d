/*
 * Fans each event out to the analytics services and then to the captures alive at that moment.
 * Captures add themselves to a shared list when constructed and leave it when destroyed, and the
 * senders append to their events directly. The list has no lock, so sending and capturing belong
 * on one thread.
 */
#include "framework/analytics/events_controller.h"

#include "platform/analytics/analytics_services.h"
#include "platform/core/log.h"

#include <algorithm>
#include <fmt/format.h>

namespace {

// A function-local static is built on first use, so the list exists even for a capture constructed
// during static initialization.
std::vector<EventsCapture*>& Captures() {
    static std::vector<EventsCapture*> captures;
    return captures;
}

} // namespace

void EventsController::SendEvent(std::string_view eventName, std::string_view paramName,
                                 std::string_view value) {
    SendEvent(eventName, {{paramName, value}});
}

void EventsController::SendEvent(
    std::string_view eventName,
    std::initializer_list<std::pair<std::string_view, std::string_view>> parameters) {
    std::string line = fmt::format("Analytics: {0}", eventName);
    SentEvent::Parameters sent;
    // One pass builds both the log line and owned copies of the views; level=4 and stars=3 add "
    // level=4 stars=3".
    for (const auto& [name, value] : parameters) {
        line += fmt::format(" {0}={1}", name, value);
        sent.emplace_back(name, value);
    }
    Platform::Log::Info(line);
    using namespace Platform::Analytics;
    if (SocialAnalytics::IsInitialized()) {
        SocialAnalytics::LogAppEvent(eventName, std::nullopt, sent);
    }
    AppAnalytics::LogEvent(eventName, sent);
    for (EventsCapture* capture : Captures()) {
        capture->events.emplace_back(std::string(eventName), sent);
    }
}

// The two services get different event names for the same level; captures record the app analytics
// form.
void EventsController::LevelEnded(int lvl) {
    using namespace Platform::Analytics;
    std::string level = std::to_string(lvl);
    if (SocialAnalytics::IsInitialized()) {
        SocialAnalytics::LogAppEvent("Level Number", std::nullopt, {{"Level Number", level}});
    }
    AppAnalytics::LogEvent("Level Ended", {{"Level", level}});
    for (EventsCapture* capture : Captures()) {
        capture->events.emplace_back("Level Ended", "Level", level);
    }
}

EventsCapture::EventsCapture() {
    Captures().push_back(this);
}

EventsCapture::~EventsCapture() {
    auto& captures = Captures();
    // Removes by address, so nested captures may end in any order; a pointer left behind would
    // dangle at the next send.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

std::vector<std::string> EventsCapture::Names() const {
    std::vector<std::string> names;
    for (const SentEvent& event : events) {
        names.push_back(event.eventName);
    }
    return names;
}

int EventsCapture::Count(std::string_view eventName) const {
    return static_cast<int>(std::count_if(
        events.begin(), events.end(), [eventName](const SentEvent& e) { return e.eventName == eventName; }));
}
