/*
 * Checks coroutines that components run: how far they get when started, when each kind of wait
 * resumes them and what ends them. Most timing is counted in frames of a fixed length, so a wait
 * in seconds becomes a number of frames. The routines leave their traces in fields of the
 * component, which tests read between frames. The last part starts a routine from a chosen engine
 * hook and notes which hook ran last before it resumed, which pins down the order of stages within
 * a frame.
 */
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "platform/physics/collider2d.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Platform;

namespace {

// The fields belong to the component and not to a routine, so two routines on one Counter add to
// the same ticks, and a test that reuses it must reset them.
class Counter : public Component {
public:
    int ticks = 0;
    bool finished = false;
    double resumedAt = -1;

    // The wait comes before the increment, so starting the routine leaves ticks at 0. With 3
    // frames it counts 1, 2, 3 and sets finished in the third frame without a further wait.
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
    // The first part runs inside StartRoutine, before the caller can store the handle. That is why
    // the routine waits one frame before it uses self, which the caller must have set by then.
    Routine StopsItself() {
        ++ticks;
        co_await WaitForNextFrame{};
        ++ticks;
        // Stopping does not cut the running part short: the code goes on to the next wait, which
        // then never resumes.
        StopRoutine(self);
        co_await WaitForNextFrame{};
        ++ticks; // never reached
    }
    RoutineHandle self;
};

struct RoutineTest : ::testing::Test {
    // Must stay above counter, whose initialiser uses it; members are initialised in the order
    // they are declared.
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
    // A routine that has run to its end is no longer counted by the engine.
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
    // Both waits have already begun, so this also shows that a change of scale affects a wait in
    // progress.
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
    // Off and on again with no frame in between: the routine ends at the moment of deactivation
    // and does not come back, so ticks stays at 1.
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
    // Starting on an inactive object gives an empty handle and logs one error.
    EXPECT_FALSE(counter.StartRoutine(counter.CountFrames(1)));
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

TEST_F(RoutineTest, StopOneByOneOrAllAndStoppingItself) {
    RoutineHandle a = counter.StartRoutine(counter.CountFrames(10));
    counter.StartRoutine(counter.CountFrames(10));
    host.RunFrame();
    counter.StopRoutine(a);
    host.RunFrame();
    // Both routines tick in the first frame and only the second one in the next: 2 + 1 = 3.
    EXPECT_EQ(counter.ticks, 3);
    counter.StopAllRoutines();
    host.RunFrame();
    EXPECT_EQ(counter.ticks, 3);

    counter.ticks = 0;
    // The first tick happens during this call, the second one frame later, when the handle is in
    // place.
    counter.self = counter.StartRoutine(counter.StopsItself());
    host.RunFrames(3);
    EXPECT_EQ(counter.ticks, 2);
    EXPECT_FALSE(host.GetEngine().Routines().IsRunning(counter.self));
}

TEST(Routines, EachWaitResumesInItsStage) {
    HeadlessHost host(0.05); // two physics steps of 0.02 s in the first frames
    auto& counter = host.GetEngine().CreateObject("c").AddComponent<Counter>();
    int steps = 0;
    // A lambda coroutine finds its captures in the lambda object, not in its own frame. perStep
    // must therefore be a named variable that lives while frames run; calling a temporary lambda
    // would leave the routine with dangling captures.
    auto perStep = [&]() -> Routine {
        for (;;) {
            co_await WaitForFixedUpdate{};
            ++steps;
        }
    };
    counter.StartRoutine(perStep());
    host.RunFrames(10); // 0.5 s = 25 physics steps
    // Each frame holds two and a half steps, and the half is carried over to the next frame, so
    // none is lost.
    EXPECT_EQ(steps, 25);
}

namespace {

// Starts one routine from the named hook and records the last hook that ran before the routine resumed.
// Frames of 0.04 s give two physics steps per frame; the probe's trigger overlaps a wall from the start,
// so its trigger callback runs once, after step 1.
class WaitProbe : public Component {
public:
    WaitProbe(std::string startIn, std::function<Routine(WaitProbe&)> wait)
        : startIn(std::move(startIn)), wait(std::move(wait)) {}

