/*
 * Runs the engine's 2D colliders as bodies in a Box2D world and answers ray queries against them.
 * Each registered collider has one body with one fixture, whose user data points back to the
 * collider. Step first brings the bodies in line with the transforms, then advances the world and
 * writes simulated bodies back to their transforms. Box2D's contact callbacks queue trigger
 * events, and DispatchTriggers hands them to components later, outside the simulation. Positions
 * are converted between world units and metres at this boundary.
 */
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>
#include <numbers>

namespace Platform {
namespace {

constexpr float K = PhysicsWorld2D::UNITS_PER_METER;

// At 80 units to the metre, a position of 160 becomes 2.
b2Vec2 ToMeters(Vector2 v) {
    return {v.x / K, v.y / K};
}
Vector2 ToUnits(const b2Vec2& v) {
    return {v.x * K, v.y * K};
}

Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

/// The object whose colliders move as one: the rigid body's object, or the collider's own.
const void* BodyOwner(const Collider2D& collider) {
    if (const Rigidbody2D* rb = collider.AttachedRigidbody()) {
        return rb;
    }
    return &collider.GameObject();
}

bool IsUnder(const SceneObject& object, const SceneObject& ancestor) {
    return object.GetTransform().IsChildOf(ancestor.GetTransform());
}

} // namespace

// Holds the Box2D world and answers its contact and filter callbacks. The world keeps raw pointers
// to this object, so it must not move, which the heap allocation behind impl ensures.
struct PhysicsWorld2D::Impl : b2ContactListener, b2ContactFilter {
    explicit Impl(PhysicsWorld2D& owner) : owner(owner), world(b2Vec2(0, 0)) {
        world.SetContactListener(this);
        world.SetContactFilter(this);
    }

    // Refs rather than raw pointers, because a collider can be destroyed between the contact and
    // its dispatch.
    struct TriggerEvent {
        Ref<Collider2D> a;
        Ref<Collider2D> b;
        bool enter;
    };

    // Box2D can call this in the middle of a step, while bodies may not be created or destroyed,
    // so the event is recorded here and delivered later. Contacts between two solid colliders are
    // dropped.
    void Queue(b2Contact* contact, bool enter) {
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (a && b && (a->IsTrigger() || b->IsTrigger())) {
            events.push_back({Ref<Collider2D>(a), Ref<Collider2D>(b), enter});
        }
    }

    void BeginContact(b2Contact* contact) override { Queue(contact, true); }
    void EndContact(b2Contact* contact) override { Queue(contact, false); }

    // Replaces Box2D's own category and mask test. Colliders of one rigid body, or of one object,
    // never touch each other.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b || BodyOwner(*a) == BodyOwner(*b)) {
            return false;
        }
        return owner.LayersCollide(a->GameObject().Layer(), b->GameObject().Layer());
    }

    PhysicsWorld2D& owner;
    b2World world;
    std::vector<Collider2D*> colliders;
    std::vector<TriggerEvent> events;
};

PhysicsWorld2D::PhysicsWorld2D() : impl(std::make_unique<Impl>(*this)) {
    std::fill(std::begin(layerMasks), std::end(layerMasks), ALL_LAYERS);
}

PhysicsWorld2D::~PhysicsWorld2D() {
    // Colliders can outlive the world; a null body keeps them from pointing into freed memory.
    for (Collider2D* collider : impl->colliders) {
        collider->body = nullptr;
    }
}

std::size_t PhysicsWorld2D::BodyCount() const {
    return static_cast<std::size_t>(impl->world.GetBodyCount());
}

void PhysicsWorld2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        return;
    }
    // Both directions are written so that the pair reads the same either way: ignoring 3 and 5
    // clears bit 5 of mask 3 and bit 3 of mask 5.
    auto set = [&](int l, int other) {
        if (ignore) {
            layerMasks[l] &= ~(1u << other);
        } else {
            layerMasks[l] |= 1u << other;
        }
    };
    set(layerA, layerB);
    set(layerB, layerA);
    // Existing contacts must be filtered afresh.
    for (Collider2D* collider : impl->colliders) {
        collider->shapeDirty = true;
    }
}

bool PhysicsWorld2D::LayersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        return false;
    }
    return (layerMasks[layerA] & (1u << layerB)) != 0;
}

