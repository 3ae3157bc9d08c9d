/*
 * Answers with the pinned time if there is one, otherwise with the system time plus an offset.
 */
#include "platform/core/date_time.h"

namespace Platform {

std::optional<Clock::TimePoint>& Clock::Pinned() {
    static std::optional<TimePoint> pinned;
    return pinned;
}

std::chrono::system_clock::duration& Clock::Offset() {
    static std::chrono::system_clock::duration offset{};
    return offset;
}

Clock::TimePoint Clock::UtcNow() {
    return Pinned() ? *Pinned() : std::chrono::system_clock::now() + Offset();
}

void Clock::Pin(TimePoint now) {
    Pinned() = now;
}

void Clock::Advance(std::chrono::system_clock::duration by) {
    if (Pinned()) {
        *Pinned() += by;
    } else {
        Offset() += by;
    }
}

void Clock::Unpin() {
    // Pin leaves the offset alone, so both are cleared here; otherwise an earlier Advance would
    // come back.
    Pinned().reset();
    Offset() = {};
}

} // namespace Platform
