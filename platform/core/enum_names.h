#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Platform {

/// Specialise for an enumeration whose values are its names' indexes (0, 1, 2, …):
///   template <> inline constexpr auto Platform::EnumNames<Color> = Platform::Names("Red", "Green");
/// The `inline` matters: an explicit specialisation is an ordinary variable, so without it every file that
/// includes the header defines the table again (GCC folds the copies, clang's linker refuses them).
/// Events, logs and JSON then write values by name with EnumToString and read them with EnumFromString.
template <class E>
constexpr auto EnumNames = std::array<std::string_view, 0>{};

/// Builds the name table of an enumeration.
template <class... Text>
constexpr auto Names(Text... names) {
    return std::array<std::string_view, sizeof...(Text)>{std::string_view(names)...};
}

/// The value's name; an empty view when the number has no name.
template <class E>
constexpr std::string_view EnumToString(E value) {
    const auto& names = EnumNames<E>;
    auto index = static_cast<std::size_t>(static_cast<std::underlying_type_t<E>>(value));
    if (static_cast<std::underlying_type_t<E>>(value) < 0 || index >= names.size()) {
        return {};
    }
    return names[index];
}

template <class E>
constexpr std::optional<E> EnumFromString(std::string_view name) {
    const auto& names = EnumNames<E>;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

/// The name when there is one, otherwise the number as text (what C# prints for an unnamed value).
template <class E>
std::string EnumText(E value) {
    auto name = EnumToString(value);
    if (name.empty()) {
        return std::to_string(static_cast<std::underlying_type_t<E>>(value));
    }
    return std::string(name);
}

} // namespace Platform
