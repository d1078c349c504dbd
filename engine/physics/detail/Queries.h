#pragma once
// Ray casts, circle casts and overlaps over the Box2D world and the overlap-only circles.
// Callers have validated the arguments and prepared the world (PhysicsWorld::PrepareQuery).
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/physics/RaycastHit2D.h"

namespace engine {
class Collider2D;
}

namespace engine::detail {

class PhysicsWorld;

struct CastRequest {
    b2Vec2 origin{0.0f, 0.0f};
    b2Vec2 direction{1.0f, 0.0f};  // unit length
    float distance = 0.0f;         // finite, >= 0
    float radius = 0.0f;           // 0 for a ray
    uint32_t layerMask = 0;
};

RaycastHit2D CastNearest(PhysicsWorld& world, const CastRequest& request);
std::vector<RaycastHit2D> CastAll(PhysicsWorld& world, const CastRequest& request);
std::vector<Collider2D*> OverlapShape(PhysicsWorld& world, const b2Shape& shape,
                                      const b2Transform& xf, uint32_t layerMask);
std::vector<Collider2D*> OverlapPoint(PhysicsWorld& world, b2Vec2 point, uint32_t layerMask);

}  // namespace engine::detail
