#include "platform/backend/worker_pool.h"

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using Platform::Backend::WorkerPool;

// A job that opens what it waits on (a connection) only after the first interruption came: that one misses
// it, as the stop of a connection that does not exist yet does. Stop interrupts again until the job ends.
TEST(WorkerPoolTest, StopInterruptsAgainUntilTheRunningJobEnds) {
    std::mutex mutex;
    std::condition_variable changed;
    int interrupts = 0;
    bool waiting = false;
    bool released = false;
    std::atomic<bool> started = false;
    WorkerPool pool(1);
    pool.Post([&](std::size_t) {
        started = true;
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return interrupts > 0; });
        waiting = true;
        changed.wait(lock, [&] { return released; });
    });
    while (!started) {
        std::this_thread::yield();
    }
    pool.Stop([&] {
        std::lock_guard lock(mutex);
        ++interrupts;
        released = waiting; // only a job already waiting is reached
        changed.notify_all();
    });
    EXPECT_TRUE(released);
    EXPECT_GE(interrupts, 2);
}
