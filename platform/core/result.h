#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace Platform {

/// Why reading outside data failed, in words a user or designer can act on.
struct Error {
    std::string message;
};

/// The value read from outside data (a file, JSON, an HTTP reply), or the error that explains why
/// there is none. Reading a value that is absent is a programming error and asserts.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state(std::move(value)) {}
    Result(Error error) : state(std::move(error)) {}

    bool Ok() const { return std::holds_alternative<T>(state); }
    explicit operator bool() const { return Ok(); }

    T& Value() & {
        assert(Ok());
        return std::get<T>(state);
    }
    const T& Value() const& {
        assert(Ok());
        return std::get<T>(state);
    }
    T&& Value() && {
        assert(Ok());
        return std::get<T>(std::move(state));
    }
    const std::string& ErrorMessage() const {
        assert(!Ok());
        return std::get<Error>(state).message;
    }

private:
    std::variant<T, Error> state;
};

/// Result of an operation that yields nothing but may fail.
struct Done {};
using Status = Result<Done>;

inline Status Success() {
    return Done{};
}

} // namespace Platform
