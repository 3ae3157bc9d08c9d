/*
 * Moves single slimes on a field and checks the motion itself: speed per frame, what stops a
 * slide, the figure's look, pausing, reversing and the ways a move ends. The tests spawn a slime,
 * let the host run briefly, call Move and then step on, so positions can be worked out from the
 * frame count. Where the order of notifications matters, an EventLog subscribed before the move
 * collects them as text.
 */
#include "gameplay/elements/obstacle.h"
#include "gameplay/slimes/slime_destroyer.h"
#include "level_fixture.h"
#include "platform/physics/collider2d.h"

#include <cmath>
#include <string>
#include <vector>

using namespace Oozeway::Testing;
using Oozeway::Helpers::IntVector2;
using Oozeway::Logic::GameField::IPlaceable;
using Oozeway::Logic::Slimes::Slime;
using Oozeway::Logic::Slimes::SlimeColor;
using Oozeway::Logic::Slimes::SlimeDestroyer;
using Oozeway::View::Gui::LoseReason;
using Platform::Delegate;
using Platform::Vector2;
using Platform::Vector3;

namespace {

/// Records a slime's events in order.
struct EventLog {
    std::vector<std::string> entries;
    // The handlers hold this log's address, so the log must not be copied or moved once it is
    // watching. A destroyer can be watched too, since it is passed as a Slime.
    void Watch(Slime& slime) {
        slime.MoveStart() += Delegate<void(Vector3)>([this](Vector3) { entries.push_back("start"); });
        slime.MoveFinished() += Delegate<void(Vector3, Vector2, IPlaceable&)>(
            [this](Vector3, Vector2, IPlaceable&) { entries.push_back("finished"); });
        slime.Died() += Delegate<void(LoseReason)>([this](LoseReason reason) {
            entries.push_back("died " + std::string(Platform::EnumToString(reason)));
        });
        slime.Released() += Delegate<void(Oozeway::Logic::Slimes::ISlime&)>(
            [this](Oozeway::Logic::Slimes::ISlime&) { entries.push_back("released"); });
        slime.Removed() += Delegate<void()>([this] { entries.push_back("removed"); });
    }
};

using SlimeTest = FieldSceneTest;

} // namespace

TEST_F(SlimeTest, AcceleratesOverHalfASecondThenSlidesAt1500UnitsPerSecond) {
    auto& slime = SpawnAs<Slime>("FieldElements/Slime/Red", 0, 4);
    host.RunFrame();
    std::vector<float> steps;
    float last = slime.GetTransform().Position().x;
    slime.Move({1, 0});
    for (int i = 0; i < 27; ++i) {
        host.RunFrame();
        float x = slime.GetTransform().Position().x;
        steps.push_back(x - last);
        last = x;
    }
    // Speed follows sqrt(2t) of full speed, so step n covers 30 * 0.2 * sqrt(n) = 6 * sqrt(n)
    // units: 6 for the first, 12 for the fourth and the full 30 from the 25th.
    EXPECT_NEAR(steps[0], 6.0f, 1e-3f) << "factor sqrt(2 * 0.02) = 0.2 at a 0.02 s step";
    float firstHalfSecond = 0;
    for (int i = 0; i < 25; ++i) {
        firstHalfSecond += steps[static_cast<std::size_t>(i)];
    }
    // The continuous curve gives 1500 / 3 = 500 units over the half second; summing 25 whole steps
    // gives about 514, which the tolerance of 30 allows for.
    EXPECT_NEAR(firstHalfSecond, 500.0f, 30.0f);
    // Index 24 is step 25, where 0.5 s is reached and the factor becomes 1; the two steps after it
    // must not grow any further.
    for (int i = 24; i < 27; ++i) {
        EXPECT_NEAR(steps[static_cast<std::size_t>(i)], 30.0f, 0.01f) << "step " << i + 1;
    }
    for (int i = 1; i < 24; ++i) {
        EXPECT_GT(steps[static_cast<std::size_t>(i)], steps[static_cast<std::size_t>(i - 1)]);
    }
}

