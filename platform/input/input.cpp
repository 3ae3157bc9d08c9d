/*
 * Turns raw host events into one steady picture of input per frame and gives game code static
 * access to it. Events wait in a queue until BeginFrame, which clears the last frame's changes and
 * applies events in order until one would change the same finger, button or back key a second
 * time. That event and those behind it stay queued for the next frame. The static calls read the
 * current engine's state, so their answers change from one BeginFrame to the next.
 */
#include "platform/input/input.h"

#include "platform/scene/engine.h"

#include <algorithm>
#include <cassert>

namespace Platform {

Touch* InputState::FindTouch(int fingerId) {
    auto it =
        std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches.end() ? nullptr : &*it;
}

void InputState::BeginFrame() {
    // A finished touch was visible for one full frame and leaves now, before new events, so its
    // finger id can be used again.
    std::erase_if(touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    std::vector<int> changed;
    for (auto& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // Just the one-frame edges are reset; mouseHeld and backHeld last until a release.
    for (int b = 0; b < 3; ++b) {
        mouseDown[b] = mouseUp[b] = false;
    }
    backDown = backUp = false;

    while (!pending.empty()) {
        const InputEvent event = pending.front();
        bool isFinger =
            event.kind == InputEvent::Kind::FingerDown || event.kind == InputEvent::Kind::FingerMove ||
            event.kind == InputEvent::Kind::FingerUp || event.kind == InputEvent::Kind::FingerCancel;
        if (isFinger) {
            bool seen = std::find(changed.begin(), changed.end(), event.id) != changed.end();
            Touch* touch = FindTouch(event.id);
            // A second change of phase for this finger waits for the next frame; moves merge.
            if (seen && !(event.kind == InputEvent::Kind::FingerMove && touch &&
                          (touch->phase == TouchPhase::Moved || touch->phase == TouchPhase::Began))) {
                // Leaving the loop, rather than skipping the event, keeps the order across fingers
                // and buttons. With down and up of finger 1 queued together, this frame shows
                // Began, the up stops here, and the next frame shows Ended.
                break;
            }
            pending.pop_front();
            switch (event.kind) {
            case InputEvent::Kind::FingerDown:
                if (!touch) {
                    touches.push_back({event.id, event.position, {}, TouchPhase::Began});
                    changed.push_back(event.id);
                }
                break;
            case InputEvent::Kind::FingerMove:
                if (touch) {
                    // Moves add up: from x 10 to 15 and then 18 in one frame gives a delta of 8.
                    touch->deltaPosition += event.position - touch->position;
                    touch->position = event.position;
                    // A finger that went down in this frame stays Began, or its first contact
                    // would be missed.
                    if (touch->phase != TouchPhase::Began) {
                        touch->phase = TouchPhase::Moved;
                    }
                    changed.push_back(event.id);
                }
                break;
            case InputEvent::Kind::FingerUp:
            case InputEvent::Kind::FingerCancel:
                if (touch) {
                    touch->deltaPosition += event.position - touch->position;
                    touch->position = event.position;
                    touch->phase =
                        event.kind == InputEvent::Kind::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled;
                    changed.push_back(event.id);
                }
                break;
            default:
                break;
            }
            continue;
        }
        // Ids outside 0 to 2 fold onto the nearest button, keeping the array indices in range.
        int b = std::clamp(event.id, 0, 2);
        // Likewise a mouse button or the back key changes state at most once per frame.
        bool buttonBusy =
            (event.kind == InputEvent::Kind::MouseDown || event.kind == InputEvent::Kind::MouseUp) &&
            (mouseDown[b] || mouseUp[b]);
        bool backBusy =
            (event.kind == InputEvent::Kind::BackDown || event.kind == InputEvent::Kind::BackUp) &&
            (backDown || backUp);
        // Mouse moves are not held back, so a press at x 5 followed by a move to x 9 reads as a
        // press with the pointer at 9.
        if (buttonBusy || backBusy) {
            break;
        }
        pending.pop_front();
        switch (event.kind) {
        case InputEvent::Kind::MouseDown:
            mousePosition = event.position;
            if (!mouseHeld[b]) {
                mouseHeld[b] = mouseDown[b] = true;
            }
            break;
        case InputEvent::Kind::MouseUp:
            mousePosition = event.position;
            if (mouseHeld[b]) {
                mouseHeld[b] = false;
                mouseUp[b] = true;
            }
            break;
        case InputEvent::Kind::MouseMove:
            mousePosition = event.position;
            break;
        case InputEvent::Kind::BackDown:
            // A repeated down while the key is held, such as keyboard auto-repeat, gives no second
            // edge.
            if (!backHeld) {
                backHeld = backDown = true;
            }
            break;
        case InputEvent::Kind::BackUp:
            if (backHeld) {
                backHeld = false;
                backUp = true;
            }
            break;
        default:
            break;
        }
    }
}

namespace {
const InputState& State() {
    return Engine::Current().GetInput();
}
bool IsCancel(std::string_view name) {
    return name == "Cancel";
}
} // namespace

int Input::TouchCount() {
    return static_cast<int>(State().Touches().size());
}

// Returns a copy, so it outlasts the next BeginFrame; the index is checked only in builds with
// asserts.
Touch Input::GetTouch(int index) {
    const auto& touches = State().Touches();
    assert(index >= 0 && index < static_cast<int>(touches.size()));
    return touches[static_cast<std::size_t>(index)];
}

bool Input::GetMouseButton(int button) {
    return State().MouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    return State().MouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return State().MouseButtonUp(button);
}
Vector3 Input::MousePosition() {
    return Vector3(State().MousePosition());
}
bool Input::GetButton(std::string_view name) {
    // Names other than Cancel read as not pressed rather than failing.
    return IsCancel(name) && State().BackHeld();
}
bool Input::GetButtonDown(std::string_view name) {
    return IsCancel(name) && State().BackDown();
}
bool Input::GetButtonUp(std::string_view name) {
    return IsCancel(name) && State().BackUp();
}

} // namespace Platform
