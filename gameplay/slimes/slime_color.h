#pragma once

#include "platform/core/enum_names.h"

#include <cstdint>

namespace Oozeway::Logic::Slimes {

/// Colours of slimes and exits; Destroyer marks the booster slime and no exit has it.
enum class SlimeColor : std::int32_t { Red = 0, Green = 1, Blue = 2, Yellow = 3, Destroyer = 4 };

} // namespace Oozeway::Logic::Slimes

template <>
inline constexpr auto Platform::EnumNames<Oozeway::Logic::Slimes::SlimeColor> =
    Platform::Names("Red", "Green", "Blue", "Yellow", "Destroyer");
