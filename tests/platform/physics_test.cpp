/*
 * Checks 2D collision behaviour by running a headless engine and looking at what scene objects and
 * ray queries report. Tests place colliders at positions whose edges are easy to work out, run
 * frames so that physics takes the changes in, and then read the strings a listener component
 * gathered, the result of a ray, or a transform. The fixture owns the engine, so the frames must
 * be run through its host before results are read.
 */
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "platform/physics/collider2d.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Platform;

namespace {

// Collects callbacks as text in the order they arrive, so one comparison checks the kind of event,
// the other object and the sequence.
class TriggerLog : public Component {
public:
    std::vector<std::string> entries;

protected:
    void OnTriggerEnter2D(Collider2D& other) override {
        entries.push_back("enter " + other.GameObject().Name());
    }
    void OnTriggerExit2D(Collider2D& other) override {
        entries.push_back("exit " + other.GameObject().Name());
    }
};

struct PhysicsTest : ::testing::Test {
    // The frame length matters to tests that turn frames into seconds: 50 frames of 0.02 s make
    // one second.
    HeadlessHost host{0.02};
    Engine& engine = host.GetEngine();

    // The size is the full width and height around the position, so a box at x = 100 that is 20
    // wide spans 90 to 110. No Rigidbody2D is added, which leaves the box static until a test adds
    // one.
    SceneObject& Box(const std::string& name, Vector2 at, Vector2 size, int layer = 0, bool trigger = false) {
        auto& object = engine.CreateObject(name);
        object.SetLayer(layer);
        object.GetTransform().SetPosition({at.x, at.y, 0});
        auto& collider = object.AddComponent<BoxCollider2D>();
        collider.SetSize(size);
        collider.SetIsTrigger(trigger);
        return object;
    }
};

} // namespace

TEST_F(PhysicsTest, AKinematicBodyMovedByItsTransformEntersAndLeavesAStaticTrigger) {
    auto& star = Box("star", {200, 0}, {40, 40}, 0, true);
    auto& starLog = star.AddComponent<TriggerLog>();
    auto& slime = Box("slime", {0, 0}, {60, 60});
    slime.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    auto& slimeLog = slime.AddComponent<TriggerLog>();

    // The slime spans -30 to 30 and the star 180 to 220, so nothing may be reported yet.
    host.RunFrame();
    EXPECT_TRUE(starLog.entries.empty());
    slime.GetTransform().SetPosition(
        {170, 0, 0}); // edges overlap by 20 units... 170-30 < 220 and 200-20 < 200
    host.RunFrame();
    EXPECT_EQ(starLog.entries, (std::vector<std::string>{"enter slime"}));
    EXPECT_EQ(slimeLog.entries, (std::vector<std::string>{"enter star"}));
    // The slime's left edge is now at 370, past the star's right edge at 220, which ends the
    // overlap.
    slime.GetTransform().SetPosition({400, 0, 0});
    host.RunFrame();
    EXPECT_EQ(starLog.entries, (std::vector<std::string>{"enter slime", "exit slime"}));
}

TEST_F(PhysicsTest, SolidPairsWithoutATriggerReportNothingAndStaticPairsNeverMeet) {
    auto& wall = Box("wall", {0, 0}, {80, 80});
    auto& wallLog = wall.AddComponent<TriggerLog>();
    // This trigger spans -30 to 50 and overlaps the wall, but neither has a body, so the pair
    // reports nothing to the wall.
    Box("otherWall", {10, 0}, {80, 80}, 0, true);
    // The mover has a body and overlaps the wall as well, but both are solid. It also meets the
    // trigger of otherWall, which does not show in the wall's log.
    auto& mover = Box("mover", {20, 0}, {80, 80});
    mover.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    host.RunFrames(3);
    EXPECT_TRUE(wallLog.entries.empty());
}

TEST_F(PhysicsTest, DeactivatingAnOverlappingColliderReportsTheExit) {
    auto& exitArea = Box("exit", {0, 0}, {80, 80}, 0, true);
    auto& log = exitArea.AddComponent<TriggerLog>();
    auto& slime = Box("slime", {10, 0}, {60, 60});
    slime.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    host.RunFrame();
    // Nothing moves here: switching the object off must be enough to end the overlap.
    slime.SetActive(false);
    host.RunFrame();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"enter slime", "exit slime"}));
    slime.SetActive(true);
    host.RunFrame();
    EXPECT_EQ(log.entries.back(), "enter slime") << "reactivating reports the overlap afresh";
}

TEST_F(PhysicsTest, ARayReturnsTheFirstColliderWithinItsLengthOnTheMaskedLayers) {
    // The caster encloses the ray's origin and shares layer 8 with the far box, so the mask alone
    // could not keep it out; the last Raycast argument does.
    auto& caster = Box("caster", {0, 0}, {60, 60}, 8);
    Box("near", {100, 0}, {20, 20}, 3);
    Box("far", {200, 0}, {20, 20}, 8);
    host.RunFrame();

    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 500, ALL_LAYERS, &caster);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->GameObject().Name(), "near");
    // The near box is 20 wide around x = 100, so its left edge is 90 units from the origin.
    EXPECT_NEAR(hit.distance, 90, 0.01);

    // The mask has one bit per layer. Bit 8 lets the far box through and skips the near one on
    // layer 3.
    hit = Physics2D::Raycast({0, 0}, {1, 0}, 500, 1u << 8, &caster);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->GameObject().Name(), "far");
    EXPECT_NEAR(hit.point.x, 190, 0.01);

    // One unit short of the near edge at 90.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 89, ALL_LAYERS, &caster)) << "too short";
    // The caster is not excluded this time. It spans -30 to 30, so the ray starts and ends inside
    // it.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}, 25)) << "the collider around the origin is never hit";
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 25)) << "no direction, no hit";
}

TEST_F(PhysicsTest, TriggersCountForRaysUnlessQueriesSkipThem) {
    Box("trigger", {50, 0}, {20, 20}, 0, true);
    Box("wall", {100, 0}, {20, 20});
    host.RunFrame();
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 200).collider->GameObject().Name(), "trigger");
    Physics2D::SetQueriesHitTriggers(false);
    // The same ray now passes the trigger's edge at 40 and stops at the wall's edge at 90.
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 200).collider->GameObject().Name(), "wall");
}

TEST_F(PhysicsTest, DynamicBodiesAreSimulatedAndWrittenBackToTheirTransform) {
    auto& ball = engine.CreateObject("ball");
    ball.AddComponent<CircleCollider2D>().SetRadius(10);
    auto& body = ball.AddComponent<Rigidbody2D>();
    // 50 units per second for one second gives x = 50. Only x is checked, so the result does not
    // depend on vertical motion.
    body.SetVelocity({50, 0});
    host.RunFrames(50); // one second
    EXPECT_NEAR(ball.GetTransform().Position().x, 50, 0.5);
}

TEST_F(PhysicsTest, ColliderMovesWithItsParent) {
    auto& parent = engine.CreateObject("parent");
    auto& child = Box("child", {0, 0}, {20, 20});
    child.GetTransform().SetParent(&parent.GetTransform());
    host.RunFrame();
    // Only the parent moves. The child's collider must follow to x = 300, which puts its left edge
    // at 290, within reach of a ray from 200 to 400.
    parent.GetTransform().SetPosition({300, 0, 0});
    host.RunFrame();
    RaycastHit2D hit = Physics2D::Raycast({200, 0}, {1, 0}, 200);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.x, 290, 0.01);
}
