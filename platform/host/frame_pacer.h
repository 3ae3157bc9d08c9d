#pragma once

#include <chrono>
#include <optional>

namespace Platform {

/// Keeps a loop at no more than one frame per period on measured time. A frame whose present returned
/// early (no vsync, a dummy video driver, a compositor that does not wait) sleeps until its deadline, one
/// period after the previous one, so the loop does not spin. A frame that took its period or longer
/// (vsync waited, or a slow frame) sleeps not at all and starts the schedule afresh from its end, so a
/// display a little faster or slower than the period never makes the pacer drop frames. Owned and called
/// by one thread.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(double periodSeconds);

    /// How long to sleep after a frame that ended at `now` (zero when it ended on time or late), and the
    /// deadline of the next frame.
    Clock::duration Delay(Clock::time_point now);
    /// Sleeps for Delay(now).
    void Wait();
    /// Forgets the schedule: the next frame starts a new one (after a pause in pacing).
    void Restart() { deadline.reset(); }

private:
    Clock::duration period;
    /// A frame ending this close to its deadline counts as on time (vsync jitter).
    Clock::duration tolerance;
    std::optional<Clock::time_point> deadline;
};

} // namespace Platform
