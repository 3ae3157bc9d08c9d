/*
 * Plays skeleton animations on a headless host and checks when they complete, in what order and
 * under which names. The fixture builds figures under one canvas, and a handler on each figure's
 * Complete event appends the finished animation's name to a shared list that the tests compare.
 * Animation time moves when a test runs frames, so the expected moments are worked out from the
 * durations in the skeleton data. Mirroring, slot tinting and the lookup of animation names are
 * checked as well.
 */
#include "platform/animation/skeleton_animation.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "platform/render/canvas.h"
#include "platform/render/image.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

class AnimationTest : public ::testing::Test {
protected:
    // The one name serves both as the object's name and as the skeleton to load. The handler
    // captures the fixture, so the list it fills belongs to the running test and starts empty for
    // the next one.
    SkeletonAnimation& Figure(const std::string& name) {
        SceneObject& o = engine.CreateObject(name, &canvas.GetTransform());
        // The mirroring test subtracts this x of 300 from world positions to get offsets from the
        // figure's own origin.
        o.GetTransform().SetLocalPosition({300, 300, 0});
        auto& figure = o.AddComponent<SkeletonAnimation>(name);
        figure.Complete += [this](const TrackEntry& e) { completed.push_back(e.AnimationName()); };
        return figure;
    }
    HeadlessHost host; // 60 frames a second
    // Members are initialised in declaration order: the engine reference needs the host, and the
    // canvas needs the engine, so these three lines must keep their order.
    Engine& engine = host.GetEngine();
    SceneObject& canvas = engine.CreateObject("Canvas");
    std::vector<std::string> completed;
};

} // namespace

