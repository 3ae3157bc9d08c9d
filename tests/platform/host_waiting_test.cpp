/*
 * Checks how frames are paced and how the host waits for work on other threads and for scenes. The
 * pacer is given made-up time points, so its arithmetic is tested without sleeping. The dispatcher
 * is static and keeps both posted outcomes and a notion of work still awaited, so tests must leave
 * nothing pending in it.
 */
#include "platform/backend/worker_pool.h"
#include "platform/core/main_thread_dispatcher.h"
#include "platform/host/frame_pacer.h"
#include "platform/host/headless_host.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>

using namespace Platform;
using namespace std::chrono_literals;

namespace {

TEST(FramePacerTest, AnEarlyFrameSleepsToItsDeadlineAndAFullOneStartsTheScheduleAfresh) {
    FramePacer pacer(0.010);
    FramePacer::Clock::time_point t0{};
    auto delay = [&](int ms) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   pacer.Delay(t0 + std::chrono::milliseconds(ms)))
            .count();
    };
    EXPECT_EQ(delay(0), 0) << "the first frame sets the schedule";
    EXPECT_EQ(delay(3), 7) << "a frame that returned early sleeps until its deadline at 10 ms";
    // The last frame slept to 10 ms, so the next deadline is 20 and 20 - 12 leaves 8.
    EXPECT_EQ(delay(12), 8) << "the schedule goes on from the deadline slept to";
    EXPECT_EQ(delay(35), 0) << "5 ms late for 30 ms: no sleep, a new schedule from 35 ms";
    // Counted from the new start at 35 ms: the deadline is 45, and 45 - 38 leaves 7.
    EXPECT_EQ(delay(38), 7);
    EXPECT_EQ(delay(55), 0) << "a frame that took its whole period (vsync waited) does not sleep";
    // The frame before slept to 45 ms and came back at 55, a full period later, so the schedule
    // began again there: 65 - 60 leaves 5.
    EXPECT_EQ(delay(60), 5);
    // Forgets the schedule, so the frame at 100 ms counts as a first one and the next deadline is
    // 110.
    pacer.Restart();
    EXPECT_EQ(delay(100), 0);
    EXPECT_EQ(delay(101), 9);
}

TEST(MainThreadDispatcherTest, WorkerPoolJobsAreAwaitedUntilTheirOutcomeHasRun) {
    // Clears outcomes that earlier tests may have left, as they would upset the count below.
    MainThreadDispatcher::Drain();
    ASSERT_FALSE(MainThreadDispatcher::Awaiting());
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool ran = false;
    {
        // With a single worker, the second job cannot start while the first is blocked.
        Backend::WorkerPool pool(1);
        pool.Post([&started, released, &ran](std::size_t) {
            started.set_value();
            released.wait();
            MainThreadDispatcher::Post([&ran] { ran = true; });
        });
        pool.Post([](std::size_t) { MainThreadDispatcher::Post([] {}); }); // dropped by the stop below
        EXPECT_TRUE(MainThreadDispatcher::Awaiting()) << "queued and running jobs";
        // The first job must be running before the stop is requested, or it could be dropped from
        // the queue like the second.
        started.get_future().wait();
        // The order matters. Asking for the stop before the release keeps the freed worker from
        // taking the second job, which would post another outcome. Stop comes last because the
        // running job cannot end until it is released.
        pool.RequestStop();
        release.set_value();
        pool.Stop();
    }
    // The running job ended with its outcome posted; the dropped one ended without.
    EXPECT_TRUE(MainThreadDispatcher::Awaiting()) << "the outcome waits for the main thread";
    EXPECT_EQ(MainThreadDispatcher::Drain(), 1);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(MainThreadDispatcher::Awaiting());
}

TEST(HeadlessHostTest, FramesTakeRealTimeOnlyWhileTheGameAwaitsOtherThreads) {
    HeadlessHost host;
    host.SetRealTimeWhileAwaiting(true);
    // Stands in for work on another thread and must be paired with EndWork, or the dispatcher
    // would go on awaiting in later tests.
    MainThreadDispatcher::BeginWork();
    auto begun = std::chrono::steady_clock::now();
    host.RunFrames(7);
    auto paced = std::chrono::steady_clock::now() - begun;
    MainThreadDispatcher::EndWork();
    // Seven frames have six gaps between them. A period is about 16.7 ms, so 16 ms each, 96 in
    // all, is a lower bound with a little slack.
    EXPECT_GE(paced, 6 * 16ms) << "seven frames, the first sets the schedule";
    EXPECT_DOUBLE_EQ(host.GetEngine().GetTime().time, 7.0 / 60.0) << "still fixed steps";
}

TEST(HeadlessHostTest, RunUntilSceneWaitsForTheSceneAndOneFrameInIt) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    int builtFrames = 0;
    engine.Scenes().RegisterScene("First", [] {});
    engine.Scenes().RegisterScene("Second",
                                  [&] { builtFrames = static_cast<int>(engine.GetTime().frameCount); });
    engine.Scenes().LoadScene("First");
    engine.GetScheduler().Schedule(0.1, [&] { engine.Scenes().LoadScene("Second"); });

    EXPECT_TRUE(host.RunUntilScene("Second", 5));
    EXPECT_EQ(engine.GetTime().frameCount, builtFrames + 1);

    auto missing = host.RunUntilScene("Third", 0.05);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.ErrorMessage(),
              "the scene 'Third' did not open within 0.05 s (the active scene is 'Second')");
}

} // namespace
