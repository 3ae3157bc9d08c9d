#pragma once

#include "platform/input/input.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/component.h"
#include "platform/scene/engine_key.h"
#include "platform/scene/resources.h"
#include "platform/scene/routine_runner.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/scheduler.h"
#include "platform/scene/time.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class Collider2D;

/// The engine: owns every scene object, the clock, physics, input, routines, the scheduler, scenes and
/// resources, and runs the frame loop. A host (headless or windowed) creates one and calls RunFrame.
/// The current engine, which the static facades (Time, Input, Physics2D, Resources::Instantiate) use,
/// is the one running a frame or being destroyed, otherwise the newest live one; engines may be
/// destroyed in any order. Main thread only.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The current engine; asserts that there is one.
    static Engine& Current();
    /// Whether any engine is alive.
    static bool HasCurrent();

    /// Creates an active object under `parent` (null: a root of the active scene).
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Destroys at the end of the current frame (outside a frame: at the end of the next one), with its
    /// descendants. Until then the object lives and every Ref to it reads as alive.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    /// Destroys at once. For tests and tools; never call it from a component hook.
    void DestroyImmediate(SceneObject& object);
    /// Moves the object's root into the scene that survives scene loads.
    void DontDestroyOnLoad(SceneObject& object);

    /// The first active object with this name, in creation order; null when none.
    SceneObject* Find(std::string_view name) const;
    /// Any object with this name, active or not, in creation order; null when none.
    SceneObject* FindIncludingInactive(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (auto& object : objects) {
            if (object->IsDestroyed() || (!includeInactive && !object->ActiveInHierarchy())) {
                continue;
            }
            for (T* c : object->GetComponents<T>()) {
                found.push_back(c);
            }
        }
        return found;
    }
    std::size_t ObjectCount() const { return objects.size(); }

    /// One frame of `unscaledDelta` seconds, in the documented stage order.
    void RunFrame(double unscaledDelta);
    bool InFrame() const { return inFrame; }
    /// The drawing stage, called once per frame between the late updates and the end of the frame.
    void SetRenderer(std::function<void()> render) { renderer = std::move(render); }

    TimeState& GetTime() { return time; }
    const TimeState& GetTime() const { return time; }
    InputState& GetInput() { return input; }
    PhysicsWorld2D& Physics() { return physics; }
    Scheduler& GetScheduler() { return scheduler; }
    RoutineRunner& Routines() { return routines; }
    SceneManager& Scenes() { return scenes; }
    Resources& GetResources() { return resources; }

    /// The hooks below belong to the engine's own pieces, which alone can make an EngineKey.
    /// SceneObject: a component was added; it wakes at once unless a build holds wake-ups.
    void OnComponentAttached(EngineKey key, Component& component);
    /// SceneObject: activation reached the component (Awake the first time, then OnEnable).
    void WakeAndEnable(EngineKey key, Component& component);
    /// SceneObject: deactivation reached the component (OnDisable, its routines end).
    void DisableForDeactivation(EngineKey key, Component& component);
    /// Physics: a trigger callback for the component, after the step.
    void DeliverTrigger(EngineKey key, Component& component, Collider2D& other, bool enter);
    /// SceneManager: destroys every object of the active scene and starts the next one under this name.
    void UnloadActiveScene(EngineKey key, std::string name, int buildIndex);
    /// Resources and SceneManager: holds Awake and OnEnable of what is created until the build ends.
    void BeginConstruction(EngineKey key);
    /// Ends the hold of a copy's build: the copy wakes, once no outer build holds.
    void EndConstruction(EngineKey key, SceneObject& root);
    /// Ends the hold of a scene build: every root of the active scene wakes, in hierarchy order.
    void EndSceneConstruction(EngineKey key);

private:
    void FinishConstruction();
    void RunStarts();
    template <class Hook>
    void Pass(Hook hook);
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void ProcessDestroys();
    void Compact();

    TimeState time;
    InputState input;
    PhysicsWorld2D physics;
    RoutineRunner routines{time};
    Scheduler scheduler{time};
    Resources resources;
    std::unique_ptr<SceneData> activeScene;
    std::unique_ptr<SceneData> persistentScene;
    SceneManager scenes{*this};

    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<Component*> liveComponents;
    std::vector<Ref<SceneObject>> pendingObjects;
    std::vector<Ref<Component>> pendingComponents;
    std::vector<Ref<SceneObject>> constructedRoots;
    std::vector<std::unique_ptr<Component>> graveyard;
    std::function<void()> renderer;
    double fixedAccumulator = 0;
    int constructionDepth = 0;
    int nextSceneHandle = 1;
    bool inFrame = false;
    bool tearingDown = false;
};

/// Shorthands for the current engine.
inline void Destroy(SceneObject& object) {
    Engine::Current().Destroy(object);
}
inline void Destroy(Component& component) {
    Engine::Current().Destroy(component);
}

} // namespace Platform
