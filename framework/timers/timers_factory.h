#pragma once

#include "framework/timers/timer_behaviour.h"
#include "platform/scene/object.h"

#include <vector>

namespace Korvane::Timers {

/// The pool of TimerBehaviours under the scene object "_Timers". A scene change takes the container and
/// its components with it; the next request builds a new container in the new scene.
class TimersFactory {
public:
    static constexpr const char* PARENT_NAME = "_Timers";

    static TimersFactory& Instance();

    /// A free component (object inactive), creating one when none is free; null when no container can
    /// be had.
    TimerBehaviour* GetTimerBehaviour();
    TimerBehaviour* CreateTimerBehaviour();
    /// Finds or creates the container and collects the components on its active children.
    void Init();

private:
    TimersFactory() { Init(); }

    Platform::Ref<Platform::SceneObject> timersParent;
    std::vector<Platform::Ref<TimerBehaviour>> timerBehaviours;
};

} // namespace Korvane::Timers
