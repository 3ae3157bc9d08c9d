#pragma once

#include "platform/scene/object.h"

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Framekit::Services {

/// A service registered in the Container answers the type it is registered and looked up under.
class IService {
public:
    virtual ~IService() = default;
    virtual std::type_index ServiceType() const = 0;
};

/// The process-wide service locator: one service per type. Plain services are shared (the container
/// keeps them alive); scene components are registered by reference and read as absent once destroyed,
/// so a service never outlives its scene unseen. Main thread only.
class Container {
public:
    /// Registers under the service's ServiceType; an already registered type keeps the old service and
    /// logs an error.
    static void Add(std::shared_ptr<IService> service);
    /// Registers a scene component without owning it; a service that is not a scene object (nothing
    /// would tell when it dies) is refused with an error logged.
    static void Add(IService& component);
    /// Replaces any service of that type, silently; by reference only a scene component, as with Add.
    static void AddOrReplace(std::shared_ptr<IService> service);
    static void AddOrReplace(IService& component);

    /// The service registered under T; null and an error logged when there is none.
    template <class T>
    static std::shared_ptr<T> Get() {
        return std::dynamic_pointer_cast<T>(Find(typeid(T), true));
    }
    /// The service registered under T; `defaultService` and a warning logged when there is none.
    template <class T>
    static std::shared_ptr<T> Get(std::shared_ptr<T> defaultService) {
        auto found = std::dynamic_pointer_cast<T>(Find(typeid(T), false));
        return found ? found : std::move(defaultService);
    }
    template <class T>
    static bool Contains() {
        return Contains(typeid(T));
    }
    static bool Contains(std::type_index type);
    template <class T>
    static void Remove() {
        Remove(typeid(T));
    }
    static void Remove(std::type_index type);
    /// Disposes every disposable service, empties the registry.
    static void Clear();
    static std::vector<std::shared_ptr<IService>> Services();

private:
    struct Entry {
        std::shared_ptr<IService> service;
        std::weak_ptr<void> life; // for borrowed components: the entry is gone once it expires
        bool borrowed = false;
    };
    static std::unordered_map<std::type_index, Entry>& Registry();
    static void Borrow(IService& component, bool replace);
    static std::shared_ptr<IService> Find(std::type_index type, bool missingIsError);
    static void Insert(Entry entry, bool replace);
    static void DropExpired();
};

} // namespace Framekit::Services
