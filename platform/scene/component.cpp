/*
 * Keeps a component's enabled flag in step with its hooks, and passes routine calls to the
 * engine's scheduler through the owning object.
 */
#include "platform/scene/component.h"

#include "platform/core/log.h"
#include "platform/core/type_name.h"
#include "platform/scene/engine.h"

#include <fmt/format.h>

namespace Platform {

Transform& Component::GetTransform() const {
    return owner->GetTransform();
}

bool Component::IsActiveAndEnabled() const {
    return enabled && !destroyed && owner->ActiveInHierarchy();
}

void Component::SetEnabled(bool value) {
    if (enabled == value) {
        return;
    }
    enabled = value;
    // Only the flag changes while the component cannot take part.
    if (!awake || destroyed || !owner->ActiveInHierarchy()) {
        return;
    }
    if (value && !enabledState) {
        // Stored before the hook runs, so a hook that calls SetEnabled again sees the current
        // state.
        enabledState = true;
        OnEnable();
    } else if (!value && enabledState) {
        enabledState = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (destroyed || !owner->ActiveInHierarchy()) {
        Log::Error(
            fmt::format("Routine couldn't be started because the object '{0}' is inactive.", owner->Name()));
        return {};
    }
    return owner->GetEngine().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    // An invalid handle, such as one from a refused start, is ignored.
    if (handle) {
        owner->GetEngine().Routines().Stop(handle);
    }
}

void Component::StopAllRoutines() {
    owner->GetEngine().Routines().StopAll(*this);
}

} // namespace Platform
