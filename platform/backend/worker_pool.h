#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform::Backend {

/// A fixed set of threads that run posted jobs in posting order, so that many concurrent requests
/// share a few threads. Each job learns the index of the worker running it (for per-worker state such
/// as connections). Owned and stopped by one thread; `Post` may come from any thread.
class WorkerPool {
public:
    using Job = std::function<void(std::size_t worker)>;

    explicit WorkerPool(std::size_t threads);
    /// Stops (see Stop).
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Queues a job, counted as work the main thread waits for (MainThreadDispatcher::BeginWork) until it
    /// has run or was dropped. Jobs posted after RequestStop are dropped.
    void Post(Job job);

    /// Drops the queued jobs and wakes workers that sleep in `Sleep`; running jobs go on until they end.
    void RequestStop();
    /// RequestStop, then waits for the workers to finish their current jobs. Owner thread only.
    void Stop();
    /// As Stop, calling `interrupt` at once and then every INTERRUPT_INTERVAL while a job still runs: an
    /// interruption that comes just before a job opens what it then waits on (a connection) misses it,
    /// and the next one does not, so the pool never waits for such a job until its time-out.
    void Stop(const std::function<void()>& interrupt);
    static constexpr std::chrono::milliseconds INTERRUPT_INTERVAL{50};

    bool Stopping() const;
    /// For jobs: waits `duration` unless the pool stops first; false when it stopped.
    bool Sleep(std::chrono::milliseconds duration);
    std::size_t Size() const { return threads.size(); }

private:
    void Run(std::size_t worker);
    void Join();

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable jobEnded;
    std::deque<Job> jobs;
    std::size_t running = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};

} // namespace Platform::Backend
