#pragma once

#include "platform/core/enum_names.h"
#include "platform/core/json_whole_number.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Data::Serialization {

/// The JSON value type of the serializer: objects keep their keys in insertion order, so a writer that
/// adds members in declaration order produces them in that order.
using Json = nlohmann::ordered_json;

/// A JSON value of the wrong kind for the member it is read into. Thrown only inside a class's
/// ReadJson and caught by JsonSerializer::Deserialize, which turns it into an error; it never leaves
/// the serializer.
class JsonMemberError : public std::runtime_error {
public:
    explicit JsonMemberError(std::string reason, std::string path = {})
        : std::runtime_error(path.empty() ? reason : path + ": " + reason), reason(std::move(reason)),
          path(std::move(path)) {}

    /// The same error seen from the enclosing value: `step` is a key or an index text "[2]".
    JsonMemberError Within(const std::string& step) const {
        bool index = !path.empty() && path.front() == '[';
        return JsonMemberError(reason, path.empty() ? step : step + (index ? "" : ".") + path);
    }

private:
    std::string reason;
    std::string path;
};

/// A class joins the serializer by declaring, next to it (found by argument-dependent lookup):
///   void WriteJson(Json& out, const T& value);   // adds the members with WriteMember, in order
///   void ReadJson(const Json& in, T& value);     // reads the members present with ReadMember
/// ReadJson starts from a default-constructed value, so missing keys keep their defaults.
template <class T>
concept JsonClass = requires(Json& out, const Json& in, const T& value, T& target) {
    WriteJson(out, value);
    ReadJson(in, target);
};

namespace Detail {

[[noreturn]] inline void Mismatch(const Json& in, const char* expected) {
    throw JsonMemberError(std::string("expected ") + expected + ", found " + in.type_name());
}

} // namespace Detail

template <class T>
void ToJson(Json& out, const T& value);
template <class T>
void FromJson(const Json& in, T& value);

/// Adds `value` under `key` (after the keys already there).
template <class T>
void WriteMember(Json& object, std::string_view key, const T& value) {
    Json member;
    ToJson(member, value);
    object[std::string(key)] = std::move(member);
}

/// Reads the member under `key` when present; an absent key leaves `value` as it is. Errors name the
/// member's path ("levelsManager.levels[1].stars: expected an integer, found string").
template <class T>
void ReadMember(const Json& object, std::string_view key, T& value) {
    auto found = object.find(std::string(key));
    if (found == object.end()) {
        return;
    }
    try {
        FromJson(*found, value);
    } catch (const JsonMemberError& error) {
        throw error.Within(std::string(key));
    }
}

/// Writes a value by its kind: bool, integers as numbers, strings, an absent optional as null,
/// enumerations by value name (null for a value without a name), vectors as arrays, JsonClass types as
/// objects.
template <class T>
void ToJson(Json& out, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        out = value;
    } else if constexpr (std::is_enum_v<T>) {
        auto name = Platform::EnumToString(value);
        out = name.empty() ? Json(nullptr) : Json(std::string(name));
    } else if constexpr (std::is_integral_v<T>) {
        out = value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = value;
    } else if constexpr (requires {
                             typename T::value_type;
                             value.has_value();
                         }) {
        if (value) {
            ToJson(out, *value);
        } else {
            out = nullptr;
        }
    } else if constexpr (requires {
                             typename T::value_type;
                             value.begin();
                         }) {
        out = Json::array();
        for (const auto& element : value) {
            Json item;
            ToJson(item, element);
            out.push_back(std::move(item));
        }
    } else {
        static_assert(JsonClass<T>, "the type needs WriteJson and ReadJson");
        out = Json::object();
        WriteJson(out, value);
    }
}

/// Reads a value by its kind. JSON null gives a value type its zero value, an optional none, a vector
/// no elements and a class its defaults. An enumeration accepts its value name or a number.
template <class T>
void FromJson(const Json& in, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        if (in.is_null()) {
            value = false;
        } else if (in.is_boolean()) {
            value = in.get<bool>();
        } else {
            Detail::Mismatch(in, "true or false");
        }
    } else if constexpr (std::is_enum_v<T>) {
        using Number = std::underlying_type_t<T>;
        if (in.is_null()) {
            value = static_cast<T>(0);
        } else if (in.is_string()) {
            const auto& text = in.get_ref<const std::string&>();
            auto parsed = text.empty() ? std::nullopt : Platform::EnumFromString<T>(text);
            if (!parsed) {
                throw JsonMemberError("'" + text + "' is not a value name");
            }
            value = *parsed;
        } else if (in.is_number()) {
            Number number{};
            FromJson(in, number);
            value = static_cast<T>(number);
        } else {
            Detail::Mismatch(in, "a value name or a number");
        }
    } else if constexpr (std::is_integral_v<T>) {
        if (in.is_null()) {
            value = 0;
            return;
        }
        switch (Platform::ReadWholeNumber(in, value)) {
        case Platform::WholeNumberRead::Read:
            break;
        case Platform::WholeNumberRead::OutOfRange:
            throw JsonMemberError(in.dump() + " is out of range");
        case Platform::WholeNumberRead::NotWhole:
            Detail::Mismatch(in, "an integer");
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (in.is_null()) {
            value.clear();
        } else if (in.is_string()) {
            value = in.get<std::string>();
        } else {
            Detail::Mismatch(in, "a string");
        }
    } else if constexpr (requires {
                             typename T::value_type;
                             value.has_value();
                         }) {
        if (in.is_null()) {
            value.reset();
        } else {
            typename T::value_type inner{};
            FromJson(in, inner);
            value = std::move(inner);
        }
    } else if constexpr (requires {
                             typename T::value_type;
                             value.begin();
                         }) {
        value.clear();
        if (in.is_null()) {
            return;
        }
        if (!in.is_array()) {
            Detail::Mismatch(in, "an array");
        }
        std::size_t index = 0;
        for (const auto& item : in) {
            typename T::value_type element{};
            try {
                FromJson(item, element);
            } catch (const JsonMemberError& error) {
                throw error.Within("[" + std::to_string(index) + "]");
            }
            value.push_back(std::move(element));
            ++index;
        }
    } else {
        static_assert(JsonClass<T>, "the type needs WriteJson and ReadJson");
        value = T{};
        if (in.is_null()) {
            return;
        }
        if (!in.is_object()) {
            Detail::Mismatch(in, "an object");
        }
        ReadJson(in, value);
    }
}

} // namespace Data::Serialization
