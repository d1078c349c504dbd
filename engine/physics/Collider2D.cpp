/*
 * Ties a collider's life and settings to the physics world: enabling adds it, while disabling,
 * destroying or deleting it removes it. Setters store a checked value and then report the change
 * through ShapeChanged, which does nothing while the collider has no world. No method here assigns
 * m_world or m_state; PhysicsWorld can, as a friend.
 */
#include "engine/physics/Collider2D.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

namespace {
// The comparison alone would let infinity through, so finiteness is tested too.
float NonNegative(float v, const char* what, const GameObject& go) {
    if (std::isfinite(v) && v >= 0.0f) return v;
    Log::Warning(fmt::format("Collider2D on '{}': {} must be a non-negative number; using 0",
                             go.name(), what));
    return 0.0f;
}
}  // namespace

Collider2D::~Collider2D() {
    if (m_world) m_world->RemoveCollider(*this);
}

void Collider2D::OnEnable() {
    scene().GetSystem<Physics2D>().impl().AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (m_world) m_world->RemoveCollider(*this);
}

void Collider2D::OnDestroy() {
    if (m_world) m_world->RemoveCollider(*this);
}

void Collider2D::ShapeChanged() {
    if (m_world) m_world->ShapeChanged(*this);
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (m_isTrigger == trigger) return;
    m_isTrigger = trigger;
    ShapeChanged();
}

void Collider2D::SetOffset(Vector2 offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        Log::Warning(
            fmt::format("Collider2D on '{}': offset must be finite; kept", gameObject().name()));
        // A bad offset leaves the old one in force, whereas a bad friction, bounciness or density
        // becomes 0.
        return;
    }
    m_offset = offset;
    ShapeChanged();
}

void Collider2D::SetFriction(float friction) {
    m_friction = NonNegative(friction, "friction", gameObject());
    ShapeChanged();
}

void Collider2D::SetBounciness(float bounciness) {
    m_bounciness = NonNegative(bounciness, "bounciness", gameObject());
    ShapeChanged();
}

void Collider2D::SetDensity(float density) {
    m_density = NonNegative(density, "density", gameObject());
    ShapeChanged();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // Pending changes are flushed first, so that the state read next is current.
    if (m_world) m_world->Flush();
    return m_state && m_state->body ? m_state->body->rigidbody : nullptr;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    if (!m_world) return false;
    m_world->PrepareQuery();
    if (!m_state) return false;
    const b2Vec2 p{point.x, point.y};
    for (b2Fixture* f : m_state->fixtures)
        if (f->TestPoint(p)) return true;
    // A collider with a fast index has its circle in the world's own array, not only in fixtures.
    // Squared distances avoid a square root, and a point exactly on the rim counts as inside.
    if (m_state->fastIndex >= 0) {
        const detail::FastCircle& fc = m_world->fastCircles().at(m_state->fastIndex);
        return b2DistanceSquared(p, fc.center) <= fc.radius * fc.radius;
    }
    return false;
}

}  // namespace engine
