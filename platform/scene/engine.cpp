/*
 * Runs the frame loop and ends the lives of scene objects and components. RunFrame advances the
 * clock, then drives starts, fixed steps, updates, routines and drawing, and afterwards carries
 * out the destruction that Destroy queued. The passes walk liveComponents by index; destruction
 * sets entries there to null, and Compact later removes them and frees the memory, so hooks can
 * add components during a pass. Building a template copy or a scene raises constructionDepth,
 * which holds wake-ups back until the outermost build ends.
 */
#include "platform/scene/engine.h"

#include "platform/core/log.h"
#include "platform/core/main_thread_dispatcher.h"
#include "platform/physics/collider2d.h"

#include <algorithm>
#include <cassert>

namespace Platform {
namespace {

// Engines in use, newest last: each live engine from its construction to its destruction, and once more
// while it runs a frame or tears down, so that its components reach it through the facades. The newest
// entry is the current engine; a destroyed engine leaves no entry behind, whatever the order.
std::vector<Engine*>& InUse() {
    static std::vector<Engine*> engines;
    return engines;
}

// Makes an engine current for a scope; the scope's entry is its own, so entries pushed meanwhile stay.
class CurrentScope {
public:
    explicit CurrentScope(Engine& engine) : engine(engine) { InUse().push_back(&engine); }
    ~CurrentScope() {
        auto& engines = InUse();
        // Searching from the back removes the newest entry for this engine and keeps the one from
        // its constructor: A, B, A becomes A, B. The base() of the next reverse iterator points at
        // the element found.
        auto last = std::find(engines.rbegin(), engines.rend(), &engine);
        if (last != engines.rend()) {
            engines.erase(std::next(last).base());
        }
    }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    Engine& engine;
};

// A fixed step that is due up to this much early counts as due, so that frame times summed in
// floating point do not drop or double a step.
constexpr double STEP_TOLERANCE = 1e-9;

} // namespace

Engine::Engine()
    : activeScene(std::make_unique<SceneData>()), persistentScene(std::make_unique<SceneData>()) {
    activeScene->handle = nextSceneHandle++;
    persistentScene->handle = nextSceneHandle++;
    persistentScene->name = "DontDestroyOnLoad";
    InUse().push_back(this);
}

Engine::~Engine() {
    // From here on Compact does nothing, so a DestroyImmediate from a hook cannot free objects
    // that the loops below still use.
    tearingDown = true;
    {
        // Components may reach the engine (physics, routines) while they are destroyed.
        CurrentScope scope(*this);
        for (SceneData* scene : {activeScene.get(), persistentScene.get()}) {
            // A copy, because DestroyNow erases each root from the scene's own list.
            auto roots = scene->roots;
            for (SceneObject* root : roots) {
                DestroyNow(*root);
            }
        }
        objects.clear();
    }
    std::erase(InUse(), this);
}

Engine& Engine::Current() {
    assert(HasCurrent() && "no engine: create a host first");
    return *InUse().back();
}

bool Engine::HasCurrent() {
    return !InUse().empty();
}

SceneObject& Engine::CreateObject(std::string name, Transform* parent) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), activeScene.get()));
    SceneObject& ref = *object;
    objects.push_back(std::move(object));
    ref.scene->roots.push_back(&ref);
    if (parent) {
        ref.GetTransform().SetParent(parent, false);
    }
    return ref;
}

// Queuing the same object twice is harmless: the first destruction expires its life token, so the
// second Ref reads as null in ProcessDestroys.
void Engine::Destroy(SceneObject& object) {
    if (!object.IsDestroyed()) {
        pendingObjects.emplace_back(&object);
    }
}

void Engine::Destroy(Component& component) {
    if (!component.destroyed) {
        pendingComponents.emplace_back(&component);
    }
}

// Compacts at once, which shortens liveComponents; a pass under way would then index past its end
// with the count it took at the start.
void Engine::DestroyImmediate(SceneObject& object) {
    if (!object.IsDestroyed()) {
        DestroyNow(object);
        Compact();
    }
}

void Engine::DontDestroyOnLoad(SceneObject& object) {
    SceneObject& root = object.GetTransform().Root()->GameObject();
    if (root.scene == persistentScene.get()) {
        return;
    }
    std::erase(root.scene->roots, &root);
    persistentScene->roots.push_back(&root);
    // Every descendant needs the new scene, not just the root: DestroyNow erases an object from
    // the roots of the scene it names.
    std::function<void(SceneObject&)> assign = [&](SceneObject& o) {
        o.scene = persistentScene.get();
        for (Transform* child : o.GetTransform().Children()) {
            assign(child->GameObject());
        }
    };
    assign(root);
}

SceneObject* Engine::Find(std::string_view name) const {
    for (auto& object : objects) {
        // Destroyed objects stay in the list until Compact, so they have to be skipped here.
        if (!object->IsDestroyed() && object->ActiveInHierarchy() && object->Name() == name) {
            return object.get();
        }
    }
    return nullptr;
}

