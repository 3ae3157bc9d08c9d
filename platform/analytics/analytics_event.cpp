/*
 * Converts analytics events to JSON and back. Reading is strict: a missing or mistyped field gives
 * an error instead of a default, while unknown extra fields are ignored.
 */
#include "platform/analytics/analytics_event.h"

#include "platform/core/json_whole_number.h"

#include <fmt/format.h>

namespace Platform::Analytics {

using nlohmann::json;

json ToJson(const AnalyticsEvent& event) {
    json parameters = json::object();
    for (const auto& [name, value] : event.parameters) {
        // A repeated name is ignored because emplace leaves an existing key alone: level=3
        // followed by level=4 keeps 3.
        parameters.emplace(name, value);
    }
    return {{"Id", event.id},         {"Service", EnumToString(event.service)},
            {"Name", event.name},     {"Parameters", std::move(parameters)},
            {"Player", event.player}, {"Session", event.session},
            {"Level", event.level},   {"Time", event.time}};
}

Result<AnalyticsEvent> EventFromJson(const json& object) {
    // Returns a pointer into the given object, or null when the field is absent or not a string,
    // so one test below covers both cases.
    auto text = [&object](const char* name) -> const json* {
        auto found = object.find(name);
        return found != object.end() && found->is_string() ? &*found : nullptr;
    };
    if (!object.is_object()) {
        return Error{"an analytics event is not a JSON object"};
    }
    AnalyticsEvent event;
    const auto* id = text("Id");
    const auto* service = text("Service");
    const auto* name = text("Name");
    const auto* player = text("Player");
    const auto* session = text("Session");
    if (!id || !service || !name || !player || !session) {
        return Error{"an analytics event lacks one of its texts (Id, Service, Name, Player, Session)"};
    }
    auto kind = EnumFromString<AnalyticsService>(service->get<std::string>());
    if (!kind) {
        return Error{
            fmt::format("an analytics event names the unknown service '{0}'", service->get<std::string>())};
    }
    auto level = object.find("Level");
    auto time = object.find("Time");
    // Presence is tested before each read, since an end iterator must not be dereferenced. The
    // numbers go straight into the event, which is discarded on error.
    if (level == object.end() || ReadWholeNumber(*level, event.level) != WholeNumberRead::Read ||
        time == object.end() || ReadWholeNumber(*time, event.time) != WholeNumberRead::Read) {
        return Error{"an analytics event lacks a whole 'Level' or 'Time'"};
    }
    auto parameters = object.find("Parameters");
    if (parameters == object.end() || !parameters->is_object()) {
        return Error{"an analytics event's 'Parameters' is not an object"};
    }
    // Parameters come back in the JSON object's key order, which may differ from the order in
    // which they were first sent.
    for (const auto& [key, value] : parameters->items()) {
        if (!value.is_string()) {
            return Error{fmt::format("the analytics parameter '{0}' is not a text", key)};
        }
        event.parameters.emplace_back(key, value.get<std::string>());
    }
    event.id = id->get<std::string>();
    event.service = *kind;
    event.name = name->get<std::string>();
    event.player = player->get<std::string>();
    event.session = session->get<std::string>();
    return event;
}

} // namespace Platform::Analytics
