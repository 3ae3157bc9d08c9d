/*
 * Turns the members of a JSON object into range-checked C++ values. The readers fetch a member
 * through `Member`, test its type and limits, and report through `Fail`. The text in `problem` is
 * the shared state: it is both the message for the sender and the flag that makes `Member` refuse
 * further lookups. `String` and `Boolean` first demand presence, then hand over to their optional
 * versions.
 */
#include "backend/service/json_fields.h"

#include <cmath>
#include <fmt/format.h>

namespace Oozeway::Backend {

JsonFields::JsonFields(const nlohmann::json& object, std::string context)
    : object(object), context(std::move(context)) {
    // The parameter `context` has been moved from, so the message must use the member through
    // `this->`.
    if (!object.is_object()) {
        Fail(this->context.empty() ? "the body must be a JSON object"
                                   : fmt::format("'{0}' must be a JSON object", this->context));
    }
}

// `text` must not be empty, because `Ok()` takes an empty `problem` to mean success.
void JsonFields::Fail(std::string text) {
    if (problem.empty()) {
        problem = std::move(text);
    }
}

// Context "Items" and name "Id" give "Items.Id"; without a context the name stands alone.
std::string JsonFields::Name(std::string_view name) const {
    return context.empty() ? std::string(name) : fmt::format("{0}.{1}", context, name);
}

const nlohmann::json* JsonFields::Member(std::string_view name, bool required) {
    if (!Ok()) {
        return nullptr;
    }
    auto found = object.find(name);
    // An explicit null counts as absent: a problem for a required member, simply no value for an
    // optional one.
    if (found == object.end() || found->is_null()) {
        if (required) {
            Fail(fmt::format("'{0}' is missing", Name(name)));
        }
        return nullptr;
    }
    // Points into the caller's JSON, so it holds only while that object is alive and unchanged.
    return &*found;
}

std::string JsonFields::String(std::string_view name, std::size_t minLength, std::size_t maxLength) {
    if (!Member(name, true)) {
        return {};
    }
    auto value = OptionalString(name, minLength, maxLength);
    return value.value_or(std::string());
}

std::optional<std::string> JsonFields::OptionalString(std::string_view name, std::size_t minLength,
                                                      std::size_t maxLength) {
    const auto* value = Member(name, false);
    if (value == nullptr) {
        return std::nullopt;
    }
    // The type is tested first because `get_ref` throws on a non-string. The size counts bytes, so
    // "é" in UTF-8 counts as two.
    if (!value->is_string() || value->get_ref<const std::string&>().size() < minLength ||
        value->get_ref<const std::string&>().size() > maxLength) {
        Fail(fmt::format("'{0}' must be a string of {1} to {2} bytes", Name(name), minLength, maxLength));
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::int64_t JsonFields::Integer(std::string_view name, std::int64_t min, std::int64_t max) {
    const auto* value = Member(name, true);
    if (value == nullptr) {
        return 0;
    }
    bool fits = false;
    std::int64_t number = 0;
    // Unsigned must be tested first, since `is_number_integer` is true for unsigned values too.
    if (value->is_number_unsigned()) {
        auto raw = value->get<std::uint64_t>();
        // Compared before the cast to signed: with limits -5 to 10, 18446744073709551615 would
        // become -1 and pass the range check below.
        fits = raw <= static_cast<std::uint64_t>(max);
        number = static_cast<std::int64_t>(raw);
    } else if (value->is_number_integer()) {
        number = value->get<std::int64_t>();
        fits = true;
    }
    if (!fits || number < min || number > max) {
        Fail(fmt::format("'{0}' must be an integer from {1} to {2}", Name(name), min, max));
        return 0;
    }
    return number;
}

double JsonFields::Number(std::string_view name, double min, double max) {
    const auto* value = Member(name, true);
    if (value == nullptr) {
        return 0;
    }
    // NaN stands for "not a number", so the finite check refuses wrong types as well; range
    // comparisons alone would let NaN through.
    double number = value->is_number() ? value->get<double>() : std::nan("");
    if (!std::isfinite(number) || number < min || number > max) {
        Fail(fmt::format("'{0}' must be a number from {1} to {2}", Name(name), min, max));
        return 0;
    }
    return number;
}

bool JsonFields::Boolean(std::string_view name) {
    if (!Member(name, true)) {
        return false;
    }
    return OptionalBoolean(name).value_or(false);
}

std::optional<bool> JsonFields::OptionalBoolean(std::string_view name) {
    const auto* value = Member(name, false);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_boolean()) {
        Fail(fmt::format("'{0}' must be true or false", Name(name)));
        return std::nullopt;
    }
    return value->get<bool>();
}

const nlohmann::json* JsonFields::Object(std::string_view name, bool required) {
    const auto* value = Member(name, required);
    // A member of the wrong type is a problem even when it is optional; only an absent or null one
    // is passed over.
    if (value != nullptr && !value->is_object()) {
        Fail(fmt::format("'{0}' must be a JSON object", Name(name)));
        return nullptr;
    }
    return value;
}

const nlohmann::json* JsonFields::Array(std::string_view name, bool required) {
    const auto* value = Member(name, required);
    if (value != nullptr && !value->is_array()) {
        Fail(fmt::format("'{0}' must be a JSON array", Name(name)));
        return nullptr;
    }
    return value;
}

bool IsIdentifier(std::string_view text, std::size_t maxLength) {
    if (text.empty() || text.size() > maxLength) {
        return false;
    }
    for (char c : text) {
        // Explicit ASCII ranges keep the result independent of the locale and refuse every byte of
        // a multi-byte UTF-8 character.
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '.' || c == ':';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

} // namespace Oozeway::Backend
