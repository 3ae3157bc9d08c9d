/*
 * Reads the time in whole seconds from a supplied clock, falling back to the system clock.
 */
#include "backend/service/unix_clock.h"

#include <chrono>

namespace Oozeway::Backend {

std::int64_t UnixNow(const UnixClock& clock) {
    if (clock) {
        return clock();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace Oozeway::Backend
