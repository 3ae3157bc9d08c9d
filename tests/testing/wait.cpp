/*
 * Works out how long to wait for a client's answer and polls for it, stepping the caller's loop in
 * between.
 */
#include "tests/testing/wait.h"

#include <algorithm>
#include <thread>

namespace Oozeway::Testing {

std::chrono::milliseconds AnswerDeadline(const Platform::Backend::BackendClientSettings& settings) {
    const int attempts = std::max(1, settings.maxAttempts);
    std::chrono::milliseconds limits = settings.timeout * attempts;
    std::chrono::milliseconds delay = settings.retryDelay;
    // With 3 attempts, a 1000 ms time-out and a 100 ms delay: 3000 + 100 + 200 = 3300, doubled to
    // 6600 ms.
    for (int attempt = 2; attempt <= attempts; ++attempt, delay *= 2) {
        limits += delay;
    }
    return 2 * limits;
}

std::chrono::milliseconds AnswerDeadline(const Platform::Backend::HttpClientSettings& settings) {
    return 2 * settings.timeout;
}

bool StepUntil(const std::function<bool()>& done, const std::function<void()>& step,
               std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    // The condition is tested before the clock, so success in the last step still counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace Oozeway::Testing
