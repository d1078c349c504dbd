#pragma once
// Result of a ray or circle cast. Tests false when nothing was hit.
#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // attached to the collider, or null
    Transform* transform = nullptr;    // the collider's transform
    // Point on the hit collider's surface.
    Vector2 point;
    // Surface normal at `point`, pointing out of the hit collider (toward the caster).
    Vector2 normal;
    // Where the cast shape's centre was at contact: `point` for a ray, the circle's centre for a
    // circle cast.
    Vector2 centroid;
    // Distance travelled from the origin to the contact, and that as a fraction of the cast's
    // (finite) length.
    float distance = 0;
    float fraction = 0;

    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
