#pragma once

#include "platform/math/vector.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/component.h"

#include <cstdint>

namespace Platform {

class Rigidbody2D;
class PhysicsWorld2D;

/// A 2D collider on its object's physics layer. It takes part in physics while enabled on an active
/// object. A trigger collider reports overlaps (OnTriggerEnter2D / OnTriggerExit2D on every component
/// of both objects) instead of blocking. Its pose follows the object's transform; only the z angle of
/// the rotation counts, and the shape scales with the object's world scale.
class Collider2D : public Component {
public:
    bool IsTrigger() const { return isTrigger; }
    void SetIsTrigger(bool value);
    Vector2 Offset() const { return offset; }
    void SetOffset(Vector2 value);
    /// The rigid body on this object or the nearest ancestor, or null (a static collider).
    Rigidbody2D* AttachedRigidbody() const;

    /// Rebuilds the Box2D shape before the next step (size, layer or body changes).
    void MarkShapeDirty() { shapeDirty = true; }

protected:
    enum class Shape { Box, Circle };
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld2D;
    virtual Shape ShapeKind() const = 0;
    /// Box: full width and height; circle: x is the radius.
    virtual Vector2 ShapeSize() const = 0;

    bool isTrigger = false;
    Vector2 offset{};
    bool shapeDirty = true;
    void* body = nullptr; // the Box2D body, owned by PhysicsWorld2D
    std::uint64_t syncedVersion = 0;
    Vector3 builtScale{};
    PhysicsWorld2D::BodyKind builtKind{};
};

class BoxCollider2D final : public Collider2D {
public:
    Vector2 Size() const { return size; }
    void SetSize(Vector2 value) {
        size = value;
        MarkShapeDirty();
    }

private:
    Shape ShapeKind() const override { return Shape::Box; }
    Vector2 ShapeSize() const override { return size; }
    Vector2 size{1, 1};
};

class CircleCollider2D final : public Collider2D {
public:
    float Radius() const { return radius; }
    void SetRadius(float value) {
        radius = value;
        MarkShapeDirty();
    }

private:
    Shape ShapeKind() const override { return Shape::Circle; }
    Vector2 ShapeSize() const override { return {radius, radius}; }
    float radius = 0.5f;
};

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

/// Makes the colliders of its object (and its descendants) a moving body. Dynamic bodies are simulated
/// and write their position back to the transform after each step; kinematic bodies are moved by their
/// transform and report overlaps with everything, static colliders included.
class Rigidbody2D final : public Component {
public:
    RigidbodyType2D BodyType() const { return bodyType; }
    void SetBodyType(RigidbodyType2D type);
    Vector2 Velocity() const { return velocity; }
    void SetVelocity(Vector2 value);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld2D;
    void RebuildColliders();

    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    Vector2 velocity{};
    bool velocityDirty = false;
};

} // namespace Platform
