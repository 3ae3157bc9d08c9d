#include "framework/analytics/events_controller.h"

#include "platform/core/log.h"

#include <algorithm>
#include <fmt/format.h>

namespace {

std::vector<EventsCapture*>& Captures() {
    static std::vector<EventsCapture*> captures;
    return captures;
}

} // namespace

void EventsController::SendEvent(std::string_view eventName, std::string_view paramName,
                                 std::string_view value) {
    Platform::Log::Info(fmt::format("Analytics: {0} {1}={2}", eventName, paramName, value));
    for (EventsCapture* capture : Captures()) {
        capture->events.push_back({std::string(eventName), std::string(paramName), std::string(value)});
    }
}

EventsCapture::EventsCapture() {
    Captures().push_back(this);
}

EventsCapture::~EventsCapture() {
    auto& captures = Captures();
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
