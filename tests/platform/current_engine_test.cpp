/*
 * Checks which engine the static Engine::Current returns while two are alive. The newest one is
 * current, the survivor takes over when either is destroyed, and an older engine becomes current
 * for the length of its own frame.
 */
#include "platform/scene/engine.h"

#include <gtest/gtest.h>
#include <memory>

using Platform::Engine;

TEST(CurrentEngine, IsTheNewestLiveEngineWhicheverIsDestroyedFirst) {
    for (bool newestFirst : {false, true}) {
        SCOPED_TRACE(newestFirst ? "newest destroyed first" : "oldest destroyed first");
        auto oldest = std::make_unique<Engine>();
        auto newest = std::make_unique<Engine>();
        EXPECT_EQ(&Engine::Current(), newest.get());

        (newestFirst ? newest : oldest).reset();
        // If the newest goes, the current engine must fall back to the oldest; if the oldest goes,
        // the newest must stay current.
        Engine* survivor = newestFirst ? oldest.get() : newest.get();
        ASSERT_TRUE(Engine::HasCurrent());
        EXPECT_EQ(&Engine::Current(), survivor);
        // Reached through the current engine, as the static facades do: freed memory would show here.
        Engine::Current().CreateObject("still here");
        EXPECT_EQ(Engine::Current().ObjectCount(), 1u);

        // One of the two pointers is already empty, and resetting it again does nothing.
        oldest.reset();
        newest.reset();
        EXPECT_FALSE(Engine::HasCurrent());
    }
}

TEST(CurrentEngine, AnOlderEngineIsCurrentWhileItRunsAFrame) {
    Engine oldest;
    Engine newest;
    auto& probe = oldest.CreateObject("probe");
    struct Witness : Platform::Component {
        // Stays null if Update does not run, so a skipped frame fails the check too.
        Engine* seen = nullptr;
        void Update() override { seen = &Engine::Current(); }
    };
    auto& witness = probe.AddComponent<Witness>();
    oldest.RunFrame(0.02);
    EXPECT_EQ(witness.seen, &oldest);
    EXPECT_EQ(&Engine::Current(), &newest);
}
