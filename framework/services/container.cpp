/*
 * Keeps one entry per service type in a static map and serves lookups from it. Add and
 * AddOrReplace both end in Insert, directly for shared services and through Borrow for scene
 * components. Borrowed entries carry a life token, and the public operations drop the expired ones
 * before they use the map, so a destroyed component is neither found nor in the way of a new one.
 */
#include "framework/services/container.h"

#include "platform/core/disposable.h"
#include "platform/core/log.h"
#include "platform/core/type_name.h"
#include "platform/scene/object_text.h"

#include <fmt/format.h>

namespace Framekit::Services {

// A function-local static is built on first use, so registering works even during static
// initialisation.
std::unordered_map<std::type_index, Container::Entry>& Container::Registry() {
    static std::unordered_map<std::type_index, Entry> registry;
    return registry;
}

void Container::DropExpired() {
    // The borrowed test is essential: a shared service has an empty life token, which also counts
    // as expired, and would be erased here.
    std::erase_if(Registry(),
                  [](const auto& item) { return item.second.borrowed && item.second.life.expired(); });
}

void Container::Borrow(IService& component, bool replace) {
    auto* object = dynamic_cast<Platform::Object*>(&component);
    if (!object) {
        // Nothing would tell when a plain object dies, so the entry could neither watch nor keep it.
        Platform::Log::Error(fmt::format(
            "Container: cannot borrow service (type={0}, obj={1}): only scene components are registered by "
            "reference; add a shared pointer instead.",
            Platform::TypeName(component.ServiceType()), Platform::ObjectText(component)));
        return;
    }
    Entry entry;
    // Borrowed: the engine owns the component; the entry only watches its life.
    entry.service = std::shared_ptr<IService>(&component, [](IService*) {});
    entry.life = object->LifeToken();
    entry.borrowed = true;
    Insert(std::move(entry), replace);
}

void Container::Insert(Entry entry, bool replace) {
    // Dropping dead entries first lets a plain Add succeed when the previous component of that
    // type has been destroyed.
    DropExpired();
    std::type_index type = entry.service->ServiceType();
    auto& registry = Registry();
    auto it = registry.find(type);
    if (it != registry.end() && !replace) {
        Platform::Log::Error(
            fmt::format("Container: failed add new service (type={0}, obj={1}) to the container due to "
                        "services (type={0}, "
                        "obj={2}) already exist. Use AddOrReplace method if you want change old service.",
                        Platform::TypeName(type), Platform::ObjectText(*entry.service),
                        Platform::ObjectText(*it->second.service)));
        return;
    }
    if (it != registry.end()) {
        // emplace does nothing when the key is present, so the old entry has to be erased first.
        registry.erase(it);
        registry.emplace(type, std::move(entry));
        return;
    }
    // The text is taken before the move, which leaves entry.service empty.
    std::string text = Platform::ObjectText(*entry.service);
    registry.emplace(type, std::move(entry));
    if (!replace) {
        Platform::Log::Info(
            fmt::format("Container: object (type={0}, obj={1}) succeffully added to the container.",
                        Platform::TypeName(type), text));
    }
}

void Container::Add(std::shared_ptr<IService> service) {
    // A null service is ignored without a message.
    if (service) {
        Insert({std::move(service), {}, false}, false);
    }
}

void Container::Add(IService& component) {
    Borrow(component, false);
}

void Container::AddOrReplace(std::shared_ptr<IService> service) {
    if (service) {
        Insert({std::move(service), {}, false}, true);
    }
}

void Container::AddOrReplace(IService& component) {
    Borrow(component, true);
}

std::shared_ptr<IService> Container::Find(std::type_index type, bool missingIsError) {
    DropExpired();
    auto& registry = Registry();
    if (auto it = registry.find(type); it != registry.end()) {
        // For a borrowed component this pointer does not extend its life, so callers should look
        // it up again rather than hold it across scene changes.
        return it->second.service;
    }
    auto message =
        fmt::format("Container: service {0} isn't exist in the container.", Platform::TypeName(type));
    if (missingIsError) {
        Platform::Log::Error(std::move(message));
    } else {
        Platform::Log::Warning(std::move(message));
    }
    return nullptr;
}

bool Container::Contains(std::type_index type) {
    DropExpired();
    return Registry().count(type) > 0;
}

void Container::Remove(std::type_index type) {
    DropExpired();
    // Removing a type that is absent, or whose component has died, logs nothing.
    if (Registry().erase(type) > 0) {
        Platform::Log::Info(fmt::format("Container: service {0} removed.", Platform::TypeName(type)));
    }
}

void Container::Clear() {
    DropExpired();
    // Dispose from a copy: a service's Dispose may reach the container.
    auto entries = Registry();
    // The copied shared pointers also keep shared services alive through the loop, even if one
    // Dispose removes another service.
    for (auto& [type, entry] : entries) {
        if (auto* disposable = dynamic_cast<Platform::IDisposable*>(entry.service.get())) {
            disposable->Dispose();
        }
    }
    // Services that a Dispose registered meanwhile are dropped here too, without being disposed.
    Registry().clear();
    Platform::Log::Info("Container: all services removed.");
}

std::vector<std::shared_ptr<IService>> Container::Services() {
    DropExpired();
    std::vector<std::shared_ptr<IService>> all;
    for (auto& [type, entry] : Registry()) {
        all.push_back(entry.service);
    }
    return all;
}

} // namespace Framekit::Services