TEST_F(SlimeTest, TheProbeStopsOnlyForTheObstacleLayer) {
    for (int layer : {8, 0}) {
        SCOPED_TRACE(layer);
        // Each layer gets a host of its own with the templates registered anew, so nothing of the
        // first run is in the way of the second.
        Platform::HeadlessHost local{0.02};
        Oozeway::Logic::GameField::FieldTemplates::Register(local.GetEngine().GetResources());
        Platform::SceneObject* copy = Platform::Resources::Instantiate("FieldElements/Slime/Red");
        copy->GetTransform().SetPosition({200, 200, 0});
        auto& slime = *copy->GetComponent<Slime>();
        // A thin collider 2 units ahead, already touching the slime's trigger before the move, so only
        // the probe can react to it.
        auto& post = local.GetEngine().CreateObject("post");
        post.SetLayer(layer);
        // With a width of 2 around x = 203 the post spans 202 to 204.
        post.GetTransform().SetPosition({203, 200, 0});
        post.AddComponent<Platform::BoxCollider2D>().SetSize({2, 10});
        local.RunFrames(2);
        slime.Move({1, 0});
        local.RunFrames(3);
        if (layer == 8) {
            EXPECT_FLOAT_EQ(slime.GetTransform().Position().x, 200.0f);
        } else {
            // Three unhindered steps add 6 + 8.5 + 10.4, about 25 units, so 220 is passed only if
            // the post is ignored.
            EXPECT_GT(slime.GetTransform().Position().x, 220.0f);
        }
    }
}

