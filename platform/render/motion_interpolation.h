#pragma once

#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace Platform {

/// Put on an object that moves in physics steps (a sliding slime): drawing shows it between its
/// positions before and after the last step, by how far the frame has run into the next step, so that
/// motion is smooth whatever the display's rate. Jumps longer than `snapDistance` are drawn at once.
class MotionInterpolation : public Component {
public:
    float snapDistance = 160;

    /// The world offset from the object's position to the position drawn this frame.
    Vector3 DrawOffset() const;

protected:
    void FixedUpdate() override;
    void OnEnable() override;

private:
    Vector3 beforeStep{};
    bool hasStep = false;
};

} // namespace Platform
