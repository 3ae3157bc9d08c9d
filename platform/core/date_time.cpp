#include "platform/core/date_time.h"

#include <cassert>

namespace Platform {

std::optional<Clock::TimePoint>& Clock::Pinned() {
    static std::optional<TimePoint> pinned;
    return pinned;
}

Clock::TimePoint Clock::UtcNow() {
    return Pinned() ? *Pinned() : std::chrono::system_clock::now();
}

void Clock::Pin(TimePoint now) {
    Pinned() = now;
}

void Clock::Advance(std::chrono::system_clock::duration by) {
    assert(Pinned() && "only a pinned clock can be advanced");
    *Pinned() += by;
}

void Clock::Unpin() {
    Pinned().reset();
}

} // namespace Platform