TEST_F(SlimeTest, TheFigureMirrorsForRightAndStretchesAlongTheMove) {
    auto& slime = SpawnAs<Slime>("FieldElements/Slime/Red", 3, 4);
    auto* figure = slime.figure.Get();
    auto& skeleton = figure->GetComponent<Platform::SkeletonAnimation>()->GetSkeleton();
    host.RunFrame();
    struct Case {
        Vector2 direction;
        float scaleX;
        Vector3 stretched;
    };
    // The order of the cases matters: a vertical move keeps the mirroring of the move before it,
    // so up keeps -1 from right and down keeps 1 from left. Waiting for each slide to end also
    // lets the next one start from rest.
    for (const Case& c : {Case{{1, 0}, -1, {1.1f, 0.8f, 1}}, Case{{0, 1}, -1, {0.8f, 1.1f, 0}},
                          Case{{-1, 0}, 1, {1.1f, 0.8f, 1}}, Case{{0, -1}, 1, {0.8f, 1.1f, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.direction.x << "," << c.direction.y);
        slime.Move(c.direction);
        host.RunFrames(2);
        EXPECT_EQ(skeleton.ScaleX(), c.scaleX);
        EXPECT_TRUE(Platform::Approximately(figure->GetTransform().LocalScale(), c.stretched));
        host.RunUntil([&] { return !slime.IsMoving(); }, 200);
        EXPECT_TRUE(Platform::Approximately(figure->GetTransform().LocalScale(), slime.originalScale));
    }
}

TEST_F(SlimeTest, APausedMoveStandsStillAndGoesOnWithTheSameAcceleration) {
    auto& slime = SpawnAs<Slime>("FieldElements/Slime/Red", 0, 4);
    host.RunFrame();
    slime.Move({1, 0});
    host.RunFrames(5);
    float timer = slime.MoveTimer();
    float x = slime.GetTransform().Position().x;
    slime.SetIsPausedOnMove(true);
    host.RunFrames(10);
    EXPECT_FLOAT_EQ(slime.GetTransform().Position().x, x);
    EXPECT_FLOAT_EQ(slime.MoveTimer(), timer);
    EXPECT_TRUE(slime.IsMoving());
    slime.SetIsPausedOnMove(false);
    host.RunFrame();
    // Five steps came before the pause, so this one is 6 * sqrt(6) = 14.7. A timer that ran on
    // through the ten paused frames would give 6 * sqrt(16) = 24, a restarted one 6.
    EXPECT_NEAR(slime.GetTransform().Position().x - x, 6.0f * std::sqrt(6.0f), 1e-3f) << "the sixth step";
}

TEST_F(SlimeTest, EveryReversalTurnsTheSlimeRound) {
    // However soon one follows another: the level controller sends a slime back at most once a swipe.
    auto& slime = SpawnAs<Slime>("FieldElements/Slime/Red", 3, 4);
    host.RunFrame();
    slime.Move({1, 0});
    host.RunFrames(2);
    slime.ReversMove();
    EXPECT_EQ(slime.Direction(), Vector2(-1, 0));
    host.RunFrames(2);
    slime.ReversMove();
    EXPECT_EQ(slime.Direction(), Vector2(1, 0));
    EXPECT_TRUE(slime.IsMoving());
}

TEST_F(SlimeTest, DyingAndEatingEndTheMoveWithoutMoveFinished) {
    auto& slime = SpawnAs<Slime>("FieldElements/Slime/Red", 0, 4);
    EventLog events;
    events.Watch(slime);
    bool movingWhenDied = false;
    // IsMoving is sampled inside the handler, because afterwards it is false in either case and
    // could not show the order.
    slime.Died() += Delegate<void(LoseReason)>([&](LoseReason) { movingWhenDied = slime.IsMoving(); });
    host.RunFrame();
    slime.Move({1, 0});
    host.RunFrames(3);
    slime.Die();
    // Thirty more frames give a late "finished" the chance to turn up in the log.
    host.RunFrames(30);
    EXPECT_EQ(events.entries, (std::vector<std::string>{"start", "removed", "died DieOnSpikes"}));
    EXPECT_TRUE(movingWhenDied) << "Died comes before the move stops";
    EXPECT_FALSE(slime.IsMoving());
    EXPECT_TRUE(slime.GameObject().ActiveSelf());

    events.entries.clear();
    // The slime can be moved again after its death, as Die leaves it active; only the log has to
    // be emptied.
    slime.Move({0, 1});
    host.RunFrames(3);
    slime.Exit();
    host.RunFrames(30);
    EXPECT_EQ(events.entries, (std::vector<std::string>{"start", "removed", "released"}));
    EXPECT_FALSE(slime.IsMoving());
}

TEST_F(SlimeTest, ADestroyerRemovesTheWallItTouchesAndVanishesAtTheEndOfThatMove) {
    auto& destroyer = SpawnAs<SlimeDestroyer>("FieldElements/SlimeDestroyer", 0, 4);
    auto& wall = Spawn("FieldElements/Obstacle", 4, 4);
    int wallDestroyed = 0;
    wall.GetComponent<Oozeway::Logic::GameField::Obstacle>()->Destroyed() +=
        Delegate<void(IPlaceable&, Vector3)>([&](IPlaceable&, Vector3) { ++wallDestroyed; });
    EventLog events;
    events.Watch(destroyer);
    host.RunFrame();
    destroyer.Move({1, 0});
    host.RunUntil([&] { return !destroyer.IsMoving(); }, 200);
    EXPECT_FALSE(wall.ActiveSelf());
    EXPECT_EQ(wallDestroyed, 1);
    EXPECT_FALSE(destroyer.GameObject().ActiveSelf());
    EXPECT_TRUE(destroyer.IsDead());
    // "removed" is no sign of destruction: the destroyer that survives in the next test logs it as
    // well. Only "released" tells the two apart, and IsDead is true here without any Died event.
    EXPECT_EQ(events.entries, (std::vector<std::string>{"start", "removed", "finished", "released"}));
}

TEST_F(SlimeTest, ADestroyerThatMeetsASlimeOnlyStops) {
    auto& destroyer = SpawnAs<SlimeDestroyer>("FieldElements/SlimeDestroyer", 0, 4);
    auto& other = Spawn("FieldElements/Slime/Green", 5, 4);
    EventLog events;
    events.Watch(destroyer);
    host.RunFrame();
    destroyer.Move({1, 0});
    host.RunUntil([&] { return !destroyer.IsMoving(); }, 200);
    EXPECT_TRUE(other.ActiveSelf());
    EXPECT_TRUE(destroyer.GameObject().ActiveSelf());
    EXPECT_FALSE(destroyer.IsDead());
    EXPECT_EQ(CellUnder(destroyer.GameObject()), IntVector2(4, 4));
    EXPECT_EQ(events.entries, (std::vector<std::string>{"start", "removed", "finished"}));
}
