/*
 * Each poll reads the first touch or, when there are no touches, the primary mouse button. A press
 * stores firstPressPos, which stays until the release in this or a later poll; the release
 * measures the distance and raises Swiped.
 */
#include "gameplay/input/swipe_manager.h"

#include "platform/input/input.h"
#include "platform/scene/engine.h"

namespace Logic {

using Platform::Input;
using Platform::TouchPhase;
using Platform::Vector2;

SwipeManager::SwipeManager() {
    updater = Platform::Engine::Current().GetScheduler().EveryUpdate([this] { DetectSwipe(); });
    DetectSwipe();
}

void SwipeManager::DetectSwipe() {
    if (ButtonClicked) {
        return;
    }
    Vector2 end;
    if (Input::TouchCount() > 0) {
        Platform::Touch touch = Input::GetTouch(0);
        if (touch.phase == TouchPhase::Began) {
            firstPressPos = touch.position;
        }
        if (touch.phase != TouchPhase::Ended) {
            return;
        }
        end = touch.position;
    } else {
        if (Input::GetMouseButtonDown(0)) {
            firstPressPos = Input::MousePosition().XY();
        }
        if (!Input::GetMouseButtonUp(0)) {
            return;
        }
        end = Input::MousePosition().XY();
    }
    secondPressPos = end;
    currentSwipe = secondPressPos - firstPressPos;
    if (currentSwipe.Magnitude() < MinSwipeLength) {
        return;
    }
    currentSwipe = currentSwipe.Normalized();
    for (Vector2 direction : {Up, Down, Left, Right}) {
        // Above 0.5 means less than 60 degrees from the axis, so a diagonal can match two
        // directions and the earlier one wins: (0.8, 0.6) gives Up, not Right.
        if (Vector2::Dot(currentSwipe, direction) > 0.5f) {
            Swiped(firstPressPos, direction);
            return;
        }
    }
}

} // namespace Logic
