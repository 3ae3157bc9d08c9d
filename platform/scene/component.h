#pragma once

#include "platform/scene/object.h"
#include "platform/scene/routine.h"

#include <cstdint>

namespace Platform {

class SceneObject;
class Transform;
class Collider2D;

/// Base of every scene component. The engine calls the hooks on the main thread:
/// Awake once when the object is first active; OnEnable/OnDisable when the component starts or stops
/// taking part (its own flag and its object's activation); Start once before its first FixedUpdate or
/// Update; FixedUpdate per physics step; Update and LateUpdate per frame; OnTriggerEnter2D/Exit2D after
/// a physics step for trigger overlaps of any collider on its object; OnDestroy when destroyed (only if
/// it was awake). Hooks may create, deactivate or destroy objects; destruction takes effect at the end
/// of the frame.
class Component : public Object {
public:
    SceneObject& GameObject() const { return *owner; }
    Transform& GetTransform() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;

    /// Runs the routine's first part at once, up to its first wait, then resumes it across frames.
    /// Refused (error logged, invalid handle) when the object is inactive. The routine ends when its
    /// object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    bool IsDestroyed() const { return destroyed; }

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

private:
    friend class Engine;
    friend class SceneObject;

    SceneObject* owner = nullptr;
    bool enabled = true;
    bool awake = false;
    bool started = false;
    bool enabledState = false;
    bool destroyed = false;
};

} // namespace Platform
