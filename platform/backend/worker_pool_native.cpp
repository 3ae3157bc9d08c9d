/*
 * Runs posted jobs on a fixed set of threads that take them from one queue; a single mutex guards
 * the queue, the stop flag and the count of running jobs. Each accepted job has one BeginWork when
 * posted and one EndWork, after it ran or when a stop clears the queue. Stopping sets the flag,
 * wakes the waiting threads and joins them.
 */
#include "platform/backend/worker_pool.h"
#include "platform/core/main_thread_dispatcher.h"

namespace Platform::Backend {

WorkerPool::WorkerPool(std::size_t count) {
    threads.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        threads.emplace_back([this, i] { Run(i); });
    }
}

WorkerPool::~WorkerPool() {
    Stop();
}

void WorkerPool::Post(Job job) {
    {
        std::lock_guard lock(mutex);
        if (stopping) {
            return;
        }
        // Queued and counted under one lock, so no worker can take the job and reach EndWork
        // before BeginWork.
        jobs.push_back(std::move(job));
        // Every job reports back through the dispatcher; until it has, the game waits for it.
        MainThreadDispatcher::BeginWork();
    }
    wake.notify_one();
}

void WorkerPool::RequestStop() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            MainThreadDispatcher::EndWork();
        }
        jobs.clear();
    }
    wake.notify_all();
}

void WorkerPool::Stop() {
    RequestStop();
    Join();
}

void WorkerPool::Stop(const std::function<void()>& interrupt) {
    RequestStop();
    std::unique_lock lock(mutex);
    while (running > 0) {
        // Released for the callback, since a finishing job needs the mutex to lower `running`.
        lock.unlock();
        interrupt();
        lock.lock();
        jobEnded.wait_for(lock, INTERRUPT_INTERVAL, [this] { return running == 0; });
    }
    lock.unlock();
    Join();
}

void WorkerPool::Join() {
    for (auto& thread : threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

bool WorkerPool::Stopping() const {
    std::lock_guard lock(mutex);
    return stopping;
}

bool WorkerPool::Sleep(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex);
    // The wait yields the value of `stopping`, so a full sleep returns true.
    return !wake.wait_for(lock, duration, [this] { return stopping; });
}

void WorkerPool::Run(std::size_t worker) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping) {
                return;
            }
            job = std::move(jobs.front());
            jobs.pop_front();
            ++running;
        }
        job(worker);
        {
            std::lock_guard lock(mutex);
            --running;
        }
        jobEnded.notify_all();
        // Called after the job returned, so an outcome it posted is already queued and Awaiting
        // has no gap.
        MainThreadDispatcher::EndWork();
    }
}

} // namespace Platform::Backend
