#include "gameplay/field/placeable.h"

#include "platform/scene/scene_object.h"

namespace Oozeway::Logic::GameField {

using Platform::Delegate;
using Platform::SceneObject;

void Placeable::SetPosition(const Platform::Vector3& worldPosition) {
    GetTransform().SetPosition(worldPosition);
}

void Placeable::Remove() {
    removed();
}

void Placeable::SetLevelController(LevelController*) {}

void Placeable::Activate(ICell&) {}

void Placeable::Deactivate() {}

void TriggeredPlaceable::OnExit(SceneObject&) {}

void TriggeredPlaceable::OnEnable() {
    relay = Platform::Ref<Framekit::Additions::ColliderTrigger2D>(
        GameObject().GetComponent<Framekit::Additions::ColliderTrigger2D>());
    if (auto* trigger = relay.Get()) {
        trigger->TriggerEnter += Delegate<void(SceneObject&)>(this, &TriggeredPlaceable::OnEnter);
        trigger->TriggerExit += Delegate<void(SceneObject&)>(this, &TriggeredPlaceable::OnExit);
    }
}

void TriggeredPlaceable::OnDisable() {
    if (auto* trigger = relay.Get()) {
        trigger->TriggerEnter -= Delegate<void(SceneObject&)>(this, &TriggeredPlaceable::OnEnter);
        trigger->TriggerExit -= Delegate<void(SceneObject&)>(this, &TriggeredPlaceable::OnExit);
    }
    relay = nullptr;
}

} // namespace Oozeway::Logic::GameField
