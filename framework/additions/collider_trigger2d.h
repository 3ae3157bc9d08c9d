#pragma once

#include "platform/core/event.h"
#include "platform/physics/collider2d.h"
#include "platform/scene/component.h"

namespace Framekit::Additions {

/// Relay on an object with a 2D collider: makes that collider a trigger when created and re-raises the
/// physics trigger callbacks as events carrying the other scene object. Without a collider it warns
/// once and stays inert. Handlers run after the physics step and may destroy or deactivate objects.
class ColliderTrigger2D : public Platform::Component {
public:
    Platform::Event<Platform::SceneObject&> TriggerEnter;
    Platform::Event<Platform::SceneObject&> TriggerExit;

protected:
    void Awake() override;
    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    void OnTriggerExit2D(Platform::Collider2D& other) override;

private:
    Platform::Ref<Platform::Collider2D> collider2D;
};

/// The 3D twin; this game's physics is 2D only, so it relays nothing but exists for scenes that name it.
class ColliderTrigger : public Platform::Component {
public:
    Platform::Event<Platform::SceneObject&> TriggerEnter;
    Platform::Event<Platform::SceneObject&> TriggerExit;
};

} // namespace Framekit::Additions
