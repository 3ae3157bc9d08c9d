/*
 * Sends touches, mouse clicks and the back key to a headless host and checks what Input reports.
 * What is sent between frames becomes visible when the next frame runs, and states such as Began
 * or a button going down last for that frame. A test must therefore run one frame per step it
 * wants to see.
 */
#include "platform/core/log.h"
#include "platform/host/headless_host.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(Input, TouchPhasesAdvanceOncePerFrameSoAQuickTapIsNeverLost) {
    HeadlessHost host;
    host.TouchDown(0, {10, 10});
    // Both events arrive before the first frame, yet they are spread over two: Began first, then
    // Ended at (12, 10). The touch is gone in the third.
    host.TouchUp(0, {12, 10});
    host.RunFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    host.RunFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(12, 10));
    host.RunFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(Input, SeveralFingersKeepTheOrderOfFirstContactAndMovesMerge) {
    HeadlessHost host;
    host.TouchDown(4, {1, 1});
    host.RunFrame();
    host.TouchDown(2, {5, 5});
    host.TouchMove(4, {3, 1});
    host.TouchMove(4, {6, 1});
    host.RunFrame();
    ASSERT_EQ(Input::TouchCount(), 2);
    // Finger 4 keeps index 0 because it touched first, although finger 2 has the lower id.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The two moves, from 1 to 3 and on to 6, are reported as one step of 5.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 0));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    host.RunFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST(Input, MouseButtonAndTheBackKeyAsCancel) {
    HeadlessHost host;
    host.MouseDown({100, 200});
    host.PressBack();
    host.RunFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), Vector3(100, 200, 0));
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));
    EXPECT_FALSE(Input::GetButtonDown("Submit"));
    host.MouseUp({110, 200});
    host.RunFrame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // No release was sent for the back key; a press lets go by itself in the following frame.
    EXPECT_TRUE(Input::GetButtonUp("Cancel"));
}
