#pragma once

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace Platform {

/// Column-major affine 4 × 4 matrix for local-to-world transforms.
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
    Matrix4 operator*(const Matrix4& o) const;
    Vector3 MultiplyPoint(const Vector3& p) const;
    Vector3 MultiplyVector(const Vector3& v) const;
    /// Inverse of an affine matrix; a singular one (zero scale) gives the identity.
    Matrix4 InverseAffine() const;
    Vector3 Translation() const { return {m[12], m[13], m[14]}; }
};

} // namespace Platform
