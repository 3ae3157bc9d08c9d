#pragma once

#include "platform/core/log.h"
#include "platform/core/type_name.h"
#include "platform/scene/engine.h"

#include <fmt/format.h>
#include <string>

namespace Framekit::Additions {

/// A plain process-wide singleton, built with T's default constructor on first use and never replaced.
template <class T>
class Singletone {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }

protected:
    Singletone() = default;
};

/// A scene-component singleton. Instance finds the live component of type T in the scenes, or creates
/// an object named after T carrying one (logged). A second instance that wakes up warns and destroys
/// its own object. Derived classes that override Awake call BehaviourSingletone<T>::Awake first.
template <class T>
class BehaviourSingletone : public Platform::Component {
public:
    static T& Instance() {
        if (T* live = instance.Get()) {
            return *live;
        }
        Platform::Engine& engine = Platform::Engine::Current();
        if (T* found = engine.FindObjectOfType<T>()) {
            instance = Platform::Ref<T>(found);
            return *found;
        }
        std::string name = ShortName();
        Platform::Log::Info(fmt::format("Adding new {0} singleton to the scene.", name));
        T& created = engine.CreateObject(name).template AddComponent<T>();
        instance = Platform::Ref<T>(&created);
        return created;
    }
    static bool Exists() { return static_cast<bool>(instance); }

protected:
    void Awake() override {
        T* self = static_cast<T*>(this);
        if (T* live = instance.Get(); live && live != self) {
            Platform::Log::Warning(
                fmt::format("Another instance of {0} singleton already exists; destroying {1}.", ShortName(),
                            GameObject().Name()));
            Platform::Destroy(GameObject());
            return;
        }
        instance = Platform::Ref<T>(self);
    }

private:
    static std::string ShortName() {
        std::string full = Platform::TypeName<T>();
        auto dot = full.rfind('.');
        return dot == std::string::npos ? full : full.substr(dot + 1);
    }
    static inline Platform::Ref<T> instance;
};

} // namespace Framekit::Additions
