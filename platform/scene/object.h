#pragma once

#include <memory>
#include <type_traits>

namespace Platform {

/// Base of everything the engine owns on the game's behalf (scene objects, components). Its life token
/// expires when the engine destroys it, which is what every Ref to it watches.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<void> LifeToken() const { return life; }

protected:
    /// Called by the engine when destruction begins; Refs read null from then on.
    void ExpireLife() { life.reset(); }

private:
    std::shared_ptr<void> life = std::make_shared<char>(0);
};

/// Weak reference to an engine-owned object, through any of its classes or interfaces. Reads as null
/// once the object is destroyed, so a stored Ref never dangles. Copyable; main thread only.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}

    template <class U>
    requires std::is_convertible_v<U*, T*> && std::is_base_of_v<Object, U> Ref(U* object)
        : pointer(object), token(object ? object->LifeToken() : std::weak_ptr<void>{}) {}

    template <class U>
    requires std::is_convertible_v<U*, T*> && std::is_base_of_v<Object, U> Ref(U& object) : Ref(&object) {}

    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : pointer(other.Get()), token(other.Token()) {}

    /// Builds a Ref to an interface of an engine object when the static type does not show the Object
    /// base (the caller knows `object` lives inside `owner`).
    static Ref FromParts(T* object, std::weak_ptr<void> lifeToken) {
        Ref ref;
        ref.pointer = object;
        ref.token = std::move(lifeToken);
        return ref;
    }

    T* Get() const { return token.expired() ? nullptr : pointer; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

    const std::weak_ptr<void>& Token() const { return token; }

private:
    T* pointer = nullptr;
    std::weak_ptr<void> token;
};

} // namespace Platform
