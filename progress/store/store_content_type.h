#pragma once

#include "platform/core/enum_names.h"

#include <cstdint>

namespace Store {

/// The store's content categories. The name "Coins" is also the backend store id and the key of the
/// listing in the data holder's Stores.
enum class StoreContentType : std::int32_t { Coins = 0 };

} // namespace Store

template <>
inline constexpr auto Platform::EnumNames<Store::StoreContentType> = Platform::Names("Coins");
