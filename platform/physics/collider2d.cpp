/*
 * Registers colliders with the engine's physics world and flags what must be rebuilt. Setters just
 * mark a shape dirty and leave the Box2D work to the world's next step, so several changes between
 * steps cost one rebuild.
 */
#include "platform/physics/collider2d.h"

#include "platform/physics/physics2d.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace Platform {

void Collider2D::SetIsTrigger(bool value) {
    if (isTrigger != value) {
        isTrigger = value;
        shapeDirty = true;
    }
}

void Collider2D::SetOffset(Vector2 value) {
    offset = value;
    shapeDirty = true;
}

Rigidbody2D* Collider2D::AttachedRigidbody() const {
    return GameObject().GetComponentInParent<Rigidbody2D>();
}

void Collider2D::OnEnable() {
    GameObject().GetEngine().Physics().AddCollider(*this);
}

void Collider2D::OnDisable() {
    GameObject().GetEngine().Physics().RemoveCollider(*this);
}

void Collider2D::OnDestroy() {
    // OnDisable has removed an enabled collider already; this covers one that never was.
    GameObject().GetEngine().Physics().RemoveCollider(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (bodyType != type) {
        bodyType = type;
        RebuildColliders();
    }
}

void Rigidbody2D::SetVelocity(Vector2 value) {
    velocity = value;
    velocityDirty = true;
}

void Rigidbody2D::RebuildColliders() {
    for (Collider2D* collider : GameObject().GetComponentsInChildren<Collider2D>(true)) {
        collider->MarkShapeDirty();
    }
}

// Whether colliders move or stay static depends on this body being enabled, so they are marked
// here and in OnDisable.
void Rigidbody2D::OnEnable() {
    RebuildColliders();
}

void Rigidbody2D::OnDisable() {
    RebuildColliders();
}

} // namespace Platform
