/*
 * Checks that a thread's log floor binds only the thread and scope that set it, and that a capture
 * gathers entries from two threads at once.
 */
#include "platform/core/log.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

using Platform::Log;
using Platform::LogType;

TEST(Log, AWorkerThreadsFloorDropsOnlyItsOwnChatterAndEntriesFromTwoThreadsAllArrive) {
    Platform::LogCapture capture;
    std::thread worker([] {
        const Platform::ScopedThreadLogLevel quiet(LogType::Warning);
        for (int i = 0; i < 500; ++i) {
            Log::Info("worker chatter");
            Log::Warning("worker warning");
        }
    });
    for (int i = 0; i < 500; ++i) {
        Log::Info("main info");
    }
    // The counts are final only once the worker has ended.
    worker.join();
    Log::Info("after");
    EXPECT_EQ(capture.Count(LogType::Warning), 500);
    // The 500 from the loop plus the one after the join; worker chatter would push it higher.
    EXPECT_EQ(capture.Count(LogType::Info), 501) << "the main thread's own entries all pass";
    EXPECT_FALSE(capture.Contains(LogType::Info, "worker chatter"));
}

TEST(Log, TheThreadFloorEndsWithItsScope) {
    Platform::LogCapture capture;
    {
        const Platform::ScopedThreadLogLevel quiet(LogType::Error);
        Log::Warning("dropped");
    }
    Log::Warning("kept");
    EXPECT_FALSE(capture.Contains(LogType::Warning, "dropped"));
    EXPECT_TRUE(capture.Contains(LogType::Warning, "kept"));
}

} // namespace