SceneObject* Engine::FindIncludingInactive(std::string_view name) const {
    for (auto& object : objects) {
        if (!object->IsDestroyed() && object->Name() == name) {
            return object.get();
        }
    }
    return nullptr;
}

// The component is listed even when it does not wake yet; RunStarts and Pass skip it until its
// flags are set.
void Engine::OnComponentAttached(EngineKey key, Component& component) {
    liveComponents.push_back(&component);
    if (constructionDepth == 0 && component.GameObject().ActiveInHierarchy()) {
        WakeAndEnable(key, component);
    }
}

void Engine::WakeAndEnable(EngineKey, Component& component) {
    if (component.destroyed) {
        return;
    }
    if (!component.awake) {
        component.awake = true;
        component.Awake();
    }
    // Awake may have disabled, deactivated or destroyed the component, so everything is checked
    // again. enabledState pairs the hooks: no second OnEnable comes without an OnDisable between
    // them.
    if (component.enabled && !component.enabledState && !component.destroyed &&
        component.GameObject().ActiveInHierarchy()) {
        component.enabledState = true;
        component.OnEnable();
    }
}

void Engine::DisableForDeactivation(EngineKey, Component& component) {
    if (component.enabledState) {
        component.enabledState = false;
        component.OnDisable();
    }
    // Routines end even when the component was not enabled and got no OnDisable.
    routines.StopAll(component);
}

void Engine::DeliverTrigger(EngineKey, Component& component, Collider2D& other, bool enter) {
    if (enter) {
        component.OnTriggerEnter2D(other);
    } else {
        component.OnTriggerExit2D(other);
    }
}

void Engine::BeginConstruction(EngineKey) {
    ++constructionDepth;
}

void Engine::EndConstruction(EngineKey, SceneObject& root) {
    constructedRoots.emplace_back(&root);
    FinishConstruction();
}

void Engine::EndSceneConstruction(EngineKey) {
    for (SceneObject* root : activeScene->roots) {
        constructedRoots.emplace_back(root);
    }
    FinishConstruction();
}

// Only the outermost build wakes anything. When a factory instantiates another template, the depth
// goes 1, 2, 1, 0: the inner root is recorded first and waits, then both wake at 0, inner before
// outer.
void Engine::FinishConstruction() {
    if (--constructionDepth > 0) {
        return;
    }
    // Taken out of the member first, since an Awake may instantiate a template, which records and
    // wakes roots of its own during this loop. The Refs skip roots destroyed in the meantime.
    auto roots = std::move(constructedRoots);
    constructedRoots.clear();
    for (auto& ref : roots) {
        if (SceneObject* built = ref.Get(); built && built->ActiveInHierarchy()) {
            built->PropagateActivation(true);
        }
    }
}

void Engine::UnloadActiveScene(EngineKey, std::string name, int buildIndex) {
    auto roots = activeScene->roots;
    for (SceneObject* root : roots) {
        DestroyNow(*root);
    }
    Compact();
    activeScene->roots.clear();
    // The same SceneData serves the next scene, so pointers to it stay valid; the fresh handle
    // tells the two scenes apart.
    activeScene->handle = nextSceneHandle++;
    activeScene->name = std::move(name);
    activeScene->buildIndex = buildIndex;
}

// The order matters: OnDisable, end of routines, OnDestroy, and only then the life token expires,
// so Refs to the component still work inside its last hooks. A component that never woke gets no
// OnDestroy.
void Engine::DestroyComponentNow(Component& component) {
    if (component.destroyed) {
        return;
    }
    if (component.enabledState) {
        component.enabledState = false;
        component.OnDisable();
    }
    routines.StopAll(component);
    if (component.awake) {
        component.OnDestroy();
    }
    component.destroyed = true;
    component.ExpireLife();
    // Set to null rather than erased, so the indexes of a running pass stay right.
    std::replace(liveComponents.begin(), liveComponents.end(), &component, static_cast<Component*>(nullptr));
    auto& list = component.GameObject().components;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &component; });
    if (it != list.end()) {
        // Keep the memory until the frame's passes are over: a pass may still hold the pointer.
        graveyard.push_back(std::move(*it));
        list.erase(it);
    }
}

void Engine::DestroyNow(SceneObject& object) {
    if (object.destroyed) {
        return;
    }
    bool wasActive = object.ActiveInHierarchy();
    // Set before any hook runs, so a nested call for the same object returns at once. Children go
    // first, so their OnDestroy hooks run before those of this object.
    object.destroyed = true;
    auto children = object.GetTransform().Children();
    for (Transform* child : children) {
        DestroyNow(child->GameObject());
    }
    // Two loops, so that all components are disabled before the first OnDestroy: with A and B the
    // order is disable A, disable B, destroy A, destroy B.
    for (auto& component : object.components) {
        Component& c = *component;
        if (wasActive && c.enabledState) {
            c.enabledState = false;
            c.OnDisable();
        }
        routines.StopAll(c);
    }
    for (auto& component : object.components) {
        Component& c = *component;
        if (c.awake) {
            c.OnDestroy();
        }
        c.destroyed = true;
        c.ExpireLife();
        std::replace(liveComponents.begin(), liveComponents.end(), &c, static_cast<Component*>(nullptr));
    }
    object.ExpireLife();
    object.GetTransform().DetachFromParent();
    std::erase(object.scene->roots, &object);
}

