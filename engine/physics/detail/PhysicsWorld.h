#pragma once
// The Box2D world behind Physics2D, and the bookkeeping that ties it to the components: which
// body each collider belongs to, transform sync, write-back, the overlap-only circles and the
// contact book. Everything here runs on the game thread; nothing touches Box2D while it steps.
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/ContactBook.h"
#include "engine/physics/detail/FastCircles.h"
#include "engine/physics/detail/PhysicsState.h"
#include "engine/physics/detail/ShapeSink.h"

namespace engine::detail {

class PhysicsWorld final : public b2ContactListener, public b2ContactFilter {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- components (called from their OnEnable / OnDisable and setters) ----
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    void ShapeChanged(Collider2D& c);
    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    // Rebuilds a body whose overlap-only switch changed.
    void RebuildBody(Rigidbody2D& rb);
    void SetSimulated(BodyState& b, bool on);
    void SetBodyType(BodyState& b, RigidbodyType2D type);
    void SetContinuous(BodyState& b, bool on);
    void ApplyMass(BodyState& b);
    void QueueMove(BodyState& b);
    // A Box2D body was placed with SetTransform (from its transform or its Rigidbody2D).
    void BodyTeleported(BodyState& b);
    // An overlap-only body's pose was set through its Rigidbody2D.
    void OverlapBodyMoved(BodyState& b);

    // ---- frame ----
    // `layersChanged`: some GameObject's layer may differ from what the colliders hold.
    void Step(float dt, bool layersChanged = true);
    // Colliders and bodies added, removed or reshaped since the last step take their place.
    void Flush();
    void SyncTransforms(bool checkLayers = true);
    // What every query does first.
    void PrepareQuery();

    // ---- settings and layers ----
    const Physics2DSettings& settings() const { return m_settings; }
    void ApplySettings(const Physics2DSettings& s);
    void SetLayerCollision(int a, int b, bool collide);
    uint32_t collisionMask(int layer) const { return m_masks[static_cast<size_t>(layer)]; }

    b2World& world() { return m_world; }
    FastCircles& fastCircles() { return m_fast; }
    ContactBook& contacts() { return m_contacts; }
    int bodyCount() const { return static_cast<int>(m_bodies.size()); }

    // ---- Box2D callbacks (inside b2World::Step, and when fixtures or bodies go away) ----
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

private:
    void Attach(ColliderState& cs, BodyState* target);
    void Detach(ColliderState& cs);
    void FindCircle(BodyState& b);
    void BuildShapes(ColliderState& cs);
    void BuildCircle(ColliderState& cs);
    void DestroyShapes(ColliderState& cs);
    void Rebuild(ColliderState& cs);
    void MarkPending(ColliderState& cs, bool attach);
    BodyState* FindBody(const Collider2D& c) const;
    ShapeFrame ComputeFrame(const ColliderState& cs) const;

    BodyState& NewBody(Transform& t);
    void DeleteBody(BodyState& b);
    void CreateB2Body(BodyState& b, const Rigidbody2D* rb);
    bool ReadPose(BodyState& b, b2Vec2& pos, float& angle);
    [[gnu::noinline]] void WarnPose(BodyState& b);
    void WritePose(BodyState& b, b2Vec2 pos, float angle);

    void WakeAround(b2Body& staticBody);
    void SyncOffsetCollider(ColliderState& cs);
    void CheckLayer(ColliderState& cs);
    void SyncBody(BodyState& b, bool checkLayers);
    void ApplyMoveTargets(float dt);
    void RestoreMovedVelocities();
    void SyncAndIntegrate(bool checkLayers, float dt);
    void FinishSync();
    void IntegrateOverlapBody(BodyState& b, float dt, b2Vec2 gravity);
    void WriteBack();

    Physics2DSettings m_settings;
    std::array<uint32_t, 32> m_masks;
    b2World m_world;
    FastCircles m_fast;
    ContactBook m_contacts;
    ShapeSink m_sink;

    std::vector<std::unique_ptr<ColliderState>> m_colliders;
    std::vector<std::unique_ptr<BodyState>> m_bodies;
    std::vector<ColliderState*> m_pending;
    std::vector<ColliderState*> m_offsetColliders;  // on a transform other than their body's
    std::vector<BodyState*> m_movers;               // Box2D bodies with a move target
    uint32_t m_nextColliderId = 1;
    uint32_t m_stamp = 0;
    int m_continuousBodies = 0;
};

}  // namespace engine::detail