void PhysicsWorld2D::AddCollider(Collider2D& collider) {
    impl->colliders.push_back(&collider);
    collider.shapeDirty = true;
    // Built at once, so a raycast before the next step already finds the collider.
    Build(collider);
}

// May be called twice, as OnDisable and then OnDestroy do: the second call finds no body and
// nothing to erase.
void PhysicsWorld2D::RemoveCollider(Collider2D& collider) {
    DestroyBody(collider);
    std::erase(impl->colliders, &collider);
}

void PhysicsWorld2D::DestroyBody(Collider2D& collider) {
    if (collider.body) {
        // Box2D reports the end of every touching contact here; those exits are queued.
        impl->world.DestroyBody(static_cast<b2Body*>(collider.body));
        collider.body = nullptr;
    }
}

PhysicsWorld2D::BodyKind PhysicsWorld2D::DesiredKind(const Collider2D& collider) {
    Rigidbody2D* rb = collider.AttachedRigidbody();
    BodyKind kind;
    // A disabled, inactive or Static rigid body counts as none, leaving its colliders as static
    // bodies.
    kind.hasBody = rb && rb->IsActiveAndEnabled() && rb->BodyType() != RigidbodyType2D::Static;
    // Just the colliders on the rigid body's own object are simulated; those on descendants follow
    // their transforms as sensors.
    kind.simulated = kind.hasBody && rb->BodyType() == RigidbodyType2D::Dynamic &&
                     &rb->GameObject() == &collider.GameObject();
    // Kinematic bodies are moved by their transforms; as Box2D dynamic bodies whose fixtures are all
    // sensors they meet static colliders too, which Box2D kinematic bodies would not.
    kind.sensor = collider.isTrigger || (kind.hasBody && !kind.simulated);
    kind.layer = collider.GameObject().Layer();
    return kind;
}

namespace {

/// Writes the collider's shape at the object's world scale into Box2D's shape objects.
void ShapeFor(const Collider2D& collider, Vector2 shapeSize, bool isBox, Vector3 scale, b2PolygonShape& box,
              b2CircleShape& circle) {
    Vector2 offset = Vector2::Scale(collider.Offset(), scale.XY());
    if (isBox) {
        // Half extents with a floor of 0.01 units, as a scale of zero would give Box2D a
        // degenerate polygon. A width of 100 at scale 0.5 gives 25 units, or 0.3125 metres.
        float hx = std::max(std::fabs(shapeSize.x * scale.x) / 2, 0.01f);
        float hy = std::max(std::fabs(shapeSize.y * scale.y) / 2, 0.01f);
        box.SetAsBox(hx / K, hy / K, ToMeters(offset), 0);
    } else {
        // A circle cannot become an ellipse, so the larger axis scale wins: radius 40 at scale (1,
        // 2) gives 80 units, or 1 metre.
        circle.m_radius =
            std::max(std::fabs(shapeSize.x) * std::max(std::fabs(scale.x), std::fabs(scale.y)), 0.01f) / K;
        circle.m_p = ToMeters(offset);
    }
}

float AngleOf(const Transform& t) {
    return t.EulerAngles().z * std::numbers::pi_v<float> / 180.0f;
}

} // namespace

