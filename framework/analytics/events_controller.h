#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The door through which screens and logic report what the player does to analytics. Every event goes
/// to the social app-events service (when it is initialized) and to the app analytics service, both
/// served by the analytics pipeline (platform/analytics), is written to the log at info level as
/// "Analytics: {event} {param}={value}", and is handed to the EventsCapture objects alive at the time.
/// Fire and forget: nothing waits for or reads a reply. Main thread only.
class EventsController {
public:
    /// Sends one event with one parameter; `value` is the decimal text of a number where the event
    /// carries one.
    static void SendEvent(std::string_view eventName, std::string_view paramName, std::string_view value);
    /// Sends one event with several parameters (the dictionary form), logged in the order given as
    /// "Analytics: {event} {param}={value} {param}={value}".
    static void SendEvent(std::string_view eventName,
                          std::initializer_list<std::pair<std::string_view, std::string_view>> parameters);
    /// The win window's report of a finished level: "Level Number" to the social service, "Level Ended"
    /// with "Level" to app analytics (which the captures see).
    static void LevelEnded(int lvl);
};

/// One event as it was sent: its name and its parameters in order (one for the single form).
struct SentEvent {
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    SentEvent(std::string eventName, Parameters parameters)
        : eventName(std::move(eventName)), parameters(std::move(parameters)) {}
    /// The single form: one parameter.
    SentEvent(std::string eventName, std::string paramName, std::string value)
        : SentEvent(std::move(eventName), Parameters{{std::move(paramName), std::move(value)}}) {}

    std::string eventName;
    Parameters parameters;

    friend bool operator==(const SentEvent&, const SentEvent&) = default;
};

/// Collects the events sent while it lives, in order; tests read them. Captures may nest: each one
/// sees every event sent during its life.
class EventsCapture {
public:
    EventsCapture();
    ~EventsCapture();
    EventsCapture(const EventsCapture&) = delete;
    EventsCapture& operator=(const EventsCapture&) = delete;

    const std::vector<SentEvent>& Events() const { return events; }
    /// The names of the events sent, in order.
    std::vector<std::string> Names() const;
    /// Number of events with this name.
    int Count(std::string_view eventName) const;
    void Clear() { events.clear(); }

private:
    friend class EventsController;
    std::vector<SentEvent> events;
};
