/*
 * Checks delayed and repeated callbacks by running frames of the headless engine and noting which
 * calls were made and when.
 */
#include "platform/core/log.h"
#include "platform/host/headless_host.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Platform;

TEST(Scheduler, CallsComeDueInTimeOrderAndDisposeCancels) {
    HeadlessHost host(0.1);
    Scheduler& scheduler = host.GetEngine().GetScheduler();
    std::vector<int> calls;
    scheduler.Schedule(0.3, [&] { calls.push_back(3); });
    Disposable cancelled = scheduler.Schedule(0.2, [&] { calls.push_back(2); });
    scheduler.Schedule(0.1, [&] { calls.push_back(1); });
    cancelled.Dispose();
    // At 0.2 s the cancelled call would have been due, so its absence shows that disposing worked.
    host.RunFrames(2);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    host.RunFrames(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    // Neither calls that have run nor cancelled ones may stay in the queue.
    EXPECT_EQ(scheduler.PendingCalls(), 0u);
}

TEST(Scheduler, RealTimeCallsIgnoreTheTimeScale) {
    HeadlessHost host(0.1);
    Scheduler& scheduler = host.GetEngine().GetScheduler();
    bool game = false, real = false;
    scheduler.Schedule(0.2, [&] { game = true; });
    scheduler.Schedule(
        0.2, [&] { real = true; }, SchedulerClock::Real);
    Time::SetTimeScale(0);
    host.RunFrames(3);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
}

TEST(Scheduler, EveryUpdateStreamRunsEachFrameUntilDisposedEvenFromInside) {
    HeadlessHost host;
    Scheduler& scheduler = host.GetEngine().GetScheduler();
    int frames = 0;
    // Declared before the stream is made so that the callback can capture it and, on its third
    // run, dispose of the stream it is running in.
    Disposable subscription;
    subscription = scheduler.EveryUpdate([&] {
        if (++frames == 3) {
            subscription.Dispose();
        }
    });
    host.RunFrames(6);
    EXPECT_EQ(frames, 3);
}

TEST(Scheduler, ACallScheduledFromACallRunsInALaterFrame) {
    HeadlessHost host;
    Scheduler& scheduler = host.GetEngine().GetScheduler();
    std::vector<std::int64_t> frames;
    scheduler.Schedule(0, [&] {
        frames.push_back(Time::FrameCount());
        // A delay of 0 is due at once, yet the inner call must wait for frame 2; otherwise a call
        // that reschedules itself could keep one frame from ending.
        scheduler.Schedule(0, [&] { frames.push_back(Time::FrameCount()); });
    });
    host.RunFrames(3);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2}));
}
