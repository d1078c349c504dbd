#pragma once
// The 2D physics module of a scene (reach it with scene.GetSystem<Physics2D>()). It owns the
// Box2D world, mirrors transforms into it before each fixed step, writes moving bodies back
// after it, and then dispatches the step's contacts to the components:
//   OnCollisionEnter2D / OnCollisionExit2D and OnTriggerEnter2D / OnTriggerExit2D when a pair of
//   colliders starts or stops touching, and OnTriggerStay2D every step for every ongoing trigger
//   overlap (including the step it began in, and while a body sleeps).
// Callbacks reach every component of both colliders' objects (disabled behaviours included) and of
// their rigidbodies' objects when those differ, never an object that is inactive or being
// destroyed. They run after the step, so a callback may create, deactivate or destroy anything.
// A collider that is disabled or deactivated sends exits to the objects it touched at the next
// dispatch; one that is destroyed sends none (there is no collider left to pass). Box2D bodies
// touch only when at least one of them is dynamic; overlap-only circles touch every other
// collider (see Rigidbody2D). Changing a body's type restarts its contacts (exits, then enters).
//
// Queries see the world as of the last step, of SyncTransforms(), or of the query itself when
// autoSyncTransforms is on (which costs a pass over every collider per query). Colliders added,
// removed or reshaped are always up to date. Queries skip disabled colliders, inactive objects and
// bodies that are not simulated; they hit triggers when queriesHitTriggers is set, and a query
// that starts inside a collider reports it at distance 0 (normal opposite to the direction) when
// queriesStartInColliders is set. Both default to on.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneSystem.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;

namespace detail {
class PhysicsWorld;
}

// The values the game sets from its data.
struct Physics2DSettings {
    Vector2 gravity{0.0f, -9.81f};
    int velocityIterations = 8;
    int positionIterations = 3;
    // Seconds a body must rest before it sleeps. Box2D 2.4 fixes this at build time (0.5 s), so
    // the value is kept for the device parameters that set it and read back, not applied.
    float timeToSleep = 0.5f;
    // The job-options flag of the device parameters; the world steps on the main thread.
    bool useMultithreading = false;
    bool autoSyncTransforms = false;
    bool queriesHitTriggers = true;
    bool queriesStartInColliders = true;
};

class Physics2D final : public SceneSystem {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr uint32_t kAllLayers = 0xffffffffu;
    // What queries use unless told: every layer but "Ignore Raycast".
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
    // Casts with an infinite (or longer) distance stop here.
    static constexpr float kMaxCastDistance = 10000.0f;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit Physics2D(Scene& scene);
    ~Physics2D() override;

    // ---- settings ----
    const Physics2DSettings& settings() const;
    // Bad values (iterations below 1, non-finite gravity, a negative or non-finite time to
    // sleep) are logged and replaced by defaults.
    void ApplySettings(const Physics2DSettings& settings);
    Vector2 gravity() const { return settings().gravity; }
    void SetGravity(Vector2 gravity);
    bool autoSyncTransforms() const { return settings().autoSyncTransforms; }
    void SetAutoSyncTransforms(bool on);
    bool queriesHitTriggers() const { return settings().queriesHitTriggers; }
    void SetQueriesHitTriggers(bool on);
    bool queriesStartInColliders() const { return settings().queriesStartInColliders; }
    void SetQueriesStartInColliders(bool on);

    // ---- layer collision matrix (layers 0..31; all pairs collide at first) ----
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // Bit j set when `layer` collides with layer j.
    uint32_t GetLayerCollisionMask(int layer) const;

    // ---- queries; `direction` need not be unit length, distances are in world units ----
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                         uint32_t layerMask = kDefaultRaycastLayers);
    // One hit per collider, nearest first.
    std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                         float distance = kInfinity,
                                         uint32_t layerMask = kDefaultRaycastLayers);
    RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction,
                            float distance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers);
    std::vector<RaycastHit2D> CircleCastAll(Vector2 origin, float radius, Vector2 direction,
                                            float distance = kInfinity,
                                            uint32_t layerMask = kDefaultRaycastLayers);
    // Colliders overlapping the shape, in the order they joined the world (touching counts).
    std::vector<Collider2D*> OverlapBox(Vector2 point, Vector2 size, float angleDeg,
                                        uint32_t layerMask = kDefaultRaycastLayers);
    std::vector<Collider2D*> OverlapCircle(Vector2 point, float radius,
                                           uint32_t layerMask = kDefaultRaycastLayers);
    std::vector<Collider2D*> OverlapPoint(Vector2 point,
                                          uint32_t layerMask = kDefaultRaycastLayers);

    // Pushes every changed transform into the world now (the step does this itself).
    void SyncTransforms();

    // ---- frame loop ----
    void OnFixedStep(float fixedDeltaTime) override;

    // Counts for tests and the frame-time read-out.
    int bodyCount() const;
    int overlapCircleCount() const;

    detail::PhysicsWorld& impl() { return *m_world; }

private:
    std::unique_ptr<detail::PhysicsWorld> m_world;
    uint64_t m_layerChangesSeen = ~uint64_t{0};
};

}  // namespace engine
