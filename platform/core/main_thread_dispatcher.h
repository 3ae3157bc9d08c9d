#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace Platform {

/// The one door from worker threads back to the main thread. Any thread may Post; the frame loop
/// drains the queue once per frame (before the per-frame updates), so posted actions run on the
/// main thread in posting order. Posting never blocks on the main thread's work.
class MainThreadDispatcher {
public:
    /// Thread-safe. The action runs during a later frame's drain, on the main thread.
    static void Post(std::function<void()> action);

    /// Main thread only: runs everything posted so far, including actions posted by those actions
    /// on a later drain. Returns how many ran.
    static int Drain();

    /// Main thread only: number of actions waiting.
    static std::size_t Pending();

private:
    static std::mutex& Mutex();
    static std::vector<std::function<void()>>& Queue();
};

} // namespace Platform
