#pragma once

#include "platform/math/vector.h"
#include "platform/scene/object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

class Collider2D;
class SceneObject;

/// The first collider a ray met.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point{};
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

constexpr std::uint32_t ALL_LAYERS = 0xFFFFFFFFu;

/// Queries and settings of the current engine's physics world (main thread only).
class Physics2D {
public:
    /// The first collider on a layer in `layerMask` that the ray from `origin` along `direction`
    /// meets within `distance`. Colliders that contain the origin are not reported, nor any collider
    /// of `ignore` or its descendants. Triggers count while QueriesHitTriggers is set (the default).
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance,
                                std::uint32_t layerMask = ALL_LAYERS, const SceneObject* ignore = nullptr);
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    /// Whether colliders on these two layers interact (all pairs do by default).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
};

/// The Box2D world behind the engine's colliders. Owned by the Engine; Box2D types stay in its .cpp.
class PhysicsWorld2D {
public:
    /// What a collider's Box2D body must be; a change of any of it needs a new body.
    struct BodyKind {
        bool hasBody = false;
        bool simulated = false;
        bool sensor = false;
        int layer = -1;
        friend bool operator==(const BodyKind&, const BodyKind&) = default;
    };

    /// Box2D works in metres; one metre is this many world units (one cell of the field).
    static constexpr float UNITS_PER_METER = 80.0f;

    PhysicsWorld2D();
    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    /// Pushes moved transforms into Box2D, steps, pulls dynamic bodies back; triggers are queued.
    void Step(double seconds);
    /// Delivers the trigger enter and exit callbacks queued since the last call.
    void DispatchTriggers();

    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask,
                         const SceneObject* ignore) const;
    bool queriesHitTriggers = true;
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool LayersCollide(int layerA, int layerB) const;

    std::size_t BodyCount() const;

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    void Sync(Collider2D& collider);
    static BodyKind DesiredKind(const Collider2D& collider);
    void Build(Collider2D& collider);
    void Reshape(Collider2D& collider);
    void DestroyBody(Collider2D& collider);

    struct Impl;
    std::unique_ptr<Impl> impl;
    std::uint32_t layerMasks[32];
};

} // namespace Platform
