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

} // namespace Platform
