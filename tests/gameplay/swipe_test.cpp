/*
 * Feeds touch and mouse input to a headless host and checks which swipes the detector reports. A
 * swipe is a press and a release at least 5 pixels apart; the report carries the press position
 * and one of four directions. A frame must run after the press and after the release, because the
 * detector is polled.
 */
#include "framework/services/container.h"
#include "gameplay/input/level_button_handler.h"
#include "gameplay/input/swipe_manager.h"
#include "platform/host/headless_host.h"

#include <gtest/gtest.h>
#include <vector>

using Logic::SwipeManager;
using Platform::Vector2;

namespace {

struct SwipeTest : ::testing::Test {
    // Declared first, so the host exists before the manager that polls it and outlives it.
    Platform::HeadlessHost host;
    SwipeManager swipes;
    std::vector<std::pair<Vector2, Vector2>> seen;

    SwipeTest() {
        swipes.Swiped += Platform::Delegate<void(Vector2, Vector2)>(
            [this](Vector2 start, Vector2 direction) { seen.emplace_back(start, direction); });
    }
    void Drag(Vector2 from, Vector2 to) {
        host.TouchDown(0, from);
        host.RunFrame();
        host.TouchMove(0, to);
        host.RunFrame();
        host.TouchUp(0, to);
        host.RunFrame();
    }
};

} // namespace

TEST_F(SwipeTest, DirectionsFavourVerticalSectors) {
    struct Case {
        Vector2 to;
        Vector2 direction;
    };
    // From (100, 100) the case (160, 140) moves 60 across and 40 up, about 34 degrees, and still
    // counts as up, while (170, 130) at about 23 degrees is right. The border therefore lies below
    // 45 degrees, and exact diagonals such as (60, 60) go to the vertical side.
    for (const Case& c : {Case{{140, 170}, SwipeManager::Up}, Case{{170, 130}, SwipeManager::Right},
                          Case{{160, 140}, SwipeManager::Up}, Case{{60, 60}, SwipeManager::Down},
                          Case{{140, 60}, SwipeManager::Down}, Case{{40, 110}, SwipeManager::Left},
                          Case{{100, 30}, SwipeManager::Down}}) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        seen.clear();
        Drag({100, 100}, c.to);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].first, Vector2(100, 100)) << "the press position, not the end";
        EXPECT_EQ(seen[0].second, c.direction);
    }
}

TEST_F(SwipeTest, ASwipeNeedsFivePixels) {
    Drag({100, 100}, {104, 100});
    EXPECT_TRUE(seen.empty());
    // The limit is inclusive: 5 pixels count, 4 do not.
    Drag({100, 100}, {105, 100});
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(SwipeTest, TheMouseDragsLikeATouch) {
    host.MouseDown({300, 300});
    host.RunFrame();
    host.MouseMove({300, 250});
    host.MouseUp({300, 250});
    host.RunFrame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].second, SwipeManager::Down);
}

TEST_F(SwipeTest, OnlyTheFirstTouchCountsAndACancelledTouchNeverSwipes) {
    host.TouchDown(0, {100, 100});
    host.TouchDown(1, {300, 300});
    host.RunFrame();
    host.TouchUp(1, {300, 400});
    host.RunFrame();
    EXPECT_TRUE(seen.empty());
    host.TouchUp(0, {200, 100});
    host.RunFrame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].second, SwipeManager::Right);

    seen.clear();
    host.TouchDown(0, {100, 100});
    host.RunFrame();
    // The cancel comes 100 pixels above the press, so a release there would have been a swipe.
    host.Feed({Platform::InputEvent::Kind::FingerCancel, 0, {100, 200}});
    host.RunFrames(2);
    EXPECT_TRUE(seen.empty());
}

TEST_F(SwipeTest, AHeldLevelButtonSuspendsDetection) {
    auto& button = host.GetEngine().CreateObject("undo").AddComponent<Logic::LevelButtonHandler>();
    Drag({10, 10}, {10, 110});
    ASSERT_EQ(seen.size(), 1u);
    button.OnPointerDown();
    // Made while the button is held, so it is neither reported nor recorded as a press: the start
    // stays (10, 10) from the first drag.
    Drag({100, 100}, {100, 200});
    EXPECT_EQ(seen.size(), 1u);
    // A press that began on the button leaves the last recorded press position in place.
    host.TouchDown(0, {500, 500});
    host.RunFrame();
    button.OnPointerUp();
    host.TouchUp(0, {500, 600});
    host.RunFrame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].first, Vector2(10, 10));
    EXPECT_EQ(seen[1].second, SwipeManager::Up);
}

TEST(SwipeManagerLife, DisposingEndsThePolling) {
    Platform::HeadlessHost host;
    auto swipes = std::make_shared<SwipeManager>();
    int count = 0;
    swipes->Swiped += Platform::Delegate<void(Vector2, Vector2)>([&](Vector2, Vector2) { ++count; });
    Framekit::Services::Container::AddOrReplace(swipes);
    // Clearing the container disposes the manager although this test still holds it, so it is
    // disposal and not destruction that ends the polling.
    Framekit::Services::Container::Clear();
    host.TouchDown(0, {0, 0});
    host.RunFrame();
    host.TouchUp(0, {0, 100});
    host.RunFrame();
    EXPECT_EQ(count, 0);
}
