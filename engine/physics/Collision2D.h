#pragma once
// What a collision callback receives. The data is transient: it is valid only during the call.
#include <array>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

// One point of a contact manifold, in world space.
struct ContactPoint2D {
    Vector2 point;
    // Unit normal pointing from the other collider toward the receiving one: for a ball hitting a
    // wall, the wall's surface normal at the hit, ready for Vector2::Reflect.
    Vector2 normal;
    // Distance between the surfaces along the normal; negative when they overlap.
    float separation = 0;
};

// Passed to OnCollisionEnter2D / OnCollisionExit2D. Member names follow the usual engine naming:
// `collider` is the OTHER object's collider, `otherCollider` the receiving component's own one.
struct Collision2D {
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;       // attached to `collider`, or null
    Rigidbody2D* otherRigidbody = nullptr;  // attached to `otherCollider`, or null
    GameObject* gameObject = nullptr;       // `collider`'s object
    Transform* transform = nullptr;         // `collider`'s transform
    // Velocity of the other body minus the receiving body's, at the first contact point, when
    // the contact began.
    Vector2 relativeVelocity;
    // Contact points when the contact began (0 for an exit).
    int contactCount = 0;
    std::array<ContactPoint2D, 2> contacts{};

    const ContactPoint2D& GetContact(int index) const {
        return contacts[static_cast<size_t>(index < 0 ? 0 : (index > 1 ? 1 : index))];
    }
};

}  // namespace engine
