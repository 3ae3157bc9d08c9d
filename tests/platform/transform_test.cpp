/*
 * Checks the geometry of transforms: conversion between world and local space through a parent,
 * Euler angle round trips, sibling order and anchor-based layout. Objects are created in a
 * headless engine and read back without running a frame, so a setter's effect has to be visible to
 * the very next getter.
 */
#include "platform/core/log.h"
#include "platform/host/headless_host.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {
// The tolerance absorbs the float rounding that rotations bring in.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_TRUE(Approximately(a, b, 1e-3f))
        << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}
} // namespace

TEST(Transform, WorldAndLocalConvertThroughTheParentChain) {
    HeadlessHost host;
    auto& root = host.GetEngine().CreateObject("root");
    root.GetTransform().SetPosition({100, 50, 5});
    root.GetTransform().SetLocalScale({2, 2, 1});
    root.GetTransform().SetLocalEulerAngles({0, 0, 90});
    auto& child = host.GetEngine().CreateObject("child", &root.GetTransform());
    child.GetTransform().SetLocalPosition({10, 0, 0});
    // The local offset (10, 0) is scaled by 2 to (20, 0), turned by 90 degrees to (0, 20), then
    // moved by the root's (100, 50) to (100, 70).
    ExpectNear(child.GetTransform().Position(), {100, 70, 5});
    ExpectNear(root.GetTransform().InverseTransformPoint({100, 70, 5}), {10, 0, 0});

    child.GetTransform().SetPosition({0, 0, 0});
    ExpectNear(child.GetTransform().Position(), {0, 0, 0});
    ExpectNear(child.GetTransform().LossyScale(), {2, 2, 1});

    child.GetTransform().SetParent(nullptr); // world position stays
    ExpectNear(child.GetTransform().LocalPosition(), {0, 0, 0});
    // Without a parent, local scale is world scale, so the 2 inherited from the root has to be
    // written into the child itself.
    ExpectNear(child.GetTransform().LocalScale(), {2, 2, 1});
}

TEST(Transform, EulerAnglesRoundTripAndAHalfTurnAboutYMirrors) {
    // Angles read back in the range 0 to 360: 270 and 300 must not return as -90 and -60.
    for (Vector3 angles : {Vector3{0, 0, 0}, Vector3{10, 20, 30}, Vector3{0, 180, 0}, Vector3{0, 0, 270},
                           Vector3{45, 300, 15}}) {
        ExpectNear(Quaternion::Euler(angles).EulerAngles(), angles);
    }
    ExpectNear(Quaternion::Euler(0, 180, 0) * Vector3{1, 2, 0}, {-1, 2, 0});
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3{1, 0, 0}, {0, 1, 0});
}

TEST(Transform, SiblingIndexGetAndSetClampAtTheEnds) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    auto& parent = engine.CreateObject("p");
    auto& a = engine.CreateObject("a", &parent.GetTransform());
    auto& b = engine.CreateObject("b", &parent.GetTransform());
    auto& c = engine.CreateObject("c", &parent.GetTransform());
    c.GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(parent.GetTransform().GetChild(0), &c.GetTransform());
    // The order was c, a, b. An index past the end means the last place, so it becomes c, b, a and
    // b stands at 1.
    a.GetTransform().SetSiblingIndex(99);
    EXPECT_EQ(a.GetTransform().GetSiblingIndex(), 2);
    EXPECT_EQ(b.GetTransform().GetSiblingIndex(), 1);
    EXPECT_EQ(parent.GetTransform().Find("b"), &b.GetTransform());
    EXPECT_EQ(parent.GetTransform().Find("nope"), nullptr);
}

TEST(Transform, RectLayoutPlacesItemsByAnchorsPivotAndAnchoredPosition) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    auto& field = engine.CreateObject("field");
    // The five pairs are minimum anchor, maximum anchor, pivot, anchored position and size delta.
    field.GetTransform().SetLayout({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {640, 720}});
    auto& item = engine.CreateObject("item", &field.GetTransform());
    item.GetTransform().SetLayout({{0, 0}, {0, 0}, {0.5f, 0.5f}, {80 * 3 + 40, 80 * 2 + 40}, {80, 80}});
    ExpectNear(item.GetTransform().LocalPosition(), {280, 200, 0});

    // Centre anchors in a centred parent: the reference point is the parent's centre.
    auto& panel = engine.CreateObject("panel");
    panel.GetTransform().SetLayout({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    auto& stretched = engine.CreateObject("stretched", &panel.GetTransform());
    // With anchors at opposite corners the size delta is added to the parent's size: 200 - 10 =
    // 190 and 100 - 10 = 90. The parent spans -100 to 100 and -50 to 50 around its pivot, so its
    // lower left corner plus (5, 5) is (-95, -45).
    stretched.GetTransform().SetLayout({{0, 0}, {1, 1}, {0, 0}, {5, 5}, {-10, -10}});
    Rect rect = stretched.GetTransform().GetRect();
    EXPECT_FLOAT_EQ(rect.width, 190);
    EXPECT_FLOAT_EQ(rect.height, 90);
    ExpectNear(stretched.GetTransform().LocalPosition(), {-95, -45, 0});

    panel.GetTransform().SetSizeDelta({400, 100});
    EXPECT_FLOAT_EQ(stretched.GetTransform().GetRect().width, 390) << "children follow the parent's size";
}
