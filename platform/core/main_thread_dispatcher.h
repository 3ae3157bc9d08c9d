#pragma once

#include <atomic>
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

    /// Any thread: work started on another thread that will Post its outcome (a worker pool's job). Each
    /// BeginWork is matched by one EndWork once the work has posted, or once it is dropped.
    static void BeginWork();
    static void EndWork();
    /// Main thread only: whether the game waits for other threads: work begun and not ended, or actions
    /// posted and not run yet. Hosts let real time pass while it holds.
    static bool Awaiting();

private:
    static std::mutex& Mutex();
    static std::vector<std::function<void()>>& Queue();
    static std::atomic<int>& WorkInFlight();
};

} // namespace Platform
