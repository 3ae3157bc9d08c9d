#include "platform/render/motion_interpolation.h"

#include "platform/scene/engine.h"

#include <algorithm>

namespace Platform {

void MotionInterpolation::OnEnable() {
    hasStep = false;
}

void MotionInterpolation::FixedUpdate() {
    beforeStep = GetTransform().Position();
    hasStep = true;
}

Vector3 MotionInterpolation::DrawOffset() const {
    if (!hasStep) {
        return {};
    }
    const TimeState& time = GameObject().GetEngine().GetTime();
    if (time.fixedDeltaTime <= 0) {
        return {};
    }
    Vector3 now = GetTransform().Position();
    Vector3 moved = now - beforeStep;
    if (moved.Magnitude() > snapDistance) {
        return {};
    }
    // Drawing runs one step behind: at the start of a step it shows the position before it.
    float into = static_cast<float>(std::clamp((time.time - time.fixedTime) / time.fixedDeltaTime, 0.0, 1.0));
    return moved * (into - 1.0f);
}

} // namespace Platform
