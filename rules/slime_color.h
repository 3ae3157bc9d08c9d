#pragma once

#include "platform/core/enum_names.h"

#include <array>
#include <cstdint>

namespace Oozeway::Logic::Slimes {

/// Colours of slimes and exits; Destroyer marks the booster slime and no exit has it.
enum class SlimeColor : std::int32_t { Red = 0, Green = 1, Blue = 2, Yellow = 3, Destroyer = 4 };

/// The colours a sweet (exit) can have, in declaration order: every colour but the booster's.
inline constexpr std::array<SlimeColor, 4> SWEET_COLORS{SlimeColor::Red, SlimeColor::Green, SlimeColor::Blue,
                                                        SlimeColor::Yellow};

} // namespace Oozeway::Logic::Slimes

template <>
inline constexpr auto Platform::EnumNames<Oozeway::Logic::Slimes::SlimeColor> =
    Platform::Names("Red", "Green", "Blue", "Yellow", "Destroyer");
