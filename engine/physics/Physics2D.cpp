/*
 * The scene's entry point to 2D physics: it checks arguments, then passes the work to the
 * PhysicsWorld it owns. Queries share one path: validate, build a request or a Box2D shape, call
 * PrepareQuery, then run the matching function from detail. Bad query input is logged and yields
 * an empty result. OnFixedStep advances the world and tells it whether any object layers have
 * changed since the previous step.
 */
#include "engine/physics/Physics2D.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/detail/Convert.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/physics/detail/Queries.h"

namespace engine {

namespace {

bool ValidLayer(int layer, const char* what) {
    if (layer >= 0 && layer < Physics2D::kLayerCount) return true;
    Log::Warning(fmt::format("Physics2D.{}: layer {} is outside 0..31; ignored", what, layer));
    return false;
}

bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Checks a cast's arguments and fills the request; false (after a log line) for bad input.
bool MakeCast(const char* what, Vector2 origin, float radius, Vector2 direction, float distance,
              uint32_t mask, detail::CastRequest& q) {
    const float len = direction.magnitude();
    // Only NaN is refused for the distance; infinity is accepted and cut to kMaxCastDistance
    // below.
    if (!Finite(origin) || !Finite(direction) || std::isnan(distance) || !std::isfinite(radius)) {
        Log::Warning(fmt::format("Physics2D.{}: non-finite argument; no hit", what));
        return false;
    }
    // Dividing by a length this small would not give a usable direction.
    if (!(len > 1e-12f)) {
        Log::Warning(fmt::format("Physics2D.{}: direction is zero; no hit", what));
        return false;
    }
    if (distance < 0.0f || radius < 0.0f) {
        Log::Warning(fmt::format("Physics2D.{}: negative distance or radius; no hit", what));
        return false;
    }
    q.origin = detail::ToB2(origin);
    // Normalising makes distance a length in world units whatever the length of the direction
    // passed in: (3, 4) becomes (0.6, 0.8).
    q.direction = {direction.x / len, direction.y / len};
    q.distance = std::min(distance, Physics2D::kMaxCastDistance);
    q.radius = radius;
    q.layerMask = mask;
    return true;
}

}  // namespace

Physics2D::Physics2D(Scene& scene)
    : SceneSystem(scene), m_world(std::make_unique<detail::PhysicsWorld>()) {}

// Defined here because deleting the world through its unique pointer needs the complete
// PhysicsWorld type.
Physics2D::~Physics2D() = default;

const Physics2DSettings& Physics2D::settings() const {
    return m_world->settings();
}

void Physics2D::ApplySettings(const Physics2DSettings& s) {
    m_world->ApplySettings(s);
}

void Physics2D::SetGravity(Vector2 gravity) {
    // Works on a copy, since settings() returns a const reference. The single-value setters all go
    // through ApplySettings this way, leaving the other settings as they were.
    Physics2DSettings s = settings();
    s.gravity = gravity;
    ApplySettings(s);
}

void Physics2D::SetAutoSyncTransforms(bool on) {
    Physics2DSettings s = settings();
    s.autoSyncTransforms = on;
    ApplySettings(s);
}

void Physics2D::SetQueriesHitTriggers(bool on) {
    Physics2DSettings s = settings();
    s.queriesHitTriggers = on;
    ApplySettings(s);
}

void Physics2D::SetQueriesStartInColliders(bool on) {
    Physics2DSettings s = settings();
    s.queriesStartInColliders = on;
    ApplySettings(s);
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA, "IgnoreLayerCollision") || !ValidLayer(layerB, "IgnoreLayerCollision"))
        return;
    // The world stores which layers do collide, so the ignore flag is inverted.
    m_world->SetLayerCollision(layerA, layerB, !ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (!ValidLayer(layerA, "GetIgnoreLayerCollision") ||
        !ValidLayer(layerB, "GetIgnoreLayerCollision"))
        return false;
    // A clear bit means the pair is ignored: for layerB 3 the tested bit is 8. An invalid layer
    // reports false, the same answer as for a colliding pair.
    return (m_world->collisionMask(layerA) & (1u << layerB)) == 0;
}

