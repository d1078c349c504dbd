#pragma once
// Turns engine shape descriptions into Box2D shapes placed in a body's frame, refusing the
// degenerate ones Box2D would assert on.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include "engine/physics/detail/PhysicsState.h"
#include "engine/physics/detail/ShapeSink.h"

namespace engine::detail {

struct BuiltShape {
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2EdgeShape edge;
    const b2Shape* shape = nullptr;
};

b2Vec2 ApplyFrame(const ShapeFrame& frame, Vector2 local);
float ScaledRadius(const ShapeFrame& frame, float radius);
// False when the shape is degenerate after scaling (zero area or length, collinear points).
bool BuildShape(const ShapeDesc& desc, const ShapeFrame& frame, BuiltShape& out);
// Strictly convex hull, counter-clockwise, of points welded as Box2D welds them. Returns the
// count written to `out` (at most 8; 0 when fewer than three points remain).
int ConvexHull(const b2Vec2* points, int count, b2Vec2* out);
// Whether two shape children overlap or touch, without Box2D's polygon skin.
bool ShapesOverlap(const b2Shape& a, int32 childA, const b2Transform& xfA, const b2Shape& b,
                   int32 childB, const b2Transform& xfB);

}  // namespace engine::detail
