#pragma once

#include <chrono>
#include <optional>

namespace Platform {

/// The wall clock in UTC, for dates that outlive the process (energy restore, profile dates).
/// Tests and tools may pin it; the game never does. Main thread only.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint UtcNow();
    /// Pins UtcNow to the given time until Unpin.
    static void Pin(TimePoint now);
    /// Moves the clock forward (or back with a negative duration): a pinned clock stays pinned at the
    /// new time, a running one keeps running from it (the UI driver's advance-clock).
    static void Advance(std::chrono::system_clock::duration by);
    /// Back to the system clock: no pin, no advance.
    static void Unpin();

private:
    static std::optional<TimePoint>& Pinned();
    static std::chrono::system_clock::duration& Offset();
};

} // namespace Platform
