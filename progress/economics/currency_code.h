#pragma once

#include "platform/core/enum_names.h"

#include <cstdint>

namespace Economics {

/// The currency codes of the backend and the game; a value's name is its code ("SC" for the coins).
enum class CurrencyCode : std::int32_t {
    HC = 0,  ///< hard currency
    SC = 1,  ///< soft currency: the coins
    RM = 2,  ///< real money
    USD = 3, ///< US dollars, the fallback code of real-money prices
};

} // namespace Economics

template <>
inline constexpr auto Platform::EnumNames<Economics::CurrencyCode> = Platform::Names("HC", "SC", "RM", "USD");
