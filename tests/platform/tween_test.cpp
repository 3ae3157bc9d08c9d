/*
 * Steps tweens frame by frame in a headless host and compares positions, scales, angles, image
 * alpha and completion counts at chosen frames. Starting a tween returns a handle whose setters
 * chain, and the tween then moves its target as frames run. The expected numbers rest on the
 * host's fixed 60 frames a second, so 30 frames are half a second; changing that rate would break
 * nearly every check here.
 */
#include "platform/host/headless_host.h"
#include "platform/render/canvas.h"
#include "platform/render/image.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_animation.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

class TweenTest : public ::testing::Test {
protected:
    HeadlessHost host; // 60 frames a second
    // Each member is initialised from an earlier one, so the order host, engine, object, t has to
    // stay.
    Engine& engine = host.GetEngine();
    SceneObject& object = engine.CreateObject("Thing");
    Transform& t = object.GetTransform();
};

} // namespace

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The range relies on InOutBounce being the last enumerator; a curve added after it would not
    // be covered.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0), 0, 1e-5) << e;
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1), 1, 1e-5) << e;
    }
    struct Case {
        Ease ease;
        float t;
        float value;
    };
    // Unset gives the same 0.75 as OutQuad, which makes OutQuad the default curve. The InExpo
    // value is 2 to the power of 10 × (0.5 - 1), or 1/32.
    for (const Case& c : {Case{Ease::Linear, 0.3f, 0.3f}, Case{Ease::InQuad, 0.5f, 0.25f},
                          Case{Ease::OutQuad, 0.5f, 0.75f}, Case{Ease::Unset, 0.5f, 0.75f},
                          Case{Ease::InOutQuad, 0.5f, 0.5f}, Case{Ease::InCubic, 0.5f, 0.125f},
                          Case{Ease::OutCubic, 0.5f, 0.875f}, Case{Ease::InOutSine, 0.5f, 0.5f},
                          Case{Ease::OutBounce, 0.5f, 0.765625f}, Case{Ease::InExpo, 0.5f, 0.03125f}}) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.value, 1e-4) << static_cast<int>(c.ease);
    }
    // The Back curves overshoot on purpose, so callers can't assume a result between 0 and 1.
    EXPECT_GT(Evaluate(Ease::OutBack, 0.6f), 1.0f);
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_NEAR(Evaluate(Ease::Linear, 2), 1, 1e-6); // progress is clamped
}

TEST_F(TweenTest, MoveReachesItsEndOnTimeAndCompletesOnce) {
    int completions = 0;
    Tweens::Move(t, {120, 0, 0}, 1)->SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    host.RunFrames(30);
    EXPECT_NEAR(t.Position().x, 60, 1e-3);
    // After 59 of 60 frames the tween is at about 118, so completing a frame early would show
    // here.
    host.RunFrames(29);
    EXPECT_EQ(completions, 0);
    EXPECT_LT(t.Position().x, 120);
    host.RunFrame();
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(t.Position().x, 120);
    // More frames must neither repeat the callback nor keep the finished tween in the active
    // count.
    host.RunFrames(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayHoldsTheStartUntilItHasPassed) {
    Tweens::LocalMoveY(t, 100, 0.5f)->SetDelay(0.5f).SetEase(Ease::Linear);
    host.RunFrames(15);
    t.SetLocalPosition({0, 40, 0}); // moved during the delay: the tween starts from here
    host.RunFrames(15);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 40);
    // These 15 frames are half of the tween's own 0.5 seconds: 40 + (100 - 40) / 2 = 70. A start
    // value taken at creation, when y was 0, would give 50.
    host.RunFrames(15);
    EXPECT_NEAR(t.LocalPosition().y, 70, 1e-3);
    host.RunFrames(15);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 100);
}

