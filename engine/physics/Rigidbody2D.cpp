/*
 * Gives game code one interface to a body that can be in three conditions. With m_state null the
 * body is in no world, and values come from the members here or from the transform. With
 * m_state->body set, a Box2D body holds pose and velocity; with it null, as for overlap-only
 * bodies, the BodyState holds them itself. Setters backed by a member store the value there and
 * forward it when there is a state, so m_state being set must imply that m_world is too. Angles
 * are degrees at this interface and radians in the state.
 */
#include "engine/physics/Rigidbody2D.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/detail/Convert.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

using detail::ToB2;
using detail::ToVector2;

namespace {

// Returns false so that CheckFinite can warn and fail in one tail call.
[[gnu::noinline, gnu::cold]] bool ReportNotFinite(const char* what, const Component& c) {
    Log::Warning(fmt::format("Rigidbody2D on '{}': {} must be finite; kept", c.name(), what));
    return false;
}
// Balls set their velocities every step: the check inline, the warning out of the way.
inline bool CheckFinite(float v, const char* what, const Component& c) {
    if (std::isfinite(v)) [[likely]]
        return true;
    return ReportNotFinite(what, c);
}
inline bool CheckFinite(Vector2 v, const char* what, const Component& c) {
    const bool x = std::isfinite(v.x), y = std::isfinite(v.y);
    // A plain & on the two results makes one branch of the check where && could make two.
    if (x & y) [[likely]]
        return true;
    return ReportNotFinite(what, c);
}
// Unlike the finite checks, which keep the old value, this replaces a bad one with 0.
float NonNegative(float v, const char* what, const Component& c) {
    if (std::isfinite(v) && v >= 0.0f) return v;
    Log::Warning(fmt::format("Rigidbody2D on '{}': {} must be a non-negative number; using 0",
                             c.name(), what));
    return 0.0f;
}

}  // namespace

Rigidbody2D::~Rigidbody2D() {
    // m_world starts null, so a body that never joined a world has nothing to remove. OnDisable
    // and OnDestroy use the same test.
    if (m_world) m_world->RemoveBody(*this);
}

void Rigidbody2D::OnEnable() {
    scene().GetSystem<Physics2D>().impl().AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (m_world) m_world->RemoveBody(*this);
}

void Rigidbody2D::OnDestroy() {
    if (m_world) m_world->RemoveBody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (m_bodyType == type) return;
    m_bodyType = type;
    // Only a body in a world has contacts and a Box2D type to update; otherwise the stored type is
    // enough.
    if (m_state) m_world->SetBodyType(*m_state, type);
}

void Rigidbody2D::SetOverlapOnly(bool on) {
    if (m_overlapOnly == on) return;
    m_overlapOnly = on;
    // Switching moves pose and velocity between a Box2D body and the BodyState's own fields, so
    // the body is rebuilt and not adjusted. The flag is set first, since RebuildBody is handed
    // this object.
    if (m_state) m_world->RebuildBody(*this);
}

void Rigidbody2D::SetSimulated(bool on) {
    if (m_simulated == on) return;
    m_simulated = on;
    if (m_state) m_world->SetSimulated(*m_state, on);
}

Vector2 Rigidbody2D::velocity() const {
    if (!m_state) return m_velocity;
    return ToVector2(m_state->body ? m_state->body->GetLinearVelocity() : m_state->velocity);
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    // The warning as a tail call: the hot path (every ball, every step) needs no frame.
    if (!(static_cast<int>(std::isfinite(v.x)) & static_cast<int>(std::isfinite(v.y))))
        [[unlikely]] {
        ReportNotFinite("velocity", *this);
        return;
    }
    // Kept even while in a world, but velocity() ignores it as long as m_state is set.
    m_velocity = v;
    if (!m_state) return;
    if (m_state->body) {
        m_state->body->SetLinearVelocity(ToB2(v));
    } else {
        m_state->velocity = ToB2(v);
        // Matches b2Body::SetLinearVelocity, which wakes a body only for a non-zero velocity, so
        // writing zero every step lets a resting ball sleep on.
        if ((v.x != 0.0f) | (v.y != 0.0f)) m_state->sleeping = false;
    }
}

float Rigidbody2D::angularVelocity() const {
    if (!m_state) return m_angularVelocity;
    const float w = m_state->body ? m_state->body->GetAngularVelocity() : m_state->angularVelocity;
    return w * Mathf::Rad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degPerSecond) {
    if (!std::isfinite(degPerSecond)) [[unlikely]] {
        ReportNotFinite("angular velocity", *this);
        return;
    }
    m_angularVelocity = degPerSecond;
    if (!m_state) return;
    // The member keeps degrees, the state takes radians: 180 per second is stored as 180 here and
    // passed on as about 3.14.
    const float w = degPerSecond * Mathf::Deg2Rad;
    if (m_state->body) {
        m_state->body->SetAngularVelocity(w);
    } else {
        m_state->angularVelocity = w;
        if (w != 0.0f) m_state->sleeping = false;
    }
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!CheckFinite(scale, "gravity scale", *this)) return;
    m_gravityScale = scale;
    // An overlap-only body has no Box2D copy of this value, so just the member changes; the drag
    // setters work the same way.
    if (m_state && m_state->body) m_state->body->SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float drag) {
    m_drag = NonNegative(drag, "drag", *this);
    if (m_state && m_state->body) m_state->body->SetLinearDamping(m_drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    m_angularDrag = NonNegative(drag, "angular drag", *this);
    if (m_state && m_state->body) m_state->body->SetAngularDamping(m_angularDrag);
}

void Rigidbody2D::SetMass(float mass) {
    // Zero is refused as well, because AddForce divides by m_mass.
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Log::Warning(fmt::format("Rigidbody2D on '{}': mass must be positive (got {}); kept {}",
                                 name(), mass, m_mass));
        return;
    }
    m_mass = mass;
    if (m_state) m_world->ApplyMass(*m_state);
}

