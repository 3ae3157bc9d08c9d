/*
 * Checks which trigger reports an area gives while the collider overlapping it is rescaled or
 * moved. A component on the area logs enters and exits by the other object's name. Transforms are
 * changed between frames, and the reports are read after the host has run the next frame.
 */
#include "platform/host/headless_host.h"
#include "platform/physics/collider2d.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Platform;

namespace {

// Sits on the trigger area, so the entries name the object that came or went, not the area itself.
class OverlapLog : public Component {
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

} // namespace

// Rescaling rebuilds the collider's shape; an overlap that goes on through the rebuild is one overlap,
// not an exit and a new enter every step (a shrinking slime inside a teleport must not re-enter it).
TEST(PhysicsRescale, AnOverlapThatLastsThroughARescaleIsNotReportedAgain) {
    HeadlessHost host{0.02};
    Engine& engine = host.GetEngine();
    auto& area = engine.CreateObject("area");
    area.AddComponent<BoxCollider2D>().SetSize({80, 80});
    area.GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    auto& log = area.AddComponent<OverlapLog>();
    auto& mover = engine.CreateObject("mover");
    // With a radius of 30 the circle spans -20 to 40, within the area's -40 to 40.
    mover.GetTransform().SetPosition({10, 0, 0});
    mover.AddComponent<CircleCollider2D>().SetRadius(30);
    // A kinematic body is not moved by gravity or contacts, so the overlap depends on the scale
    // and position set here.
    mover.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    host.RunFrame();
    ASSERT_EQ(log.entries, (std::vector<std::string>{"enter mover"}));

    // The radius shrinks from 30 to 24, 15, 6 and then 0. The centre stays at 10, inside the area,
    // so even the scale of zero must not report an exit.
    for (float scale : {0.8f, 0.5f, 0.2f, 0.0f}) {
        mover.GetTransform().SetLocalScale({scale, scale, scale});
        host.RunFrame();
    }
    EXPECT_EQ(log.entries, (std::vector<std::string>{"enter mover"}));

    mover.GetTransform().SetLocalScale({1, 1, 1});
    // At full size the circle now spans 270 to 330, well clear of the area's edge at 40.
    mover.GetTransform().SetPosition({300, 0, 0});
    host.RunFrame();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"enter mover", "exit mover"}));
}

TEST(PhysicsRescale, ARescaleThatEndsTheOverlapReportsTheExit) {
    HeadlessHost host{0.02};
    Engine& engine = host.GetEngine();
    auto& area = engine.CreateObject("area");
    area.AddComponent<BoxCollider2D>().SetSize({40, 40});
    area.GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    auto& log = area.AddComponent<OverlapLog>();
    auto& mover = engine.CreateObject("mover");
    // The area reaches to 20, and the circle of radius 40 starts at 50 - 40 = 10, so they overlap
    // at first.
    mover.GetTransform().SetPosition({50, 0, 0});
    mover.AddComponent<CircleCollider2D>().SetRadius(40);
    mover.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    host.RunFrame();
    // Halves the radius to 20, so the circle starts at 30 and leaves a gap of 10. The centre does
    // not move, so the exit comes from the new size alone.
    mover.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    host.RunFrame();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"enter mover", "exit mover"}));
}