TEST_F(TweenTest, GameTimeTweensFollowTheTimeScaleAndRealTimeOnesDoNot) {
    SceneObject& other = engine.CreateObject("Other");
    Tweens::Scale(t, 2, 1)->SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on real time, so the time scale does not slow it.
    Tweens::Scale(other.GetTransform(), 2, 1)->SetEase(Ease::Linear).SetUpdate(true);
    engine.GetTime().timeScale = 0.5;
    // One real second at half speed is 0.5 seconds of game time, so the first scale gets from 1 to
    // 1.5 while the other reaches 2.
    host.RunFrames(60);
    EXPECT_NEAR(t.LocalScale().x, 1.5f, 1e-3);
    EXPECT_FLOAT_EQ(other.GetTransform().LocalScale().x, 2);
    engine.GetTime().timeScale = 0;
    host.RunFrames(60);
    EXPECT_NEAR(t.LocalScale().x, 1.5f, 1e-3);
}

TEST_F(TweenTest, FullAngleRotationSpinsThroughEveryDegree) {
    // A turn of -360 ends in the orientation it began with, so taking the shortest way would not
    // move at all; FullAngle goes through the whole turn.
    Tweens::LocalRotate(t, {0, 0, -360}, 1.5f, RotateMode::FullAngle)->SetEase(Ease::Linear);
    host.RunFrames(45);
    EXPECT_NEAR(t.LocalEulerAngles().z, 180, 1e-2);
    host.RunFrames(15); // two thirds: -240 degrees, read back in 0..360
    EXPECT_NEAR(t.LocalEulerAngles().z, 120, 1e-2);
    host.RunFrames(30);
    float z = t.LocalEulerAngles().z;
    // The end may read as just above 0 or just below 360, and both are the same orientation.
    EXPECT_TRUE(z < 1e-2 || z > 360 - 1e-2) << z;

    SceneObject& other = engine.CreateObject("Other");
    // The fast mode takes the short way: from 0 to 270 is a quarter turn backwards.
    Tweens::LocalRotate(other.GetTransform(), {0, 0, 270}, 1, RotateMode::Fast)->SetEase(Ease::Linear);
    host.RunFrames(30);
    // Halfway through the backward quarter turn is -45, read as 315. The long way round would read
    // 135.
    EXPECT_NEAR(other.GetTransform().LocalEulerAngles().z, 315, 1e-2);
}

TEST_F(TweenTest, PunchAndShakeMoveAwayAndEndWhereTheyBegan) {
    t.SetLocalPosition({10, 20, 0});
    SceneObject& other = engine.CreateObject("Other");
    bool punched = false;
    Tweens::PunchRotation(t, {0, 0, 40}, 1.5f, 10, 10)->OnComplete([&] { punched = true; });
    Tweens::ShakePosition(other.GetTransform(), 1, {30, 30, 0});
    float largestTurn = 0;
    float largestShake = 0;
    std::vector<Vector3> path;
    // 90 frames cover the 1.5 second punch; the one second shake has been over for 30 frames by
    // then.
    for (int i = 0; i < 90; ++i) {
        host.RunFrame();
        float z = t.LocalEulerAngles().z;
        // Folds the angle into a turn away from zero, so 350 counts as 10.
        largestTurn = std::max(largestTurn, z > 180 ? 360 - z : z);
        largestShake = std::max(largestShake, other.GetTransform().LocalPosition().Magnitude());
        path.push_back(other.GetTransform().LocalPosition());
    }
    EXPECT_TRUE(punched);
    EXPECT_GT(largestTurn, 10);
    EXPECT_LE(largestTurn, 40.5f);
    EXPECT_GT(largestShake, 5);
    // A shake of 30 on both axes reaches at most 30 × √2, about 42.4.
    EXPECT_LE(largestShake, 43);
    EXPECT_TRUE(Approximately(t.LocalPosition(), {10, 20, 0}));
    float z = t.LocalEulerAngles().z;
    EXPECT_TRUE(z < 1e-3 || z > 360 - 1e-3);
    EXPECT_TRUE(Approximately(other.GetTransform().LocalPosition(), {0, 0, 0}));

    // The same shake on another run takes the same path.
    HeadlessHost again;
    SceneObject& copy = again.GetEngine().CreateObject("Copy");
    Tweens::ShakePosition(copy.GetTransform(), 1, {30, 30, 0});
    for (int i = 0; i < 30; ++i) {
        again.RunFrame();
    }
    // Index 29 is the position after the thirtieth frame. The first host started a punch before
    // its shake and this one did not, so the path must not depend on earlier tweens.
    EXPECT_TRUE(Approximately(copy.GetTransform().LocalPosition(), path[29]));
}

