#include "platform/host/frame_pacer.h"

#include <thread>

namespace Platform {

FramePacer::FramePacer(double periodSeconds)
    : period(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(periodSeconds))),
      tolerance(period / 16) {}

FramePacer::Clock::duration FramePacer::Delay(Clock::time_point now) {
    if (!deadline || now + tolerance >= *deadline) {
        deadline = now + period;
        return Clock::duration::zero();
    }
    Clock::duration delay = *deadline - now;
    // From a deadline slept to, the schedule goes on from the deadline, so oversleeping does not add up.
    *deadline += period;
    return delay;
}

void FramePacer::Wait() {
    Clock::duration delay = Delay(Clock::now());
    if (delay > Clock::duration::zero()) {
        std::this_thread::sleep_for(delay);
    }
}

} // namespace Platform
