/*
 * Holds an object's activation, its components and its place among the scene's roots. An object is
 * effectively active only if it and all its ancestors are, so a change of flag or parent compares
 * that state before and after, and PropagateActivation runs down the subtree only on a real
 * difference. Transform calls the parent and root index methods, since a root has no parent to
 * keep its sibling order; scene->roots does that instead.
 */
#include "platform/scene/scene_object.h"

#include "platform/scene/component.h"
#include "platform/scene/engine.h"

#include <algorithm>

namespace Platform {

SceneObject::SceneObject(Engine& engine, std::string name, SceneData* scene)
    : engine(&engine), name(std::move(name)), scene(scene) {}

void SceneObject::SetLayer(int value) {
    layer = std::clamp(value, 0, 31);
}

bool SceneObject::ActiveInHierarchy() const {
    for (const Transform* t = &transform; t; t = t->Parent()) {
        if (!t->GameObject().activeSelf) {
            return false;
        }
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf == active) {
        return;
    }
    bool was = ActiveInHierarchy();
    activeSelf = active;
    // Under an inactive parent only the flag changes: the effective state is false before and
    // after, so no component is touched.
    if (ActiveInHierarchy() != was) {
        PropagateActivation(!was);
    }
}

void SceneObject::PropagateActivation(bool nowActive) {
    // Hooks may change activation again; each step re-checks the state it acts on.
    std::vector<Ref<Component>> list;
    // Iterates over references taken up front, because a hook may add or destroy components; a
    // destroyed one then reads as null and is skipped.
    list.reserve(components.size());
    for (auto& c : components) {
        list.emplace_back(c.get());
    }
    for (auto& ref : list) {
        Component* c = ref.Get();
        if (!c) {
            continue;
        }
        if (nowActive) {
            if (ActiveInHierarchy()) {
                engine->WakeAndEnable(EngineKey{}, *c);
            }
        } else {
            engine->DisableForDeactivation(EngineKey{}, *c);
        }
    }
    auto children = transform.Children();
    for (Transform* child : children) {
        SceneObject& o = child->GameObject();
        // A child switched off by itself was inactive before and stays so, hence its whole subtree
        // is left alone.
        if (o.activeSelf && !o.destroyed) {
            o.PropagateActivation(nowActive);
        }
    }
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    component->owner = this;
    // Taken before the move empties the pointer. Owner and list entry are set before the engine is
    // told, as it may wake the component at once.
    Component& ref = *component;
    components.push_back(std::move(component));
    engine->OnComponentAttached(EngineKey{}, ref);
}

bool SceneObject::IsComponentDestroyed(const Component& c) const {
    return c.destroyed;
}

const SceneData& SceneObject::Scene() const {
    return *scene;
}

void SceneObject::OnParentChanged() {
    Transform* parent = transform.Parent();
    if (parent) {
        // Must come before the reassignment below, while scene still points to the scene whose
        // roots may list this object.
        std::erase(scene->roots, this);
        std::function<void(SceneObject&)> assign = [&](SceneObject& o) {
            o.scene = parent->GameObject().scene;
            for (Transform* child : o.transform.Children()) {
                assign(child->GameObject());
            }
        };
        assign(*this);
    } else if (std::find(scene->roots.begin(), scene->roots.end(), this) == scene->roots.end()) {
        // A detached object becomes a root of the scene it was already in; the search above
        // prevents a second entry.
        scene->roots.push_back(this);
    }
}

void SceneObject::OnHierarchyActivationMaybeChanged(bool wasActive) {
    bool now = ActiveInHierarchy();
    if (now != wasActive) {
        PropagateActivation(now);
    }
}

int SceneObject::RootSiblingIndex() const {
    auto& roots = scene->roots;
    return static_cast<int>(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

void SceneObject::SetRootSiblingIndex(int index) {
    auto& roots = scene->roots;
    std::erase(roots, this);
    index = std::clamp(index, 0, static_cast<int>(roots.size()));
    roots.insert(roots.begin() + index, this);
}

} // namespace Platform
