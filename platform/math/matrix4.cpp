/*
 * Builds, combines and inverts affine transforms. Elements are stored column by column, so row r
 * of column c is m[c * 4 + r], and the translation sits in m[12] to m[14]. The point and vector
 * products leave out the bottom row, which must therefore be 0, 0, 0, 1.
 */
#include "platform/math/matrix4.h"

#include <cmath>

namespace Platform {

Matrix4 Matrix4::TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    // Each column is a scaled axis after rotation, so a point is scaled, then rotated, then moved.
    Vector3 cx = r * Vector3{s.x, 0, 0};
    Vector3 cy = r * Vector3{0, s.y, 0};
    Vector3 cz = r * Vector3{0, 0, s.z};
    Matrix4 out;
    out.m[0] = cx.x, out.m[1] = cx.y, out.m[2] = cx.z, out.m[3] = 0;
    out.m[4] = cy.x, out.m[5] = cy.y, out.m[6] = cy.z, out.m[7] = 0;
    out.m[8] = cz.x, out.m[9] = cz.y, out.m[10] = cz.z, out.m[11] = 0;
    out.m[12] = t.x, out.m[13] = t.y, out.m[14] = t.z, out.m[15] = 1;
    return out;
}

// The right-hand matrix acts first: parent * local takes a local point to the parent's space.
Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += m[k * 4 + r] * o.m[c * 4 + k];
            }
            out.m[c * 4 + r] = sum;
        }
    }
    return out;
}

Vector3 Matrix4::MultiplyPoint(const Vector3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vector3 Matrix4::MultiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4 Matrix4::InverseAffine() const {
    // Inverse of the upper 3 × 3 by cofactors, then the translation.
    float a = m[0], b = m[4], c = m[8];
    float d = m[1], e = m[5], f = m[9];
    float g = m[2], h = m[6], i = m[10];
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A uniform scale of 0.00005 has determinant 1.25e-13 and counts as singular.
    if (std::fabs(det) < 1e-12f) {
        return {};
    }
    float inv = 1.0f / det;
    Matrix4 out;
    out.m[0] = (e * i - f * h) * inv;
    out.m[4] = (c * h - b * i) * inv;
    out.m[8] = (b * f - c * e) * inv;
    out.m[1] = (f * g - d * i) * inv;
    out.m[5] = (a * i - c * g) * inv;
    out.m[9] = (c * d - a * f) * inv;
    out.m[2] = (d * h - e * g) * inv;
    out.m[6] = (b * g - a * h) * inv;
    out.m[10] = (a * e - b * d) * inv;
    // Undoes the move after the linear part: scale 2 with translation 10 gives 0.5 and -5, so 10
    // maps back to 0.
    Vector3 t = out.MultiplyVector({m[12], m[13], m[14]});
    out.m[12] = -t.x;
    out.m[13] = -t.y;
    out.m[14] = -t.z;
    return out;
}

} // namespace Platform
