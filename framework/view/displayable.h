#pragma once

#include <memory>
#include <optional>
#include <typeindex>

namespace Framekit::View {

/// The run-time type identity the view framework files viewers under.
using TypeKey = std::type_index;

/// Base of everything that can be displayed. The most-derived class is found by RTTI; a class that wants
/// to be found through its direct base class as well names it with FRAMEKIT_DIRECT_BASE(Base).
class Displayable {
public:
    virtual ~Displayable() = default;
    virtual std::optional<TypeKey> DirectBaseType() const { return std::nullopt; }
};

#define FRAMEKIT_DIRECT_BASE(Base)                                                                           \
    std::optional<::Framekit::View::TypeKey> DirectBaseType() const override {                               \
        return ::Framekit::View::TypeKey(typeid(Base));                                                      \
    }

/// What is handed to a viewer: an object owned elsewhere (the field, the level controller, a component),
/// which must outlive its display or be hidden first, or a record the display keeps alive (window data).
class DisplayTarget {
public:
    DisplayTarget() = default;
    DisplayTarget(std::nullptr_t) {}
    DisplayTarget(Displayable& object) : object(&object) {}
    DisplayTarget(std::shared_ptr<Displayable> record) : object(record.get()), owner(std::move(record)) {}
    template <class T>
    requires std::is_base_of_v<Displayable, T> DisplayTarget(std::shared_ptr<T> record)
        : DisplayTarget(std::static_pointer_cast<Displayable>(std::move(record))) {}

    Displayable* Get() const { return object; }
    explicit operator bool() const { return object != nullptr; }

private:
    Displayable* object = nullptr;
    std::shared_ptr<Displayable> owner;
};

} // namespace Framekit::View
