#pragma once

#include "platform/core/enum_names.h"

#include <cstdint>

namespace Oozeway::Logic {

/// The player's A/B segment. 0 means that no segment has been assigned yet; it has no name, so it is
/// stored as null.
enum class UserSegments : std::int32_t { A = 1, B = 2 };

} // namespace Oozeway::Logic

// The empty first name is the unnamed 0; readers never accept an empty name.
template <>
inline constexpr auto Platform::EnumNames<Oozeway::Logic::UserSegments> = Platform::Names("", "A", "B");
