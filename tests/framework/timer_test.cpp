/*
 * Drives timers with frames of 0.05 s and records what they report. A countdown reports the time
 * left, first the full time and then the rest after each step, and ends with Finished followed by
 * the callback; a count-up reports the time spent. Timers run on pooled components in the scene,
 * so a scene change ends them. Stop or a new Start ends a run with neither Finished nor the
 * callback.
 */
#include "framework/timers/timer.h"
#include "framework/timers/timers_factory.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Korvane::Timers;
using Platform::Delegate;

namespace {

struct TimerTest : ::testing::Test {
    Platform::HeadlessHost host{0.05};
    std::vector<std::string> events;
    Timer timer;

    // Writes both events into one list, so their order can be compared. Times are stored as
    // rounded tenths of a second: lround takes halves away from zero, so 0.75 becomes 8 and 0.25
    // becomes 3.
    void Listen(Timer& t) {
        t.Finished += Delegate<void()>([this] { events.push_back("finished"); });
        t.Elapsed += Delegate<void(float)>([this](float left) {
            events.push_back(std::to_string(static_cast<int>(std::lround(left * 10))));
        });
    }
};

} // namespace

TEST_F(TimerTest, CountdownReportsEachStepThenZeroThenFinishedThenTheCallback) {
    Listen(timer);
    timer.Start(0.75f, 0.25f, [this] { events.push_back("callback"); });
    EXPECT_TRUE(timer.IsRunning());
    host.RunSeconds(1);
    // The first entry is the full 0.75 s; the steps then leave 0.5, 0.25 and 0, and zero is
    // reported before Finished.
    EXPECT_EQ(events, (std::vector<std::string>{"8", "5", "3", "0", "finished", "callback"}));
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.TimeLeft(), 0.0f);
}

TEST_F(TimerTest, AZeroDelayFinishesInsideStartAndATinyStepBecomesTheDefault) {
    Listen(timer);
    // A zero delay gives no Elapsed report, and both entries are there when Start returns, with no
    // frame needed.
    timer.Start(0, [this] { events.push_back("callback"); });
    EXPECT_EQ(events, (std::vector<std::string>{"finished", "callback"}));
    EXPECT_FALSE(timer.IsRunning());

    events.clear();
    timer.Start(0.2f, 0.01f, nullptr);
    host.RunSeconds(0.11);
    EXPECT_EQ(events, (std::vector<std::string>{"2", "1"})) << "steps of 0.1 s, not 0.01 s";
}

TEST_F(TimerTest, StopAndRestartEndTheRunSilently) {
    Listen(timer);
    bool called = false;
    timer.Start(1, [&] { called = true; });
    host.RunSeconds(0.2);
    timer.Start(0.5f, nullptr);
    timer.Stop();
    host.RunSeconds(2);
    EXPECT_FALSE(called);
    EXPECT_EQ(std::count(events.begin(), events.end(), "finished"), 0);
    EXPECT_EQ(timer.TimeLeft(), 0.0f);
}

TEST_F(TimerTest, IncreaseAndDecreaseAdjustTheRemainingTimeAndReportIt) {
    Listen(timer);
    timer.Start(1, nullptr);
    timer.IncreaseSeconds(15);
    EXPECT_FLOAT_EQ(timer.TimeLeft(), 16);
    EXPECT_EQ(events.back(), "160");
    timer.DecreeaseSeconds(100);
    EXPECT_EQ(timer.TimeLeft(), 0.0f);
    EXPECT_EQ(events.back(), "0");
    EXPECT_TRUE(timer.IsRunning()) << "reaching zero this way finishes at the next step";
    host.RunSeconds(0.15);
    EXPECT_EQ(events.back(), "finished");
}

TEST_F(TimerTest, PausingKeepsOnlyWholeSteps) {
    // The time left moves in whole steps of 0.1 s: 0.25 s takes off 0.2, and the half step of 0.05
    // s is lost when the saved value starts a new run.
    timer.Start(10, nullptr);
    host.RunSeconds(0.25); // two whole steps and half of the third
    float saved = timer.TimeLeft();
    EXPECT_NEAR(saved, 9.8f, 1e-4);
    timer.Stop();
    timer.Start(saved, nullptr);
    EXPECT_NEAR(timer.TimeLeft(), 9.8f, 1e-4);
}

TEST_F(TimerTest, PooledComponentsAreReusedInListOrderAndRenumberedAfterASceneChange) {
    Timer second, third;
    timer.Start(0.1f, nullptr);
    second.Start(0.1f, nullptr);
    Platform::SceneObject* pool = host.GetEngine().Find(TimersFactory::PARENT_NAME);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetTransform().ChildCount(), 2);
    // Both 0.1 s timers end here and free their components, so the third takes child 0 and adds
    // none.
    host.RunSeconds(0.5);
    third.Start(1, nullptr);
    EXPECT_EQ(pool->GetTransform().ChildCount(), 2) << "a free component is reused";
    EXPECT_TRUE(pool->GetTransform().GetChild(0)->GameObject().ActiveSelf())
        << "the first free one in list order";

    host.GetEngine().Scenes().RegisterScene("Next", nullptr);
    host.GetEngine().Scenes().LoadScene("Next");
    EXPECT_FALSE(third.IsRunning()) << "the scene took its timer component along";
    // The pool object went with the old scene, so this Start makes a new one and numbering begins
    // at 0 again.
    third.Start(1, nullptr);
    Platform::SceneObject* fresh = host.GetEngine().Find(TimersFactory::PARENT_NAME);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetTransform().GetChild(0)->GameObject().Name(), "Timer_0");
}

TEST_F(TimerTest, CountUpReportsTimeSpentEveryFrame) {
    std::vector<float> spent;
    timer.Elapsed += Delegate<void(float)>([&](float s) { spent.push_back(s); });
    timer.Start();
    host.RunFrames(4);
    ASSERT_GE(spent.size(), 3u);
    // Multiplies the number of reports by 0.05 s, so the check holds whether or not the first
    // frame reports.
    EXPECT_NEAR(spent.back(), 0.05f * static_cast<float>(spent.size()), 1e-4);
    timer.Stop();
    EXPECT_EQ(timer.TimeSpent(), 0.0f);
}
