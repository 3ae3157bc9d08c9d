/*
 * Builds two log sinks: one prints directly under a lock, the other defers to the main thread.
 */
#include "backend/service/service_log.h"

#include "platform/core/main_thread_dispatcher.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace Oozeway::Backend {

ServiceLog StderrServiceLog() {
    // Shared ownership makes all copies of the returned function use one lock.
    auto mutex = std::make_shared<std::mutex>();
    return [mutex](Platform::LogType type, const std::string& message) {
        std::lock_guard lock(*mutex);
        std::fprintf(stderr, "[%s] %s\n", Platform::LogTypeName(type).data(), message.c_str());
        std::fflush(stderr);
    };
}

ServiceLog MainThreadServiceLog() {
    return [](Platform::LogType type, const std::string& message) {
        // Captured by value, since the task may run after `message` is gone.
        Platform::MainThreadDispatcher::Post([type, message] { Platform::Log::Write(type, message); });
    };
}

} // namespace Oozeway::Backend
