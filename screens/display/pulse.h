#pragma once

#include "platform/scene/component.h"

namespace Oozeway::View::Gui {

/// Swells its object from its scale at start to `amplitude` times it and back, `period` seconds a
/// swing, for as long as the object is active. Driven by the frame, not a tween, so that an endless
/// attention grabber never holds up what waits for the running tweens to end (the play command, the UI
/// driver). Main thread only.
class Pulse : public Platform::Component {
public:
    float amplitude = 1.18f;
    float period = 1.2f;

protected:
    void Start() override;
    void Update() override;

private:
    float baseScale = 1;
    double elapsed = 0;
};

} // namespace Oozeway::View::Gui
