#pragma once
// Matrix2D: a 2D affine transform
//     | a  c  tx |
//     | b  d  ty |
//     | 0  0  1  |
// applied to column vectors: p' = (a·x + c·y + tx, b·x + d·y + ty). Products read right to left:
// (parent * local) maps local points to the parent's space.

#include <cmath>
#include <numbers>

#include "engine/math/Vector2.h"

namespace ts {

struct Matrix2D {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr Matrix2D Identity() { return {}; }

    // Translation × rotation (degrees, counter-clockwise) × scale.
    static Matrix2D TRS(Vector2 translation, float rotationDegrees, Vector2 scale) {
        float radians = rotationDegrees * (std::numbers::pi_v<float> / 180.0f);
        float cs = std::cos(radians), sn = std::sin(radians);
        if (rotationDegrees == 0.0f) cs = 1.0f, sn = 0.0f;
        return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, translation.x, translation.y};
    }

    constexpr Vector2 MultiplyPoint(Vector2 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    constexpr Vector2 MultiplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    constexpr Matrix2D operator*(const Matrix2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    constexpr float Determinant() const { return a * d - b * c; }

    // The inverse; a singular matrix (a zero scale) inverts to the identity without translation
    // so callers never see NaN.
    constexpr Matrix2D Inverse() const {
        float det = Determinant();
        if (det == 0.0f) return {1, 0, 0, 1, -tx, -ty};
        float inv = 1.0f / det;
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
};

}  // namespace ts
