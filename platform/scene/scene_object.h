#pragma once

#include "platform/scene/object.h"
#include "platform/scene/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Platform {

class Component;
class Engine;
struct SceneData;

/// An object in a scene: a name, activation, a physics layer, a transform with its place in the
/// hierarchy, and components. Created and owned by the Engine (Engine::CreateObject, Instantiate);
/// game code holds Ref<SceneObject>. Main thread only.
class SceneObject final : public Object {
public:
    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    /// Physics layer 0..31 (8 is the obstacle layer).
    int Layer() const { return layer; }
    void SetLayer(int value);

    bool ActiveSelf() const { return activeSelf; }
    /// Active itself and every ancestor active.
    bool ActiveInHierarchy() const;
    /// Deactivating disables every enabled component of the hierarchy (OnDisable) and ends their
    /// routines; activating wakes and enables them.
    void SetActive(bool active);

    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }

    /// Adds a component of type T built from the arguments; it wakes at once when the object is active
    /// (unless the object is still being built by Instantiate).
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    /// The first component of type T (or implementing T) not yet destroyed, or null.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !IsComponentDestroyed(*c)) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        CollectComponents(found);
        return found;
    }
    /// Searches this object, then its descendants depth-first in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    /// Searches this object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->Parent()) {
            if (T* c = t->GameObject().GetComponent<T>()) {
                return c;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    Engine& GetEngine() const { return *engine; }
    /// The scene the object belongs to (its root's scene).
    const SceneData& Scene() const;
    bool IsDestroyed() const { return destroyed; }

private:
    friend class Engine;
    friend class Transform;
    SceneObject(Engine& engine, std::string name, SceneData* scene);

    void Attach(std::unique_ptr<Component> component);
    bool IsComponentDestroyed(const Component& c) const;
    template <class T>
    void CollectComponents(std::vector<T*>& found) const {
        for (auto& c : components) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !IsComponentDestroyed(*c)) {
                found.push_back(typed);
            }
        }
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return;
        }
        CollectComponents(found);
        for (Transform* child : transform.Children()) {
            child->GameObject().CollectInChildren(found, includeInactive);
        }
    }

    void OnParentChanged();
    void OnHierarchyActivationMaybeChanged(bool wasActive);
    void PropagateActivation(bool nowActive);
    int RootSiblingIndex() const;
    void SetRootSiblingIndex(int index);

    Engine* engine;
    std::string name;
    SceneData* scene;
    int layer = 0;
    bool activeSelf = true;
    bool destroyed = false;
    Transform transform{*this};
    std::vector<std::unique_ptr<Component>> components;
};

} // namespace Platform
