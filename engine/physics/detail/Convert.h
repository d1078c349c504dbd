#pragma once
#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/Math.h"

namespace engine::detail {

inline b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}
inline Vector2 ToVector2(b2Vec2 v) {
    return {v.x, v.y};
}
inline bool IsFinite(b2Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
// The rotation about z of a (possibly tilted) rotation, in radians.
inline float PlanarAngle(Quaternion q) {
    Vector3 r = q * Vector3::right();
    return std::atan2(r.y, r.x);
}

}  // namespace engine::detail
