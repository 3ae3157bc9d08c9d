#include "platform/core/log.h"
#include "platform/host/headless_host.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

class Counter : public Component {
public:
    int ticks = 0;
    bool finished = false;
    double resumedAt = -1;

    Routine CountFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            co_await WaitForNextFrame{};
            ++ticks;
        }
        finished = true;
    }
    Routine Sleep(double seconds) {
        co_await WaitForSeconds(seconds);
        resumedAt = Time::TimeSinceStart();
        finished = true;
    }
    Routine SleepRealtime(double seconds) {
        co_await WaitForSecondsRealtime(seconds);
        finished = true;
    }
    Routine StopsItself() {
        ++ticks;
        co_await WaitForNextFrame{};
        ++ticks;
        StopRoutine(self);
        co_await WaitForNextFrame{};
        ++ticks; // never reached
    }
    RoutineHandle self;
};

struct RoutineTest : ::testing::Test {
    HeadlessHost host{0.1};
    Counter& counter = host.GetEngine().CreateObject("counter").AddComponent<Counter>();
};

} // namespace

TEST_F(RoutineTest, FirstPartRunsAtOnceThenOneResumePerFrame) {
    counter.StartRoutine(counter.CountFrames(3));
    EXPECT_EQ(counter.ticks, 0);
    host.RunFrames(2);
    EXPECT_EQ(counter.ticks, 2);
    host.RunFrames(5);
    EXPECT_EQ(counter.ticks, 3);
    EXPECT_TRUE(counter.finished);
    EXPECT_EQ(host.GetEngine().Routines().Count(), 0u);
}

TEST_F(RoutineTest, SecondsFollowGameTimeAndItsScale) {
    counter.StartRoutine(counter.Sleep(0.3));
    host.RunFrames(2);
    EXPECT_FALSE(counter.finished);
    host.RunFrame();
    EXPECT_TRUE(counter.finished) << "resumes on the first frame at which 0.3 s have passed";
    EXPECT_NEAR(counter.resumedAt, 0.3, 1e-9);

    counter.finished = false;
    counter.StartRoutine(counter.Sleep(0.1));
    auto& realtime = host.GetEngine().CreateObject("rt").AddComponent<Counter>();
    realtime.StartRoutine(realtime.SleepRealtime(0.1));
    Time::SetTimeScale(0);
    host.RunFrames(5);
    EXPECT_FALSE(counter.finished) << "paused game time";
    EXPECT_TRUE(realtime.finished) << "real time goes on";
    Time::SetTimeScale(1);
    host.RunFrame();
    EXPECT_TRUE(counter.finished);
}

TEST_F(RoutineTest, RoutinesEndWhenTheObjectIsDeactivatedOrDestroyedButNotWhenDisabled) {
    counter.StartRoutine(counter.CountFrames(100));
    counter.SetEnabled(false);
    host.RunFrame();
    EXPECT_EQ(counter.ticks, 1) << "disabling a component keeps its routines";
    counter.GameObject().SetActive(false);
    counter.GameObject().SetActive(true);
    host.RunFrames(3);
    EXPECT_EQ(counter.ticks, 1);

    auto& other = host.GetEngine().CreateObject("other").AddComponent<Counter>();
    other.StartRoutine(other.CountFrames(100));
    host.GetEngine().Destroy(other.GameObject());
    host.RunFrames(2);
    EXPECT_EQ(host.GetEngine().Routines().Count(), 0u);

    LogCapture log;
    counter.GameObject().SetActive(false);
    EXPECT_FALSE(counter.StartRoutine(counter.CountFrames(1)));
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

TEST_F(RoutineTest, StopOneByOneOrAllAndStoppingItself) {
    RoutineHandle a = counter.StartRoutine(counter.CountFrames(10));
    counter.StartRoutine(counter.CountFrames(10));
    host.RunFrame();
    counter.StopRoutine(a);
    host.RunFrame();
    EXPECT_EQ(counter.ticks, 3);
    counter.StopAllRoutines();
    host.RunFrame();
    EXPECT_EQ(counter.ticks, 3);

    counter.ticks = 0;
    counter.self = counter.StartRoutine(counter.StopsItself());
    host.RunFrames(3);
    EXPECT_EQ(counter.ticks, 2);
    EXPECT_FALSE(host.GetEngine().Routines().IsRunning(counter.self));
}

TEST(Routines, EachWaitResumesInItsStage) {
    HeadlessHost host(0.05); // two physics steps of 0.02 s in the first frames
    auto& counter = host.GetEngine().CreateObject("c").AddComponent<Counter>();
    int steps = 0;
    auto perStep = [&]() -> Routine {
        for (;;) {
            co_await WaitForFixedUpdate{};
            ++steps;
        }
    };
    counter.StartRoutine(perStep());
    host.RunFrames(10); // 0.5 s = 25 physics steps
    EXPECT_EQ(steps, 25);
}
