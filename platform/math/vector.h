/*
 * Provides small value types for 2D and 3D vectors, with arithmetic, length, interpolation and
 * comparison kept in the header. Operators return new values, and the compound forms are written
 * in terms of them. A Vector2 converts silently to a Vector3 with z 0, while the way back needs an
 * explicit XY call. Comparison with == is exact, so computed values are better compared with
 * Approximately.
 */
#pragma once

#include <cmath>

namespace Platform {

struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float k) const { return {x * k, y * k}; }
    // k must not be 0; the result would hold infinities or NaN.
    constexpr Vector2 operator/(float k) const { return {x / k, y / k}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    friend constexpr bool operator==(Vector2, Vector2) = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Saves the square root where lengths are just compared with each other or tested against
    // zero.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    /// The unit vector, or zero for a (near) zero vector.
    Vector2 Normalized() const {
        // Lengths up to 0.00001 count as zero, which keeps the division from blowing up rounding
        // noise into a direction.
        float m = Magnitude();
        return m > 1e-5f ? *this / m : Vector2{};
    }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // t is not clamped, unlike in Vector3: from 0 to 10 with t 1.5 gives 15.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }
    static constexpr Vector2 Up() { return {0, 1}; }
    static constexpr Vector2 Down() { return {0, -1}; }
    static constexpr Vector2 Left() { return {-1, 0}; }
    static constexpr Vector2 Right() { return {1, 0}; }
};

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3() = default;
    // Leaving out z gives 0, so a pair in braces is enough for a point on the plane.
    constexpr Vector3(float x, float y, float z = 0) : x(x), y(y), z(z) {}
    /// A 2D vector with z = 0, as a position on the field plane.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float k) const { return {x * k, y * k, z * k}; }
    constexpr Vector3 operator/(float k) const { return {x / k, y / k, z / k}; }
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    friend constexpr bool operator==(const Vector3&, const Vector3&) = default;

    constexpr Vector2 XY() const { return {x, y}; }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    Vector3 Normalized() const {
        float m = Magnitude();
        // The same cutoff as in Vector2, so a caller can test the result for zero to detect a
        // missing direction.
        return m > 1e-5f ? *this / m : Vector3{};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Swapping a and b flips the sign: x cross y is +z, y cross x is -z.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    /// Linear interpolation with t clamped to 0..1.
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        // t 1.5 becomes 1 and lands on b, and t -0.5 becomes 0 and lands on a.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return a + (b - a) * t;
    }
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
};

/// True when the vectors differ by less than a ten-thousandth per component.
inline bool Approximately(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    // A difference equal to the tolerance fails, as does a NaN component.
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance &&
           std::fabs(a.z - b.z) < tolerance;
}

} // namespace Platform
