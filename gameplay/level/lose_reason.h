/*
 * Gives the ways to lose a level fixed numbers and registers their text names with the platform's
 * enum helpers.
 */
#pragma once

#include "platform/core/enum_names.h"

#include <cstdint>

namespace Oozeway::View::Gui {

/// Why a level was lost.
enum class LoseReason : std::int32_t { NotEnoughTime = 0, NotEnoughSteps = 1, DieOnSpikes = 2 };

} // namespace Oozeway::View::Gui

// The names follow the order of the values 0 to 2; keep both lists in step.
template <>
inline constexpr auto Platform::EnumNames<Oozeway::View::Gui::LoseReason> = Platform::Names("NotEnoughTime",
                                                                                            "NotEnoughSteps",
                                                                                            "DieOnSpikes");
