#pragma once

#include "platform/math/vector.h"

#include <deque>
#include <string_view>
#include <vector>

namespace Platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen in the current frame; positions are screen pixels, origin lower left.
struct Touch {
    int fingerId = 0;
    Vector2 position{};
    Vector2 deltaPosition{};
    TouchPhase phase = TouchPhase::Began;
};

/// A raw input event as a host receives it (SDL events, or test code through the headless host).
struct InputEvent {
    enum class Kind {
        FingerDown,
        FingerMove,
        FingerUp,
        FingerCancel,
        MouseDown,
        MouseUp,
        MouseMove,
        BackDown,
        BackUp
    };
    Kind kind;
    int id = 0; // finger id, or mouse button (0 = left)
    Vector2 position{};
};

/// The input of the current frame, built from the events the host queued since the last frame.
/// Each finger changes phase at most once per frame (a press and release queued together are seen as
/// Began in one frame and Ended in the next), so no touch is ever missed.
class InputState {
public:
    void Queue(const InputEvent& event) { pending.push_back(event); }
    /// Called by the engine at the start of a frame.
    void BeginFrame();

    const std::vector<Touch>& Touches() const { return touches; }
    bool MouseButton(int button) const { return button >= 0 && button < 3 && mouseHeld[button]; }
    bool MouseButtonDown(int button) const { return button >= 0 && button < 3 && mouseDown[button]; }
    bool MouseButtonUp(int button) const { return button >= 0 && button < 3 && mouseUp[button]; }
    Vector2 MousePosition() const { return mousePosition; }
    bool BackHeld() const { return backHeld; }
    bool BackDown() const { return backDown; }
    bool BackUp() const { return backUp; }

private:
    Touch* FindTouch(int fingerId);

    std::deque<InputEvent> pending;
    std::vector<Touch> touches;
    bool mouseHeld[3] = {};
    bool mouseDown[3] = {};
    bool mouseUp[3] = {};
    Vector2 mousePosition{};
    bool backHeld = false;
    bool backDown = false;
    bool backUp = false;
};

/// Read access to the current engine's input (main thread only).
class Input {
public:
    static int TouchCount();
    /// The touch at this index in order of first contact; index must be below TouchCount.
    static Touch GetTouch(int index);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 MousePosition();
    /// Virtual buttons; "Cancel" is the back key (Escape on desktops, the device's back button).
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
};

} // namespace Platform
