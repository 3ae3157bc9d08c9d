/*
 * Shared helpers that spare components their own one-off timers, reference checks and null tests.
 * A delayed call is a coroutine run by the component itself, which ties its life to that
 * component.
 */
#include "framework/extensions/behaviour_extensions.h"

#include "platform/scene/object_text.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene_object.h"

#include <fmt/format.h>

namespace Framekit::Extensions {
namespace {

// Parameters are taken by value because the coroutine outlives the call that created it; a
// reference could dangle after the wait.
Platform::Routine Delayed(float seconds, std::function<void()> action) {
    co_await Platform::WaitForSeconds(seconds);
    // Calling an empty std::function would throw, so an empty action just lets the delay pass.
    if (action) {
        action();
    }
}

} // namespace

Platform::RoutineHandle BehaviourExtensions::DelayedCall(Platform::Component& component, float seconds,
                                                         std::function<void()> action) {
    return component.StartRoutine(Delayed(seconds, std::move(action)));
}

bool BehaviourExtensions::Check(const Platform::Component& component, std::string_view variableName,
                                bool condition, Platform::LogType logType) {
    if (!condition) {
        Platform::Log::Write(logType, fmt::format("'{0}' has invalid '{1}' value",
                                                  Platform::ObjectText(component), variableName));
    }
    return condition;
}

void SceneObjectHelper::SetActive(Platform::SceneObject* object, bool active) {
    if (object) {
        object->SetActive(active);
    }
}

} // namespace Framekit::Extensions
