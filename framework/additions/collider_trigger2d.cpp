/*
 * Turns the collider on its own object into a trigger and passes that collider's enter and exit
 * callbacks on as events, which stay silent until Awake has found a collider.
 */
#include "framework/additions/collider_trigger2d.h"

#include "framework/extensions/behaviour_extensions.h"
#include "platform/scene/scene_object.h"

namespace Framekit::Additions {

void ColliderTrigger2D::Awake() {
    collider2D = Platform::Ref<Platform::Collider2D>(GameObject().GetComponent<Platform::Collider2D>());
    // SetIsTrigger dereferences the collider, so it runs only when the check passes.
    if (Extensions::BehaviourExtensions::Check(*this, "collider2D", static_cast<bool>(collider2D),
                                               Platform::LogType::Warning)) {
        collider2D->SetIsTrigger(true);
    }
}

void ColliderTrigger2D::OnTriggerEnter2D(Platform::Collider2D& other) {
    if (collider2D) {
        TriggerEnter(other.GameObject());
    }
}

void ColliderTrigger2D::OnTriggerExit2D(Platform::Collider2D& other) {
    if (collider2D) {
        TriggerExit(other.GameObject());
    }
}

} // namespace Framekit::Additions
