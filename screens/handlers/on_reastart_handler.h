#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "screens/views/tweens.h"

namespace Oozeway::Logic {

/// A restart control ("Restart"): builds the level anew by reloading the scene. With no energy it opens
/// the not-enough-energy window instead, whose completion reloads. With `decreaseEnergy` (the pause
/// window's restart) one energy point flies to the control and is spent when it arrives, then the scene
/// reloads; without it (after a final lose, which has paid) the restart is free. A second press while
/// the first one's energy flies does nothing. Main thread only.
class OnReastartHandler : public Platform::Component {
public:
    static constexpr const char* ID = "Restart";

    bool decreaseEnergy = false;
    /// The energy picture that flies to the control; may be unset (then the energy is spent at once).
    Platform::Ref<View::TweenElement> energyTween;

    void OnRestart();

private:
    void SpendAndReload();

    bool restarting = false;
};

} // namespace Oozeway::Logic