void Rigidbody2D::SetFreezeRotation(bool on) {
    m_freezeRotation = on;
    if (m_state && m_state->body) {
        m_state->body->SetFixedRotation(on);
        // SetFixedRotation makes Box2D recompute the mass from the fixtures' densities, which
        // would drop the mass set here. ApplyMass has to come after it.
        m_world->ApplyMass(*m_state);
    }
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
    if (m_detection == mode) return;
    m_detection = mode;
    if (m_state) m_world->SetContinuous(*m_state, mode == CollisionDetectionMode2D::Continuous);
}

Vector2 Rigidbody2D::position() const {
    if (!m_state) return transform().position().xy();
    return ToVector2(m_state->body ? m_state->body->GetPosition() : m_state->position);
}

void Rigidbody2D::SetPosition(Vector2 p) {
    if (!CheckFinite(p, "position", *this)) return;
    if (!m_state) {
        // Outside a world the transform is the pose, so it is written at once, keeping the z that
        // physics does not know.
        Vector3 t = transform().position();
        transform().SetPosition({p.x, p.y, t.z});
        return;
    }
    if (m_state->body) {
        m_state->body->SetTransform(ToB2(p), m_state->body->GetAngle());
        // The world is told after the new pose is in place, here and in the overlap-only branch
        // below.
        m_world->BodyTeleported(*m_state);
        return;
    }
    m_state->position = ToB2(p);
    // An overlap-only pose is plain data, so the change is flagged by hand, and the body is woken
    // because its old overlaps may no longer hold.
    m_state->poseDirty = true;
    m_state->sleeping = false;
    m_world->OverlapBodyMoved(*m_state);
}

float Rigidbody2D::rotation() const {
    if (!m_state) return detail::PlanarAngle(transform().rotation()) * Mathf::Rad2Deg;
    return (m_state->body ? m_state->body->GetAngle() : m_state->angle) * Mathf::Rad2Deg;
}

void Rigidbody2D::SetRotation(float degrees) {
    if (!CheckFinite(degrees, "rotation", *this)) return;
    const float a = degrees * Mathf::Deg2Rad;
    if (!m_state) {
        // Replaces the whole rotation with one about z.
        transform().SetRotation(Quaternion::Euler(0.0f, 0.0f, degrees));
        return;
    }
    if (m_state->body) {
        m_state->body->SetTransform(m_state->body->GetPosition(), a);
        m_world->BodyTeleported(*m_state);
        return;
    }
    m_state->angle = a;
    m_state->poseDirty = true;
    m_state->sleeping = false;
    m_world->OverlapBodyMoved(*m_state);
}

void Rigidbody2D::MovePosition(Vector2 p) {
    // The target is checked before the state, so a bad one is logged even outside a world; a good
    // one is dropped there, not saved for later.
    if (!CheckFinite(p, "move target", *this) || !m_state) return;
    // Nothing moves yet: the target waits for the step, and a second call before then overwrites
    // it. MoveRotation has its own flag and target, so both can be pending together.
    m_state->hasMoveTarget = true;
    m_state->moveTarget = ToB2(p);
    m_state->sleeping = false;
    m_world->QueueMove(*m_state);
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!CheckFinite(degrees, "move rotation", *this) || !m_state) return;
    m_state->hasRotationTarget = true;
    m_state->rotationTarget = degrees * Mathf::Deg2Rad;
    m_state->sleeping = false;
    m_world->QueueMove(*m_state);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!CheckFinite(force, "force", *this) || !m_state) return;
    if (m_bodyType != RigidbodyType2D::Dynamic) return;
    if (m_state->body) {
        if (mode == ForceMode2D::Impulse)
            m_state->body->ApplyLinearImpulseToCenter(ToB2(force), true);
        else
            m_state->body->ApplyForceToCenter(ToB2(force), true);
        return;
    }
    if (mode == ForceMode2D::Impulse)
        m_state->velocity += (1.0f / m_mass) * ToB2(force);
    else
        m_state->force += ToB2(force);
    m_state->pushed = true;
    m_state->sleeping = false;
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    // No test for a dynamic type is needed, as Box2D ignores torques on other bodies.
    if (!CheckFinite(torque, "torque", *this) || !m_state || !m_state->body) return;
    if (mode == ForceMode2D::Impulse)
        m_state->body->ApplyAngularImpulse(torque, true);
    else
        m_state->body->ApplyTorque(torque, true);
}

void Rigidbody2D::SetSleepMode(RigidbodySleepMode2D mode) {
    m_sleepMode = mode;
    if (m_state && m_state->body)
        m_state->body->SetSleepingAllowed(mode != RigidbodySleepMode2D::NeverSleep);
}

bool Rigidbody2D::IsSleeping() const {
    // A body outside a world counts as awake.
    if (!m_state) return false;
    if (m_state->body) return !m_state->body->IsAwake();
    return m_state->sleeping;
}

void Rigidbody2D::Sleep() {
    if (!m_state) return;
    if (m_state->body)
        m_state->body->SetAwake(false);
    else
        m_state->sleeping = true;
}

void Rigidbody2D::WakeUp() {
    if (!m_state) return;
    if (m_state->body)
        m_state->body->SetAwake(true);
    else
        m_state->sleeping = false;
}

}  // namespace engine
