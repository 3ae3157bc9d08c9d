#include "platform/host/headless_host.h"
#include "platform/render/motion_interpolation.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

/// Moves its object 10 units after every physics step, as a sliding slime does.
class StepMover : public Component {
public:
    /// Added once to the next step, as a teleport moves a slime.
    float jump = 0;

protected:
    void Start() override { StartRoutine(Slide()); }

private:
    Routine Slide() {
        for (;;) {
            co_await WaitForFixedUpdate{};
            Vector3 p = GetTransform().LocalPosition();
            GetTransform().SetLocalPosition({p.x + 10 + jump, p.y, 0});
            jump = 0;
        }
    }
};

} // namespace

TEST(MotionInterpolationTest, DrawnMotionIsEvenWhenStepsAndFramesDoNotLineUp) {
    HeadlessHost host; // frames of 1/60 s, physics steps of 1/50 s: some frames have no step
    SceneObject& slime = host.GetEngine().CreateObject("Slime");
    auto& mover = slime.AddComponent<StepMover>();
    auto& motion = slime.AddComponent<MotionInterpolation>();
    host.RunFrames(5);
    float lastDrawn = slime.GetTransform().Position().x + motion.DrawOffset().x;
    float lastRaw = slime.GetTransform().Position().x;
    bool rawStalled = false;
    for (int i = 0; i < 60; ++i) {
        host.RunFrame();
        float raw = slime.GetTransform().Position().x;
        float drawn = raw + motion.DrawOffset().x;
        rawStalled = rawStalled || raw == lastRaw;
        // 10 units per 1/50 s is 8.33 units per frame; drawing moves close to that every frame.
        EXPECT_GT(drawn - lastDrawn, 5.0f) << i;
        EXPECT_LT(drawn - lastDrawn, 11.7f) << i;
        EXPECT_LE(drawn, raw);
        lastDrawn = drawn;
        lastRaw = raw;
    }
    EXPECT_TRUE(rawStalled) << "the raw position should stand still in frames without a step";

    // A jump (a teleport) within a step is drawn at once, not swept across the screen.
    mover.jump = 5000;
    ASSERT_TRUE(host.RunUntil([&] { return slime.GetTransform().Position().x > 5000; }, 3));
    EXPECT_GT(slime.GetTransform().Position().x, 5000);
    EXPECT_EQ(motion.DrawOffset().x, 0);
}
