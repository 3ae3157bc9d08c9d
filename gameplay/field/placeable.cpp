/*
 * Supplies the default behaviour of things on the field, and connects a trigger's enter and exit
 * events to the virtual handlers while the object is enabled.
 */
#include "gameplay/field/placeable.h"

#include "platform/scene/scene_object.h"

namespace Oozeway::Logic::GameField {

using Platform::Delegate;
using Platform::SceneObject;

void Placeable::SetPosition(const Platform::Vector3& worldPosition) {
    GetTransform().SetPosition(worldPosition);
}

// Only raises the event; the object itself is neither hidden nor destroyed here.
void Placeable::Remove() {
    removed();
}

void Placeable::SetLevelController(LevelController*) {}

void Placeable::Activate(ICell&) {}

void Placeable::Deactivate() {}

void TriggeredPlaceable::OnExit(SceneObject&) {}

// An override must call this one, as Teleport does, or its handlers are never connected. Without a
// trigger component nothing is connected.
void TriggeredPlaceable::OnEnable() {
    if (auto* trigger = GameObject().GetComponent<Framekit::Additions::ColliderTrigger2D>()) {
        entered =
            trigger->TriggerEnter.Connect(Delegate<void(SceneObject&)>(this, &TriggeredPlaceable::OnEnter));
        left = trigger->TriggerExit.Connect(Delegate<void(SceneObject&)>(this, &TriggeredPlaceable::OnExit));
    }
}

void TriggeredPlaceable::OnDisable() {
    entered.Disconnect();
    left.Disconnect();
}

} // namespace Oozeway::Logic::GameField
