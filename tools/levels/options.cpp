/*
 * Parses named options into a map and hands them out as text or as range-checked integers. Parse
 * checks names only and stores raw text; whether a value is a number comes out later, when Integer
 * is called for it.
 */
#include "tools/levels/options.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>

namespace Oozeway::Tools::Levels {

Platform::Result<Options> Options::Parse(std::span<const std::string> args,
                                         std::span<const std::string_view> names) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // A bare "--" carries no name and is refused here as well.
        if (!arg.starts_with("--") || arg.size() == 2) {
            return Platform::Error{fmt::format("unexpected argument '{}'", arg)};
        }
        std::string name(arg.substr(2));
        std::optional<std::string> value;
        // Splits at the first equals sign: "--grid=a=b" gives the name grid and the value a=b, and
        // "--grid=" gives an empty value, not a missing one. The value is copied out before the
        // name is cut short.
        if (auto equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            return Platform::Error{fmt::format("unknown option '--{}'", name)};
        }
        if (options.values.contains(name)) {
            return Platform::Error{fmt::format("option '--{}' given twice", name)};
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                return Platform::Error{fmt::format("option '--{}' needs a value", name)};
            }
            // Takes the next argument whatever it looks like, so a negative number, or even
            // another option's name, becomes the value.
            value = args[++i];
        }
        options.values.emplace(std::move(name), std::move(*value));
    }
    return options;
}

std::optional<std::string> Options::Text(std::string_view name) const {
    auto it = values.find(name);
    if (it == values.end()) {
        return std::nullopt;
    }
    return it->second;
}

Platform::Result<std::int64_t> Options::Integer(std::string_view name, std::int64_t fallback,
                                                std::int64_t min, std::int64_t max) const {
    auto it = values.find(name);
    if (it == values.end()) {
        // The fallback is returned without the range check.
        return fallback;
    }
    const std::string& text = it->second;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12x" stops at the x, and a number too large for 64 bits
    // sets error; both get the same message.
    if (error != std::errc() || end != text.data() + text.size()) {
        return Platform::Error{fmt::format("--{} needs a whole number, not '{}'", name, text)};
    }
    if (value < min || value > max) {
        return Platform::Error{fmt::format("--{} must be from {} to {}, not {}", name, min, max, value)};
    }
    return value;
}

} // namespace Oozeway::Tools::Levels
