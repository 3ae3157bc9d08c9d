#pragma once

#include <cstdint>
#include <functional>

namespace Oozeway::Backend {

/// Seconds since the Unix epoch; tests hand the service a clock they move.
using UnixClock = std::function<std::int64_t()>;

/// The time from `clock`, or from the system clock when it is empty. Any thread.
std::int64_t UnixNow(const UnixClock& clock);

} // namespace Oozeway::Backend