// Replacing the body ends its contacts, and lasting overlaps begin again in the next step, so
// triggers see an exit and an enter. Sync uses Reshape where the kind of body is unchanged.
void PhysicsWorld2D::Build(Collider2D& collider) {
    DestroyBody(collider);
    Transform& t = collider.GameObject().GetTransform();
    BodyKind kind = DesiredKind(collider);

    b2BodyDef def;
    def.type = kind.hasBody ? b2_dynamicBody : b2_staticBody;
    def.fixedRotation = !kind.simulated;
    def.gravityScale = 0;
    // Box2D stops updating contacts between sleeping bodies, so a body driven by its transform
    // must stay awake to report overlaps.
    def.allowSleep = kind.simulated;
    def.position = ToMeters(t.Position().XY());
    def.angle = AngleOf(t);
    b2Body* body = impl->world.CreateBody(&def);

    Vector3 scale = t.LossyScale();
    bool isBox = collider.ShapeKind() == Collider2D::Shape::Box;
    b2PolygonShape box;
    b2CircleShape circle;
    ShapeFor(collider, collider.ShapeSize(), isBox, scale, box, circle);
    b2FixtureDef fixture;
    fixture.shape = isBox ? static_cast<b2Shape*>(&box) : static_cast<b2Shape*>(&circle);
    fixture.isSensor = kind.sensor;
    fixture.density = 1;
    fixture.friction = 0;
    fixture.filter.categoryBits = static_cast<std::uint16_t>(1u << (kind.layer % 16));
    fixture.filter.maskBits = 0xFFFF; // layers are filtered in ShouldCollide, which sees all 32
    fixture.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
    // CreateFixture clones the shape, so the local box and circle may go out of scope.
    body->CreateFixture(&fixture);
    if (kind.simulated) {
        Rigidbody2D* rb = collider.AttachedRigidbody();
        // A new body starts at rest, so the velocity is carried over from the component.
        body->SetLinearVelocity(ToMeters(rb->velocity));
        rb->velocityDirty = false;
    }

    collider.body = body;
    collider.shapeDirty = false;
    collider.builtScale = scale;
    collider.builtKind = kind;
    collider.syncedVersion = t.Version();
}

void PhysicsWorld2D::Reshape(Collider2D& collider) {
    // The shape changes inside its fixture, so Box2D keeps the fixture's contacts: an overlap that lasts
    // through a rescale (a slime shrinking into a teleport) is neither ended nor begun again.
    auto* body = static_cast<b2Body*>(collider.body);
    b2Fixture* fixture = body->GetFixtureList();
    Transform& t = collider.GameObject().GetTransform();
    Vector3 scale = t.LossyScale();
    bool isBox = collider.ShapeKind() == Collider2D::Shape::Box;
    b2PolygonShape box;
    b2CircleShape circle;
    ShapeFor(collider, collider.ShapeSize(), isBox, scale, box, circle);
    if (isBox) {
        *static_cast<b2PolygonShape*>(fixture->GetShape()) = box;
    } else {
        *static_cast<b2CircleShape*>(fixture->GetShape()) = circle;
    }
    // Box2D does not notice a shape edited in place, so mass and inertia are computed again from
    // the new area.
    body->ResetMassData();
    fixture->Refilter();
    // Moving the body, even in place, recomputes the fixture's bounds in the broad phase.
    body->SetTransform(ToMeters(t.Position().XY()), AngleOf(t));
    collider.shapeDirty = false;
    collider.builtScale = scale;
    collider.syncedVersion = t.Version();
}

void PhysicsWorld2D::Sync(Collider2D& collider) {
    Transform& t = collider.GameObject().GetTransform();
    // Checks run from the costliest change to the cheapest: another kind needs a new body, another
    // size a new shape, another pose just a move.
    if (!collider.body || !(DesiredKind(collider) == collider.builtKind)) {
        Build(collider);
        return;
    }
    if (collider.shapeDirty ||
        (t.Version() != collider.syncedVersion && !Approximately(t.LossyScale(), collider.builtScale))) {
        Reshape(collider);
        return;
    }
    if (t.Version() == collider.syncedVersion) {
        if (collider.builtKind.simulated) {
            Rigidbody2D* rb = collider.AttachedRigidbody();
            if (rb && rb->velocityDirty) {
                static_cast<b2Body*>(collider.body)->SetLinearVelocity(ToMeters(rb->velocity));
                rb->velocityDirty = false;
            }
        }
        return;
    }
    // This places the body directly, without sweeping it along the way, so colliders between the
    // old and new pose are not met.
    static_cast<b2Body*>(collider.body)->SetTransform(ToMeters(t.Position().XY()), AngleOf(t));
    collider.syncedVersion = t.Version();
}

