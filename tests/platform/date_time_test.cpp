/*
 * Checks that Advance shifts a clock that goes on running, and that Unpin drops the shift.
 */
#include "platform/core/date_time.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace Platform;
using namespace std::chrono_literals;

namespace {

TEST(ClockTest, AdvanceMovesARunningClockAndUnpinGoesBackToTheSystemClock) {
    auto before = std::chrono::system_clock::now();
    Clock::Advance(5h);
    auto advanced = Clock::UtcNow();
    EXPECT_GE(advanced - before, 5h);
    // The minute of slack covers the time that passes between the two readings.
    EXPECT_LT(advanced - before, 5h + 1min);
    std::this_thread::sleep_for(2ms);
    EXPECT_GT(Clock::UtcNow(), advanced) << "it keeps running";
    // The shift is static state and would otherwise carry over into later tests.
    Clock::Unpin();
    EXPECT_LT(Clock::UtcNow() - std::chrono::system_clock::now(), 1min);
}

} // namespace
