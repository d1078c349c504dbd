#pragma once
// Exact sweeps of a circle (or a point: radius 0) along a ray, against Box2D's shapes in the
// shape's own frame. Polygons are taken without Box2D's collision skin.
#include <box2d/box2d.h>

namespace engine::detail {

struct Sweep {
    bool hit = false;
    bool startedInside = false;  // overlapping at the start: t = 0, no normal
    float t = 0.0f;              // distance travelled along the unit direction
    b2Vec2 normal{0.0f, 0.0f};   // out of the shape, at contact
};

// The circle starts at `p` and moves along unit `d` up to `maxT`.
Sweep SweepCircleVsCircle(b2Vec2 p, b2Vec2 d, float r, float maxT, b2Vec2 center, float radius);
Sweep SweepCircleVsPolygon(b2Vec2 p, b2Vec2 d, float r, float maxT, const b2Vec2* vertices,
                           const b2Vec2* normals, int count);
Sweep SweepCircleVsSegment(b2Vec2 p, b2Vec2 d, float r, float maxT, b2Vec2 v1, b2Vec2 v2);
// Against any shape child, in world space.
Sweep SweepCircleVsShape(b2Vec2 p, b2Vec2 d, float r, float maxT, const b2Shape& shape,
                         int32 childIndex, const b2Transform& xf);

float DistanceToSegment(b2Vec2 p, b2Vec2 a, b2Vec2 b);

}  // namespace engine::detail