void PhysicsWorld2D::Step(double seconds) {
    // Sync may rebuild a body, which never adds or removes colliders, so the list is stable here.
    for (Collider2D* collider : impl->colliders) {
        Sync(*collider);
    }
    impl->world.Step(static_cast<float>(seconds), 8, 3);
    for (Collider2D* collider : impl->colliders) {
        if (!collider->builtKind.simulated || !collider->body) {
            continue;
        }
        auto* body = static_cast<b2Body*>(collider->body);
        Transform& t = collider->GameObject().GetTransform();
        Vector3 position = t.Position();
        Vector2 moved = ToUnits(body->GetPosition());
        t.SetPosition({moved.x, moved.y, position.z});
        Vector3 euler = t.EulerAngles();
        t.SetEulerAngles({euler.x, euler.y, body->GetAngle() * 180.0f / std::numbers::pi_v<float>});
        if (Rigidbody2D* rb = collider->AttachedRigidbody()) {
            rb->velocity = ToUnits(body->GetLinearVelocity());
        }
        // Records the version this write produced, or the next Sync would take it for a move made
        // by the game.
        collider->syncedVersion = t.Version();
    }
}

void PhysicsWorld2D::DispatchTriggers() {
    // Takes the queue out first: a callback that destroys a collider ends its contacts, and those
    // events wait for the next call.
    auto events = std::move(impl->events);
    impl->events.clear();
    for (auto& event : events) {
        Collider2D* a = event.a.Get();
        Collider2D* b = event.b.Get();
        // If either collider is gone, the other side gets no event either, not even the exit.
        if (!a || !b) {
            continue;
        }
        auto deliver = [&](Collider2D& self, Collider2D& other) {
            SceneObject& object = self.GameObject();
            if (!object.ActiveInHierarchy() || object.IsDestroyed()) {
                return;
            }
            // Copy the list: a callback may add components.
            std::vector<Ref<Component>> targets;
            for (auto& c : object.Components()) {
                targets.emplace_back(c.get());
            }
            for (auto& target : targets) {
                // A callback may destroy components or either collider, so the three Refs are
                // resolved again before each delivery.
                if (Component* c = target.Get(); c && event.b.Get() && event.a.Get()) {
                    Engine::Current().DeliverTrigger(EngineKey{}, *c, other, event.enter);
                }
            }
        };
        deliver(*a, *b);
        if ((a = event.a.Get()) && (b = event.b.Get())) {
            deliver(*b, *a);
        }
    }
}

RaycastHit2D PhysicsWorld2D::Raycast(Vector2 origin, Vector2 direction, float distance,
                                     std::uint32_t layerMask, const SceneObject* ignore) const {
    // The direction's length does not matter; distance alone sets how far the ray reaches.
    Vector2 unit = direction.Normalized();
    if (distance <= 0 || unit.SqrMagnitude() == 0) {
        return {};
    }
    struct Callback : b2RayCastCallback {
        std::uint32_t mask;
        const SceneObject* ignore;
        bool hitTriggers;
        RaycastHit2D hit;
        // Box2D reports fixtures in no set order. Returning the fraction cuts the ray at this hit,
        // so later reports cannot be farther away and the last one kept is the closest.
        float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2&, float fraction) override {
            Collider2D* collider = ColliderOf(fixture);
            if (!collider) {
                return -1;
            }
            const SceneObject& object = collider->GameObject();
            if ((mask & (1u << object.Layer())) == 0 || (!hitTriggers && collider->IsTrigger()) ||
                (ignore && IsUnder(object, *ignore))) {
                return -1; // skip this fixture, keep the ray whole
            }
            hit.collider = collider;
            hit.point = ToUnits(point);
            return fraction; // only nearer fixtures from now on
        }
    } callback;
    callback.mask = layerMask;
    callback.ignore = ignore;
    callback.hitTriggers = queriesHitTriggers;
    Vector2 end = origin + unit * distance;
    impl->world.RayCast(&callback, ToMeters(origin), ToMeters(end));
    if (callback.hit.collider) {
        callback.hit.distance = Vector2::Distance(origin, callback.hit.point);
    }
    return callback.hit;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask,
                                const SceneObject* ignore) {
    return Engine::Current().Physics().Raycast(origin, direction, distance, layerMask, ignore);
}

bool Physics2D::QueriesHitTriggers() {
    return Engine::Current().Physics().queriesHitTriggers;
}

void Physics2D::SetQueriesHitTriggers(bool value) {
    Engine::Current().Physics().queriesHitTriggers = value;
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    Engine::Current().Physics().IgnoreLayerCollision(layerA, layerB, ignore);
}

} // namespace Platform
