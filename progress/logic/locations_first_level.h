#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Oozeway::Logic {

/// The first level of each of the ten map locations; the value is the level number.
enum class LocationsFirstLevel : std::int32_t {
    location1 = 1,
    location2 = 18,
    location3 = 35,
    location4 = 54,
    location5 = 72,
    location6 = 90,
    location7 = 108,
    location8 = 126,
    location9 = 144,
    location10 = 162,
};

/// Every location in map order.
inline constexpr std::array<LocationsFirstLevel, 10> ALL_LOCATIONS = {
    LocationsFirstLevel::location1,  LocationsFirstLevel::location2, LocationsFirstLevel::location3,
    LocationsFirstLevel::location4,  LocationsFirstLevel::location5, LocationsFirstLevel::location6,
    LocationsFirstLevel::location7,  LocationsFirstLevel::location8, LocationsFirstLevel::location9,
    LocationsFirstLevel::location10,
};

/// The value's name ("location3"); empty for a number that names no location. The values are level
/// numbers, not name indexes, so this stands in for Platform::EnumNames.
constexpr std::string_view LocationName(LocationsFirstLevel location) {
    constexpr std::array<std::string_view, 10> names = {"location1", "location2", "location3", "location4",
                                                        "location5", "location6", "location7", "location8",
                                                        "location9", "location10"};
    for (std::size_t i = 0; i < ALL_LOCATIONS.size(); ++i) {
        if (ALL_LOCATIONS[i] == location) {
            return names[i];
        }
    }
    return {};
}

} // namespace Oozeway::Logic
