#pragma once
// A 2D affine map, p' = (a*x + c*y + tx, b*x + d*y + ty): the UI's local-to-canvas transforms.
#include <cmath>

#include "engine/core/Math.h"

namespace engine::ui::detail {

struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2 Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    // Translate * Rotate (counter-clockwise, y up) * Scale.
    static Affine2 TRS(Vector2 t, float radians, Vector2 s) {
        const float cs = std::cos(radians), sn = std::sin(radians);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyLinear(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Vector2 origin() const { return {tx, ty}; }
    float det() const { return a * d - b * c; }

    // this after o.
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    // False for a collapsed map (a zero scale, as a pop-in tween starts with).
    bool TryInverse(Affine2& out) const {
        const float k = det();
        if (!(std::fabs(k) > 1e-12f)) return false;
        const float ia = d / k, ib = -b / k, ic = -c / k, id = a / k;
        out = {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
        return true;
    }
};

}  // namespace engine::ui::detail
