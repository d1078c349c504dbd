#pragma once
// A body that moves its GameObject (and the colliders on it and below it) under physics.
// Angles are in degrees, angular velocity in degrees per second.
//
// Overlap-only bodies are the cheap path for many small teleported circles (balls): they are
// moved only by their own code (transform, position, velocity and gravity integration), never
// pushed by contacts, and their circle colliders are kept out of Box2D's broadphase; each step
// they test themselves against the other colliders instead. Callbacks and query results are the
// same as for any other body. Contacts are found with static, kinematic and dynamic colliders
// alike (so a kinematic overlap-only ball still sees static walls), and between two overlap-only
// circles only when their layers collide. Colliders other than circles on such a body are
// ignored with a warning.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

namespace detail {
class PhysicsWorld;
struct BodyState;
}  // namespace detail

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class RigidbodySleepMode2D { NeverSleep, StartAwake, StartAsleep };
// Continuous detection sweeps fast bodies; it is off by default, since teleported bodies gain
// nothing from it. (Box2D sweeps every dynamic body against static ones once any body asks.)
enum class CollisionDetectionMode2D { Discrete, Continuous };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D final : public Component {
public:
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return m_bodyType; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return m_bodyType == RigidbodyType2D::Kinematic; }

    bool overlapOnly() const { return m_overlapOnly; }
    void SetOverlapOnly(bool on);

    // When false the body and its colliders leave the world: no contacts, no queries.
    bool simulated() const { return m_simulated; }
    void SetSimulated(bool on);

    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    float angularVelocity() const;
    void SetAngularVelocity(float degPerSecond);
    float gravityScale() const { return m_gravityScale; }
    void SetGravityScale(float scale);
    float drag() const { return m_drag; }
    void SetDrag(float drag);
    float angularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);
    // The body's mass (1 by default), whatever its colliders' sizes.
    float mass() const { return m_mass; }
    void SetMass(float mass);
    bool freezeRotation() const { return m_freezeRotation; }
    void SetFreezeRotation(bool on);
    CollisionDetectionMode2D collisionDetectionMode() const { return m_detection; }
    void SetCollisionDetectionMode(CollisionDetectionMode2D mode);

    // The body's pose in the world. Setting it teleports the body; the transform follows after
    // the next step.
    Vector2 position() const;
    void SetPosition(Vector2 p);
    float rotation() const;
    void SetRotation(float degrees);
    // Moves the body to `p` / `degrees` during the next step: kinematic bodies push dynamic ones
    // on the way and end exactly there; dynamic ones are driven there and may be stopped.
    void MovePosition(Vector2 p);
    void MoveRotation(float degrees);
    // Dynamic bodies only. Overlap-only bodies take forces but have no inertia for torques.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    RigidbodySleepMode2D sleepMode() const { return m_sleepMode; }
    void SetSleepMode(RigidbodySleepMode2D mode);
    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class detail::PhysicsWorld;

    detail::PhysicsWorld* m_world = nullptr;
    detail::BodyState* m_state = nullptr;
    // Used while the body is not in a world (next to m_state: balls set both every step).
    Vector2 m_velocity;
    float m_angularVelocity = 0.0f;

    RigidbodyType2D m_bodyType = RigidbodyType2D::Dynamic;
    RigidbodySleepMode2D m_sleepMode = RigidbodySleepMode2D::StartAwake;
    CollisionDetectionMode2D m_detection = CollisionDetectionMode2D::Discrete;
    bool m_overlapOnly = false;
    bool m_simulated = true;
    bool m_freezeRotation = false;
    float m_gravityScale = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    float m_mass = 1.0f;
};

}  // namespace engine
