/*
 * Provides a small value type for grid cells and steps, with componentwise arithmetic and a hash
 * for use as a key in unordered containers.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Oozeway::Helpers {

/// Integer grid position or grid direction; equality by value.
struct IntVector2 {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr IntVector2() = default;
    constexpr IntVector2(std::int32_t x, std::int32_t y) : x(x), y(y) {}

    friend constexpr bool operator==(const IntVector2&, const IntVector2&) = default;
    constexpr bool Equals(const IntVector2& other) const { return *this == other; }

    constexpr IntVector2 operator+(const IntVector2& o) const { return {x + o.x, y + o.y}; }
    constexpr IntVector2 operator-(const IntVector2& o) const { return {x - o.x, y - o.y}; }
    constexpr IntVector2 operator-() const { return {-x, -y}; }
    constexpr IntVector2 operator*(std::int32_t k) const { return {x * k, y * k}; }

    /// Each component reduced to its sign: (−4, 0) gives (−1, 0), (0, 0) stays (0, 0).
    constexpr IntVector2 Normalize() const { return {Sign(x), Sign(y)}; }

    /// "(x, y)".
    std::string ToString() const;

private:
    // Each comparison counts as 0 or 1: -4 gives 0 - 1 = -1, and 0 gives 0.
    static constexpr std::int32_t Sign(std::int32_t v) { return (v > 0) - (v < 0); }
};

} // namespace Oozeway::Helpers

template <>
struct std::hash<Oozeway::Helpers::IntVector2> {
    std::size_t operator()(const Oozeway::Helpers::IntVector2& v) const noexcept {
        // x fills the upper 32 bits and y the lower. Going through uint32_t keeps a negative y
        // from sign-extending over x, so different vectors give different 64-bit values.
        return std::hash<std::int64_t>{}((static_cast<std::int64_t>(v.x) << 32) ^
                                         static_cast<std::uint32_t>(v.y));
    }
};