TEST_F(TweenTest, TweensOfADestroyedObjectEndQuietly) {
    bool called = false;
    Tweens::Move(t, {100, 0, 0}, 1)->OnComplete([&] { called = true; });
    SceneObject& survivor = engine.CreateObject("Survivor");
    Tweens::Move(survivor.GetTransform(), {100, 0, 0}, 1);
    host.RunFrames(10);
    Destroy(object);
    // The survivor needs 50 more frames, so the final count of 0 covers both its normal end and
    // the destroyed object's tween.
    host.RunFrames(60);
    EXPECT_FALSE(called);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_FLOAT_EQ(survivor.GetTransform().Position().x, 100);
}

TEST_F(TweenTest, CompletionCallbacksMayStartAndKillTweens) {
    std::vector<std::string> order;
    // The second tween starts from inside the callback of the first, while tweens are being
    // advanced, so the update has to cope with additions at that moment. Each takes 6 frames, well
    // within the 30 run below.
    Tweens::LocalMoveY(t, 10, 0.1f)->OnComplete([&] {
        order.push_back("first");
        Tweens::LocalMoveY(t, 20, 0.1f)->OnComplete([&] { order.push_back("second"); });
    });
    auto killed = Tweens::Scale(t, 3, 0.05f);
    killed->OnComplete([&] { order.push_back("killed"); });
    // A plain Kill neither calls OnComplete nor jumps to the end, which is why the scale is still
    // 1 below.
    killed->Kill();
    host.RunFrames(30);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 20);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1);
    Tweens::Scale(t, 2, 1);
    // Passing true finishes the tween first, so the scale lands on 2 without a frame. The result
    // is the number of tweens killed.
    EXPECT_EQ(Tweens::Kill(object, true), 1);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 2);
}

TEST_F(TweenTest, YoyoLoopsComeBackAndCompleteOnce) {
    int completions = 0;
    // Each loop lasts 0.5 seconds, one out and one back, and OnComplete waits for both.
    Tweens::LocalMove(t, {50, 0, 0}, 0.5f)->SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
    });
    host.RunFrames(30);
    EXPECT_NEAR(t.LocalPosition().x, 50, 1e-3);
    host.RunFrames(15);
    EXPECT_NEAR(t.LocalPosition().x, 25, 1e-3);
    host.RunFrames(15);
    EXPECT_NEAR(t.LocalPosition().x, 0, 1e-3);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TweenAnimationPlaysForwardBackwardAndRestarts) {
    object.AddComponent<Canvas>();
    Image& image = object.AddComponent<Image>();
    auto& fade = object.AddComponent<TweenAnimation>();
    fade.kind = TweenAnimation::Kind::Fade;
    fade.endFloat = 0;
    fade.duration = 0.5f;
    fade.ease = Ease::Linear;
    // Had it played by itself, the ten frames below would have taken alpha a third of the way
    // down.
    fade.autoPlay = false;
    int completions = 0;
    fade.onComplete += [&] { ++completions; };
    host.RunFrames(10);
    EXPECT_FLOAT_EQ(image.GetColor().a, 1);

    fade.DOPlayForward();
    host.RunFrames(30);
    EXPECT_FLOAT_EQ(image.GetColor().a, 0);
    EXPECT_EQ(completions, 1);

    // Runs from the end value back to the start. Arriving there does not raise onComplete, so the
    // count stays at 1.
    fade.DOPlayBackwards();
    host.RunFrames(15);
    EXPECT_NEAR(image.GetColor().a, 0.5f, 1e-3);
    host.RunFrames(15);
    EXPECT_FLOAT_EQ(image.GetColor().a, 1);
    EXPECT_EQ(completions, 1);

    // Begins again from alpha 1 although the animation has already completed once, and reaching
    // the end counts as a new completion.
    fade.DORestart();
    host.RunFrames(30);
    EXPECT_EQ(completions, 2);
    EXPECT_FLOAT_EQ(image.GetColor().a, 0);
    Destroy(object);
    host.RunFrame();
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}
