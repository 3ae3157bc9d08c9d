#pragma once

#include "platform/core/result.h"
#include "progress/data/serialization/json_members.h"

#include <string>
#include <string_view>

namespace Data::Serialization {

/// Turns the game's stored and exchanged records into compact JSON text and back. A record's members
/// are written in declaration order (properties before fields), with no whitespace; enumerations by
/// value name. Reading matches keys by name in any order, ignores unknown keys, and keeps the
/// constructor's value for every missing key. Nothing here throws: failures are results. Any thread
/// (it holds no state).
class JsonSerializer {
public:
    /// The compact JSON text of `value`; an error when a string in it is not valid UTF-8.
    template <JsonClass T>
    static Platform::Result<std::string> Serialize(const T& value) {
        try {
            Json out;
            ToJson(out, value);
            return out.dump(-1, ' ', false, Json::error_handler_t::strict);
        } catch (const std::exception& error) {
            return Platform::Error{std::string("cannot write JSON: ") + error.what()};
        }
    }

    /// The value that `serializedState` describes; an error for text that is not JSON, is not an
    /// object, or has a member of the wrong kind (the message names the member).
    template <JsonClass T>
    static Platform::Result<T> Deserialize(std::string_view serializedState) {
        Json in;
        try {
            in = Json::parse(serializedState);
        } catch (const std::exception& error) {
            return Platform::Error{std::string("not valid JSON: ") + error.what()};
        }
        if (!in.is_object()) {
            return Platform::Error{std::string("expected a JSON object, found ") + in.type_name()};
        }
        try {
            T value{};
            FromJson(in, value);
            return value;
        } catch (const std::exception& error) {
            return Platform::Error{error.what()};
        }
    }
};

} // namespace Data::Serialization
