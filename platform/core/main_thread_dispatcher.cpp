/*
 * Queues actions from other threads under a lock and runs them when the main thread drains the
 * queue. A separate atomic count tracks work still going on elsewhere. Together they tell whether
 * an outcome is still to come.
 */
#include "platform/core/main_thread_dispatcher.h"

namespace Platform {

std::mutex& MainThreadDispatcher::Mutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::function<void()>>& MainThreadDispatcher::Queue() {
    static std::vector<std::function<void()>> queue;
    return queue;
}

void MainThreadDispatcher::Post(std::function<void()> action) {
    std::lock_guard lock(Mutex());
    Queue().push_back(std::move(action));
}

int MainThreadDispatcher::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(Mutex());
        // Swapping the queue out frees the lock before the actions run, so an action may Post
        // without deadlock; what it posts waits for the next Drain.
        batch.swap(Queue());
    }
    for (auto& action : batch) {
        action();
    }
    return static_cast<int>(batch.size());
}

std::size_t MainThreadDispatcher::Pending() {
    std::lock_guard lock(Mutex());
    return Queue().size();
}

std::atomic<int>& MainThreadDispatcher::WorkInFlight() {
    static std::atomic<int> count{0};
    return count;
}

void MainThreadDispatcher::BeginWork() {
    WorkInFlight().fetch_add(1);
}

void MainThreadDispatcher::EndWork() {
    WorkInFlight().fetch_sub(1);
}

bool MainThreadDispatcher::Awaiting() {
    // Work posts before it ends, so reading the count first never misses an outcome in between.
    return WorkInFlight().load() > 0 || Pending() > 0;
}

} // namespace Platform
