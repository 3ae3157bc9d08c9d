#pragma once

#include "platform/math/vector.h"
#include "platform/scene/object.h"

#include <functional>

namespace Platform {
class Transform;
}

namespace Oozeway::Helpers {

/// Easing curves of the tweens.
enum class Ease { Linear, OutQuad };

/// Small transform tweens in game time, driven by one hidden component per engine (created on first use,
/// kept across scene loads). A tween keeps running while its object is inactive and is dropped silently
/// when its object is destroyed; its completion runs in the frame's update stage, after the value has
/// reached its end. Several tweens on one transform run side by side. Main thread only.
class Tweens {
public:
    /// World position from where it is to `end`.
    static void Move(Platform::Transform& target, Platform::Vector3 end, float duration,
                     std::function<void()> onComplete = {}, Ease ease = Ease::OutQuad);
    /// Local position from where it is to `end`.
    static void LocalMove(Platform::Transform& target, Platform::Vector3 end, float duration,
                          std::function<void()> onComplete = {}, Ease ease = Ease::OutQuad);
    /// Local scale from where it is to `end`.
    static void Scale(Platform::Transform& target, Platform::Vector3 end, float duration,
                      std::function<void()> onComplete = {}, Ease ease = Ease::OutQuad);
    /// Local z rotation from its current angle to `endDegrees`, turning the full difference (not the
    /// shortest way): from 0 to −360 is one whole turn.
    static void RotateZ(Platform::Transform& target, float endDegrees, float duration,
                        std::function<void()> onComplete = {}, Ease ease = Ease::Linear);
    /// Tweens that have not completed yet (the play driver waits for them).
    static int Running();
};

} // namespace Oozeway::Helpers
