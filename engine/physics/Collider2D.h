#pragma once
// Base of the 2D colliders. A collider belongs to the nearest Rigidbody2D on its object or an
// ancestor; without one it is static. Its shape follows the transform's lossy scale. Shape changes
// take effect before the next step or query.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody2D;

namespace detail {
class PhysicsWorld;
class ShapeSink;
struct ColliderState;
}  // namespace detail

class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);
    Vector2 offset() const { return m_offset; }
    void SetOffset(Vector2 offset);
    // Surface properties: friction 0.4, bounciness 0 and density 1 unless set.
    float friction() const { return m_friction; }
    void SetFriction(float friction);
    float bounciness() const { return m_bounciness; }
    void SetBounciness(float bounciness);
    float density() const { return m_density; }
    void SetDensity(float density);

    // The body this collider moves with, or null when it is static (or not in the world).
    Rigidbody2D* attachedRigidbody() const;
    // Whether the collider's shape contains a world point (false when not in the world).
    bool OverlapPoint(Vector2 point) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Called by the physics module: the collider's shapes in its own local space, offset
    // applied, before the transform's scale and rotation.
    virtual void AppendShapes(detail::ShapeSink& sink) const = 0;

protected:
    Collider2D() = default;
    // Derived colliders call this when their shape parameters change.
    void ShapeChanged();

private:
    friend class detail::PhysicsWorld;

    detail::PhysicsWorld* m_world = nullptr;
    detail::ColliderState* m_state = nullptr;
    Vector2 m_offset;
    float m_friction = 0.4f;
    float m_bounciness = 0.0f;
    float m_density = 1.0f;
    bool m_isTrigger = false;
};

}  // namespace engine
