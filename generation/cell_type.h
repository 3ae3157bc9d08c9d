#pragma once

#include "platform/core/enum_names.h"

#include <cstdint>

namespace Oozeway::Logic::LevelGenerator {

/// What stands on one square of the logic grid. The numbers are stable: level tools write them by name.
enum class CellType : std::int32_t { Free = 0, Start = 1, Exit = 2, Obstacle = 3, Trap = 4, Teleport = 5 };

} // namespace Oozeway::Logic::LevelGenerator

template <>
inline constexpr auto Platform::EnumNames<Oozeway::Logic::LevelGenerator::CellType> =
    Platform::Names("Free", "Start", "Exit", "Obstacle", "Trap", "Teleport");