    std::string lastHook;
    std::string resumedAfter;

protected:
    void FixedUpdate() override { Hook("step " + std::to_string(++steps)); }
    void OnTriggerEnter2D(Collider2D&) override { Hook("trigger " + std::to_string(steps)); }
    void Update() override { Hook("update " + std::to_string(Time::FrameCount())); }
    void LateUpdate() override { Hook("late " + std::to_string(Time::FrameCount())); }

private:
    // The hook is noted before the routine starts, so a wait that did not wait at all would record
    // the starting hook itself. The name is matched by its beginning, so "step" fits "step 1", and
    // started limits the probe to one routine.
    void Hook(std::string name) {
        lastHook = std::move(name);
        if (!started && lastHook.starts_with(startIn)) {
            started = true;
            StartRoutine(wait(*this));
        }
    }

    std::string startIn;
    std::function<Routine(WaitProbe&)> wait;
    int steps = 0;
    bool started = false;
};

// Builds a routine that waits once and then copies the last hook's name. The arguments are
// captured by value because the parameters are gone when the routine runs, and the probe keeps the
// function object, and so the captures, alive.
template <class W, class... Args>
std::function<Routine(WaitProbe&)> Waits(Args... args) {
    return [=](WaitProbe& probe) -> Routine {
        co_await W{args...};
        probe.resumedAfter = probe.lastHook;
    };
}

} // namespace

TEST(Routines, AWaitBegunInAStageResumesAtTheNextOccurrenceOfWhatItWaitsFor) {
    struct Case {
        std::string startIn;
        std::string waitName;
        std::function<Routine(WaitProbe&)> wait;
        std::string resumedAfter;
    };
    // The hooks run as step 1, trigger 1, step 2, update 1, late 1, then step 3, step 4, update 2,
    // late 2. A wait for the next frame begun in step 1 ends after update 1, in the same frame,
    // because that point is still ahead. A wait for a physics step begun in step 1 ends after that
    // step's trigger callback, while one begun in the callback has to wait for step 2.
    const std::vector<Case> cases{
        {"update", "next frame", Waits<WaitForNextFrame>(), "update 2"},
        {"late", "next frame", Waits<WaitForNextFrame>(), "update 2"},
        {"step", "next frame", Waits<WaitForNextFrame>(), "update 1"},
        {"update", "0 s", Waits<WaitForSeconds>(0.0), "update 2"},
        {"update", "0 s real time", Waits<WaitForSecondsRealtime>(0.0), "update 2"},
        {"update", "end of frame", Waits<WaitForEndOfFrame>(), "late 1"},
        {"step", "physics step", Waits<WaitForFixedUpdate>(), "trigger 1"},
        {"trigger", "physics step", Waits<WaitForFixedUpdate>(), "step 2"},
        {"update", "physics step", Waits<WaitForFixedUpdate>(), "step 3"},
    };
    for (const Case& c : cases) {
        // A new host for each case starts the step and frame numbers afresh, which the expected
        // names rely on.
        HeadlessHost host(0.04);
        Engine& engine = host.GetEngine();
        engine.CreateObject("wall").AddComponent<BoxCollider2D>().SetSize({10, 10});
        auto& mover = engine.CreateObject("mover");
        auto& trigger = mover.AddComponent<BoxCollider2D>();
        trigger.SetSize({10, 10});
        trigger.SetIsTrigger(true);
        // The overlap is reported only if one of the two has a body, since static pairs never
        // meet.
        mover.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
        auto& probe = mover.AddComponent<WaitProbe>(c.startIn, c.wait);
        // The latest resume expected falls in frame 2, so three frames are enough for every case.
        host.RunFrames(3);
        EXPECT_EQ(probe.resumedAfter, c.resumedAfter)
            << "waits for the " << c.waitName << " from " << c.startIn;
    }
}