TEST_F(AnimationTest, AnAnimationPlayedOnceCompletesOnceWithItsName) {
    auto& slime = Figure("slime_green");
    const float duration = slime.Data()->FindAnimation("wait")->duration;
    ASSERT_NE(slime.SetAnimation(0, "wait", false), nullptr);
    // Rounds to the nearest frame, because the float product can land just under a whole number:
    // 29.9999 would truncate to 29. With a duration of 0.5 s this gives 30, so 29 frames must
    // leave the list empty and the 30th must complete.
    int frames = static_cast<int>(std::lround(duration * 60));
    host.RunFrames(frames - 1);
    EXPECT_TRUE(completed.empty());
    host.RunFrame();
    EXPECT_EQ(completed, (std::vector<std::string>{"wait"}));
    host.RunFrames(200);
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(AnimationTest, ALoopingAnimationCompletesAfterEveryPass) {
    auto& slime = Figure("slime_red");
    const float duration = slime.Data()->FindAnimation("sleep_loop")->duration;
    slime.SetAnimation(0, "sleep_loop", true);
    // The extra 0.05 s is three frames at 60 a second. It absorbs rounding so that the third pass
    // surely ends, and it must stay shorter than one pass or a fourth completion would be counted.
    host.RunSeconds(duration * 3 + 0.05);
    EXPECT_EQ(completed, (std::vector<std::string>{"sleep_loop", "sleep_loop", "sleep_loop"}));
    EXPECT_EQ(slime.GetCurrent(0)->Completions(), 3);
    slime.ClearTracks();
    // Two more durations would add two completions if clearing had left the entry on its track.
    host.RunSeconds(duration * 2);
    EXPECT_EQ(completed.size(), 3u);
    EXPECT_EQ(slime.GetCurrent(0), nullptr);
}

TEST_F(AnimationTest, CompletionHandlersMayStartTheNextAnimation) {
    auto& bubble = Figure("thought_bubble");
    // The thought bubble's cycle: start, then idle, then end.
    bubble.Complete += [&](const TrackEntry& e) {
        // Figure subscribed the recording handler before this one, so the name is already listed
        // when the track is replaced. The entry is not read again after ClearTracks, which may end
        // its life.
        if (e.AnimationName() == "start") {
            bubble.ClearTracks();
            bubble.SetAnimation(0, "idle", false);
        } else if (e.AnimationName() == "idle") {
            bubble.ClearTracks();
            bubble.SetAnimation(0, "end", false);
        }
    };
    bubble.SetAnimation(0, "start", false);
    // Must be long enough for all three animations in a row. "end" has no branch in the handler,
    // so the chain stops there.
    host.RunSeconds(3);
    EXPECT_EQ(completed, (std::vector<std::string>{"start", "idle", "end"}));
    // After "end" the bubble has shrunk away.
    Slot* slot = bubble.GetSkeleton().FindSlot("bubble");
    EXPECT_NEAR(slot->Object()->GetTransform().LocalScale().x, 0, 1e-3);
}

TEST_F(AnimationTest, QueuedAnimationsFollowAndTimeScaleZeroHoldsEverything) {
    auto& character = Figure("lose_character");
    character.SetAnimation(0, "start", false);
    character.AddAnimation(0, "idle", true);
    engine.GetTime().timeScale = 0;
    // Two seconds' worth of frames at time scale zero must not bring "start" any nearer to its
    // end.
    host.RunFrames(120);
    EXPECT_TRUE(completed.empty());
    engine.GetTime().timeScale = 1;
    // The margin of 0.02 s is just over one frame, enough to pass the end of "start" and let the
    // queued "idle" take the track, but too short for "idle" to complete a pass of its own.
    host.RunSeconds(character.Data()->FindAnimation("start")->duration + 0.02);
    EXPECT_EQ(completed, (std::vector<std::string>{"start"}));
    EXPECT_EQ(character.GetCurrent(0)->AnimationName(), "idle");
    EXPECT_TRUE(character.GetCurrent(0)->Loop());
}

TEST_F(AnimationTest, MirroringFlipsTheFigureAndTintingSparesTheLight) {
    auto& teleport = Figure("teleport");
    auto& slime = Figure("slime_blue");
    host.RunFrame();
    Transform& eyes = slime.GetSkeleton().FindSlot("eyes")->Object()->GetTransform();
    float before = eyes.Position().x - 300;
    slime.GetSkeleton().SetScaleX(-1);
    host.RunFrame();
    // An offset of 12 before the flip must read -12 after it. The flip is read after another frame
    // has run, not straight after SetScaleX.
    EXPECT_NEAR(eyes.Position().x - 300, -before, 1e-3);
    // A zero offset equals its own negation, so the check above would pass even if nothing had
    // been mirrored.
    EXPECT_NE(before, 0);

    const Color purple{0.66f, 0.36f, 1, 1};
    for (Slot& slot : teleport.GetSkeleton().Slots()) {
        if (slot.Name() != "light") {
            slot.SetColor(purple);
        }
    }
    host.RunFrame();
    for (Slot& slot : teleport.GetSkeleton().Slots()) {
        Color shown = slot.Object()->GetComponent<Image>()->GetColor();
        if (slot.Name() == "light") {
            // Red is enough to tell the two cases apart: the tint has a red of 0.66, an untouched
            // slot has 1.
            EXPECT_EQ(shown.r, 1);
        } else {
            EXPECT_EQ(shown, purple) << slot.Name();
        }
    }
}

TEST_F(AnimationTest, EveryFigureHasTheAnimationsTheGameAsksFor) {
    struct Case {
        const char* figure;
        std::vector<const char*> animations;
    };
    for (const Case& c : {Case{"slime_red", {"eat", "sad_loop", "sleep_loop", "wait"}},
                          Case{"slime_destroyer", {"eat", "sad_loop", "sleep_loop", "wait"}},
                          Case{"thought_bubble", {"start", "idle", "end"}}, Case{"teleport", {"idle"}},
                          Case{"lose_character", {"start", "idle"}}}) {
        const SkeletonData* data = SkeletonLibrary::Find(c.figure);
        // Stops the test here, since the loop below dereferences the data.
        ASSERT_NE(data, nullptr) << c.figure;
        for (const char* a : c.animations) {
            EXPECT_NE(data->FindAnimation(a), nullptr) << c.figure << " " << a;
        }
    }
    auto& slime = Figure("slime_yellow");
    LogCapture log;
    // An unknown name yields null and a warning. The capture is opened after the figure is built,
    // so it holds what SetAnimation logs.
    EXPECT_EQ(slime.SetAnimation(0, "dance", false), nullptr);
    EXPECT_TRUE(
        log.Contains(LogType::Warning, "SkeletonAnimation: 'slime_yellow' has no animation 'dance'."));
}