void Engine::ProcessDestroys() {
    // Destroying can queue more destruction (OnDestroy hooks); repeat until nothing is left.
    while (!pendingObjects.empty() || !pendingComponents.empty()) {
        // The queues are moved out before the walk because hooks may append to them; what they add
        // is handled in the next round.
        auto components = std::move(pendingComponents);
        pendingComponents.clear();
        for (auto& ref : components) {
            if (Component* c = ref.Get()) {
                DestroyComponentNow(*c);
            }
        }
        auto pending = std::move(pendingObjects);
        pendingObjects.clear();
        for (auto& ref : pending) {
            if (SceneObject* o = ref.Get()) {
                DestroyNow(*o);
            }
        }
    }
}

void Engine::Compact() {
    if (tearingDown) {
        return;
    }
    std::erase(liveComponents, nullptr);
    std::erase_if(objects, [](const std::unique_ptr<SceneObject>& o) { return o->destroyed; });
    graveyard.clear();
}

// Runs before each stage that calls update hooks, since Pass skips components that have not
// started. Those added by a Start wait for the next call, and the flag is set before the hook so
// that it runs once.
void Engine::RunStarts() {
    const std::size_t count = liveComponents.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = liveComponents[i];
        if (c && !c->started && c->awake && c->IsActiveAndEnabled()) {
            c->started = true;
            c->Start();
        }
    }
}

template <class Hook>
void Engine::Pass(Hook hook) {
    // Components added during the pass join the next one.
    const std::size_t count = liveComponents.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read from the list each time, as a hook may add components and so move its storage.
        Component* c = liveComponents[i];
        if (c && c->started && c->IsActiveAndEnabled()) {
            hook(*c);
        }
    }
}

void Engine::RunFrame(double unscaledDelta) {
    assert(!inFrame && "RunFrame is not re-entrant");
    CurrentScope scope(*this);
    inFrame = true;

    // The cap limits game time only: with a maximum of 0.1 and a time scale of 0.5, a 0.4 s frame
    // gives a deltaTime of 0.05, while unscaledTime grows by 0.4.
    double frame = std::min(unscaledDelta, time.maximumDeltaTime);
    double scaled = frame * time.timeScale;
    time.unscaledDeltaTime = unscaledDelta;
    time.unscaledTime += unscaledDelta;
    time.deltaTime = scaled;
    time.time += scaled;
    ++time.frameCount;

    input.BeginFrame();
    RunStarts();

    fixedAccumulator += scaled;
    // Runs as many steps as the saved time covers: 0.05 s with steps of 0.02 gives two and keeps
    // 0.01 for the next frame. A step length of zero would never use up the time, hence the first
    // test.
    while (time.fixedDeltaTime > 0 && fixedAccumulator + STEP_TOLERANCE >= time.fixedDeltaTime) {
        fixedAccumulator -= time.fixedDeltaTime;
        time.fixedTime += time.fixedDeltaTime;
        time.inFixedStep = true;
        time.deltaTime = time.fixedDeltaTime;
        RunStarts();
        Pass([](Component& c) { c.FixedUpdate(); });
        // Marked before the physics step: a wait begun in FixedUpdate resumes after this step, one
        // begun in a trigger callback after the next.
        routines.Begin(EngineKey{}, WaitKind::FixedUpdate);
        physics.Step(time.fixedDeltaTime);
        physics.DispatchTriggers();
        routines.ResumeStage(EngineKey{}, WaitKind::FixedUpdate);
        time.inFixedStep = false;
    }
    time.deltaTime = scaled;

    // Drained before RunStarts, so components created by this work can start before this frame's
    // Update.
    MainThreadDispatcher::Drain();
    RunStarts();
    routines.Begin(EngineKey{}, WaitKind::NextFrame);
    Pass([](Component& c) { c.Update(); });
    routines.ResumeStage(EngineKey{}, WaitKind::NextFrame);
    scheduler.RunDue(EngineKey{});
    Pass([](Component& c) { c.LateUpdate(); });
    if (renderer) {
        renderer();
    }
    routines.Begin(EngineKey{}, WaitKind::EndOfFrame);
    routines.ResumeStage(EngineKey{}, WaitKind::EndOfFrame);
    scenes.AdvanceAsync(EngineKey{});

    ProcessDestroys();
    // Pending scene changes apply outside the frame, once its hooks are done, because
    // UnloadActiveScene compacts the lists. Destruction queued meanwhile is handled right after.
    inFrame = false;
    scenes.ApplyPending(EngineKey{});
    ProcessDestroys();
    Compact();
}

} // namespace Platform
