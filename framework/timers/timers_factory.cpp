/*
 * Hands out timer components and reuses those whose object is inactive. GetTimerBehaviour searches
 * the list and falls back to CreateTimerBehaviour, which first calls Init if the parent object is
 * absent.
 */
#include "framework/timers/timers_factory.h"

#include "framework/timers/timer.h"
#include "platform/scene/engine.h"

#include <fmt/format.h>

namespace Korvane::Timers {

TimersFactory& TimersFactory::Instance() {
    static TimersFactory instance;
    return instance;
}

void TimersFactory::Init() {
    // Without an engine the parent stays unset, and a later request tries again.
    if (!Platform::Engine::HasCurrent()) {
        return;
    }
    Platform::Engine& engine = Platform::Engine::Current();
    if (!timersParent) {
        Platform::SceneObject* parent = engine.Find(PARENT_NAME);
        if (!parent) {
            parent = &engine.CreateObject(PARENT_NAME);
        }
        timersParent = Platform::Ref<Platform::SceneObject>(parent);
        TimersHelper::ResetGlobal(parent->GetTransform());
    }
    // Rebuilding the list also discards references to components destroyed with an earlier scene.
    timerBehaviours.clear();
    for (TimerBehaviour* behaviour : timersParent->GetComponentsInChildren<TimerBehaviour>(false)) {
        timerBehaviours.emplace_back(behaviour);
    }
}

TimerBehaviour* TimersFactory::GetTimerBehaviour() {
    for (auto& ref : timerBehaviours) {
        // References to destroyed components read as null and are passed over.
        if (TimerBehaviour* behaviour = ref.Get();
            behaviour && !behaviour->GameObject().ActiveInHierarchy()) {
            return behaviour;
        }
    }
    return CreateTimerBehaviour();
}

TimerBehaviour* TimersFactory::CreateTimerBehaviour() {
    if (!timersParent) {
        Init();
    }
    if (!timersParent) {
        return nullptr;
    }
    Platform::SceneObject& parent = *timersParent;
    // The number is the child count before this one is attached: with three children the name is
    // Timer_3.
    auto& object =
        parent.GetEngine().CreateObject(fmt::format("Timer_{0}", parent.GetTransform().ChildCount()));
    auto& behaviour = object.AddComponent<TimerBehaviour>();
    object.GetTransform().SetParent(&parent.GetTransform());
    // Reset after parenting, so the values are relative to the new parent.
    TimersHelper::ResetLocal(object.GetTransform());
    timerBehaviours.emplace_back(&behaviour);
    // Left inactive, and so free, until StartTimer activates it.
    object.SetActive(false);
    return &behaviour;
}

} // namespace Korvane::Timers