uint32_t Physics2D::GetLayerCollisionMask(int layer) const {
    // An invalid layer gives 0, the mask of a layer that collides with nothing.
    if (!ValidLayer(layer, "GetLayerCollisionMask")) return 0;
    return m_world->collisionMask(layer);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance,
                                uint32_t layerMask) {
    detail::CastRequest q;
    // A ray is a cast with radius 0, so it shares the request type and search with CircleCast. A
    // rejected request returns before the world is touched.
    if (!MakeCast("Raycast", origin, 0.0f, direction, distance, layerMask, q)) return {};
    m_world->PrepareQuery();
    return detail::CastNearest(*m_world, q);
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                uint32_t layerMask) {
    detail::CastRequest q;
    if (!MakeCast("RaycastAll", origin, 0.0f, direction, distance, layerMask, q)) return {};
    m_world->PrepareQuery();
    return detail::CastAll(*m_world, q);
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                   uint32_t layerMask) {
    detail::CastRequest q;
    if (!MakeCast("CircleCast", origin, radius, direction, distance, layerMask, q)) return {};
    m_world->PrepareQuery();
    return detail::CastNearest(*m_world, q);
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vector2 origin, float radius, Vector2 direction,
                                                   float distance, uint32_t layerMask) {
    detail::CastRequest q;
    if (!MakeCast("CircleCastAll", origin, radius, direction, distance, layerMask, q)) return {};
    m_world->PrepareQuery();
    return detail::CastAll(*m_world, q);
}

std::vector<Collider2D*> Physics2D::OverlapBox(Vector2 point, Vector2 size, float angleDeg,
                                               uint32_t layerMask) {
    if (!Finite(point) || !Finite(size) || !std::isfinite(angleDeg) || size.x < 0.0f ||
        size.y < 0.0f) {
        Log::Warning("Physics2D.OverlapBox: non-finite or negative argument; nothing found");
        return {};
    }
    // A box thinner than Box2D can weld is widened to the smallest it can hold.
    const float minHalf = b2_linearSlop;
    b2PolygonShape box;
    // SetAsBox takes half extents: size (2, 1) becomes 1 and 0.5. A zero side passes the check
    // above and is widened here.
    box.SetAsBox(std::max(0.5f * size.x, minHalf), std::max(0.5f * size.y, minHalf));
    b2Transform xf;
    // Box2D wants radians, so 90 degrees becomes about 1.571.
    xf.Set(detail::ToB2(point), angleDeg * Mathf::Deg2Rad);
    m_world->PrepareQuery();
    return detail::OverlapShape(*m_world, box, xf, layerMask);
}

std::vector<Collider2D*> Physics2D::OverlapCircle(Vector2 point, float radius, uint32_t layerMask) {
    if (!Finite(point) || !std::isfinite(radius) || radius < 0.0f) {
        Log::Warning("Physics2D.OverlapCircle: non-finite or negative argument; nothing found");
        return {};
    }
    // The shape's own centre stays at its default of zero; the transform below places it at the
    // point.
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform xf;
    xf.Set(detail::ToB2(point), 0.0f);
    m_world->PrepareQuery();
    return detail::OverlapShape(*m_world, circle, xf, layerMask);
}

std::vector<Collider2D*> Physics2D::OverlapPoint(Vector2 point, uint32_t layerMask) {
    if (!Finite(point)) {
        Log::Warning("Physics2D.OverlapPoint: non-finite point; nothing found");
        return {};
    }
    m_world->PrepareQuery();
    return detail::OverlapPoint(*m_world, detail::ToB2(point), layerMask);
}

void Physics2D::SyncTransforms() {
    // Queued collider and body changes go in first, so the sync that follows works on an
    // up-to-date world.
    m_world->Flush();
    m_world->SyncTransforms();
}

void Physics2D::OnFixedStep(float fixedDeltaTime) {
    // Written as a negated comparison so that NaN is skipped along with zero and negative steps.
    if (!(fixedDeltaTime > 0.0f)) return;
    // Read before the step and stored after it, so a layer changed while the step runs still
    // differs from the stored count and is picked up by the next one.
    const uint64_t layerChanges = scene().layerChanges();
    m_world->Step(fixedDeltaTime, layerChanges != m_layerChangesSeen);
    m_layerChangesSeen = layerChanges;
}

int Physics2D::bodyCount() const {
    return m_world->bodyCount();
}

// Counts the circles held in the world's fast array, the same array Collider2D::OverlapPoint
// reads.
int Physics2D::overlapCircleCount() const {
    return static_cast<int>(m_world->fastCircles().size());
}

}  // namespace engine
