#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Platform {

namespace Detail {

/// Who a delegate calls: an object and a method or free function, compared byte for byte, or, for an
/// arbitrary callable, a number given once when it was wrapped (its copies share it).
struct DelegateIdentity {
    const void* object = nullptr;
    std::array<unsigned char, 16> method{};
    std::uint64_t callable = 0;

    friend bool operator==(const DelegateIdentity&, const DelegateIdentity&) = default;

    template <class M>
    static DelegateIdentity Of(const void* object, M method) {
        static_assert(sizeof(M) <= 16, "method pointer too large for delegate identity");
        DelegateIdentity id;
        id.object = object;
        std::memcpy(id.method.data(), &method, sizeof(M));
        return id;
    }
    static DelegateIdentity Unique() {
        static std::atomic<std::uint64_t> next{1};
        DelegateIdentity id;
        id.callable = next.fetch_add(1);
        return id;
    }
};

} // namespace Detail

template <class Signature>
class Delegate;

/// A callable with an identity, so that the same handler can be unsubscribed later:
/// `Delegate(this, &Foo::OnBar)` equals every other delegate made from the same object and method;
/// a free function equals itself; a lambda equals only copies of the delegate it was wrapped in.
template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;

    template <class T, class Owner>
    requires std::is_base_of_v<Owner, T> Delegate(T* object, R (Owner::*method)(Args...))
        : call(
              [object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); }),
          id(Detail::DelegateIdentity::Of(object, method)) {}

    template <class T, class Owner>
    requires std::is_base_of_v<Owner, T> Delegate(const T* object, R (Owner::*method)(Args...) const)
        : call(
              [object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); }),
          id(Detail::DelegateIdentity::Of(object, method)) {}

    Delegate(R (*function)(Args...)) : call(function), id(Detail::DelegateIdentity::Of(nullptr, function)) {}

    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Delegate> && !std::is_pointer_v<std::decay_t<F>> &&
             std::is_invocable_r_v<R, F&, Args...>) Delegate(F&& callable)
        : call(std::forward<F>(callable)), id(Detail::DelegateIdentity::Unique()) {}

    R operator()(Args... args) const { return call(std::forward<Args>(args)...); }
    explicit operator bool() const { return static_cast<bool>(call); }

    friend bool operator==(const Delegate& a, const Delegate& b) { return a.id == b.id; }

private:
    std::function<R(Args...)> call;
    Detail::DelegateIdentity id;
};

/// A subscription that ends when it goes out of scope: a member of a subscriber that lives shorter than
/// the event it listens to. Disconnecting after the event itself was destroyed does nothing. Movable, not
/// copyable; assigning a new connection ends the old one first. Main thread only.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ScopedConnection(ScopedConnection&& other) noexcept
        : alive(std::move(other.alive)), remove(std::move(other.remove)) {
        other.remove = nullptr;
    }
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            alive = std::move(other.alive);
            remove = std::move(other.remove);
            other.remove = nullptr;
        }
        return *this;
    }
    ~ScopedConnection() { Disconnect(); }

    /// Removes the subscription now; nothing when it already ended or its event is gone.
    void Disconnect() {
        if (remove && !alive.expired()) {
            remove();
        }
        remove = nullptr;
        alive.reset();
    }

    bool Connected() const { return remove && !alive.expired(); }

private:
    template <class... Args>
    friend class Event;
    ScopedConnection(std::weak_ptr<const void> alive, std::function<void()> remove)
        : alive(std::move(alive)), remove(std::move(remove)) {}

    std::weak_ptr<const void> alive;
    std::function<void()> remove;
};

/// A multicast event: handlers run in subscription order. Raising works on a snapshot of the handler
/// list, so handlers may subscribe or unsubscribe (themselves or others) while it is raised: the
/// change takes effect from the next raise. Main thread only.
template <class... Args>
class Event {
public:
    using Handler = Delegate<void(Args...)>;

    Event() = default;
    // A copy takes the handlers but not the scoped connections: those stay with the event they were made on.
    Event(const Event& other) : handlers(other.handlers) {}
    Event& operator=(const Event& other) {
        handlers = other.handlers;
        return *this;
    }

    /// Subscribes the handler until the returned connection is destroyed or disconnected.
    [[nodiscard]] ScopedConnection Connect(Handler handler) {
        *this += handler;
        if (!lifetime) {
            lifetime = std::make_shared<const char>('\0');
        }
        return ScopedConnection(lifetime, [this, handler = std::move(handler)] { *this -= handler; });
    }

    Event& operator+=(Handler handler) {
        auto next = std::make_shared<std::vector<Handler>>(handlers ? *handlers : std::vector<Handler>{});
        next->push_back(std::move(handler));
        handlers = std::move(next);
        return *this;
    }

    /// Removes the last subscription equal to the handler; nothing when there is none.
    Event& operator-=(const Handler& handler) {
        if (!handlers) {
            return *this;
        }
        for (auto it = handlers->rbegin(); it != handlers->rend(); ++it) {
            if (*it == handler) {
                auto next = std::make_shared<std::vector<Handler>>(*handlers);
                next->erase(next->begin() + (std::distance(it, handlers->rend()) - 1));
                handlers = next->empty() ? nullptr : std::move(next);
                break;
            }
        }
        return *this;
    }

    void operator()(Args... args) const { Invoke(args...); }

    void Invoke(Args... args) const {
        auto snapshot = handlers;
        if (!snapshot) {
            return;
        }
        for (const auto& handler : *snapshot) {
            handler(args...);
        }
    }

    bool HasHandlers() const { return handlers != nullptr; }
    std::size_t Count() const { return handlers ? handlers->size() : 0; }
    void Clear() { handlers.reset(); }

private:
    std::shared_ptr<const std::vector<Handler>> handlers;
    // Expires with the event, so that a connection outliving it does not touch freed memory.
    std::shared_ptr<const char> lifetime;
};

} // namespace Platform
