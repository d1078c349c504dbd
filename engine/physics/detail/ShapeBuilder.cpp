/*
 * Turns collider outlines into Box2D shapes in two stages. The ShapeSink methods record the pieces
 * as plain ShapeDesc values; BuildShape then takes their points through a ShapeFrame and fills the
 * Box2D shape of the matching kind. Polygons pass through ConvexHull on the way, since scaling can
 * flatten or mirror an outline. ShapesOverlap stands apart and compares two finished shapes.
 */
#include "engine/physics/detail/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/Convert.h"

namespace engine::detail {

namespace {
// The distance under which b2PolygonShape::Set merges points, so those it would merge are already
// merged here.
constexpr float kWeld = 0.5f * b2_linearSlop;
constexpr float kMinArea = 1e-6f;

// Positive when the path o, a, b turns left: (0, 0), (1, 0), (0, 1) gives 1. Zero means the three
// are collinear.
float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
    return b2Cross(a - o, b - o);
}
}  // namespace

void ShapeSink::AddCircle(Vector2 center, float radius) {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Circle;
    d.count = 1;
    d.points[0] = center;
    d.radius = radius;
    m_shapes.push_back(d);
}

void ShapeSink::AddPolygon(const Vector2* points, int count) {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Polygon;
    // The clamp keeps the copy within the eight-point array. Too few points are not refused here;
    // ConvexHull later returns 0 for them.
    d.count = std::min(count, b2_maxPolygonVertices);
    for (int i = 0; i < d.count; ++i) d.points[static_cast<size_t>(i)] = points[i];
    m_shapes.push_back(d);
}

void ShapeSink::AddSegment(Vector2 a, Vector2 b) {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Segment;
    d.count = 2;
    d.points[0] = a;
    d.points[1] = b;
    m_shapes.push_back(d);
}

b2Vec2 ApplyFrame(const ShapeFrame& f, Vector2 local) {
    // Scale comes before rotation: (1, 0) with scale (2, 1), a quarter turn and position (5, 0)
    // ends at (5, 2).
    const b2Vec2 scaled{local.x * f.scale.x, local.y * f.scale.y};
    if (f.angle == 0.0f) return f.position + scaled;
    return f.position + b2Mul(b2Rot(f.angle), scaled);
}

float ScaledRadius(const ShapeFrame& f, float radius) {
    // A circle stays a circle under uneven scale by taking the larger factor, and mirroring cannot
    // make it negative: radius 0.5 with scale (-2, 1) gives 1.
    return radius * std::max(std::fabs(f.scale.x), std::fabs(f.scale.y));
}

bool ShapeFrame::SameAs(const ShapeFrame& o) const {
    auto near = [](float a, float b) {
        // The tolerance is absolute up to 1 and relative beyond: 0.000001 near zero, but 0.001 at
        // 1000. Angles are compared as they are, so a full turn counts as a change.
        return std::fabs(a - b) <= 1e-6f * std::max(1.0f, std::fabs(a));
    };
    return near(position.x, o.position.x) && near(position.y, o.position.y) &&
           near(angle, o.angle) && near(scale.x, o.scale.x) && near(scale.y, o.scale.y);
}

int ConvexHull(const b2Vec2* points, int count, b2Vec2* out) {
    b2Vec2 welded[b2_maxPolygonVertices];
    int n = 0;
    for (int i = 0; i < count && i < b2_maxPolygonVertices; ++i) {
        bool unique = true;
        // Compares with the points already kept, so the earliest of a cluster survives.
        for (int j = 0; j < n && unique; ++j)
            unique = b2DistanceSquared(points[i], welded[j]) >= kWeld * kWeld;
        if (unique) welded[n++] = points[i];
    }
    if (n < 3) return 0;
    // Insertion sort by x, then y: at most eight points.
    for (int i = 1; i < n; ++i) {
        const b2Vec2 v = welded[i];
        int j = i;
        for (;
             j > 0 && (welded[j - 1].x > v.x || (welded[j - 1].x == v.x && welded[j - 1].y > v.y));
             --j)
            welded[j] = welded[j - 1];
        welded[j] = v;
    }
    // Andrew's monotone chain; collinear points are dropped.
    b2Vec2 hull[2 * b2_maxPolygonVertices];
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], welded[i]) <= 0.0f) --k;
        hull[k++] = welded[i];
    }
    // Walks back for the upper side, starting at n - 2 because the rightmost point is already in.
    // The `lower` limit stops the popping from eating into the finished lower side.
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], welded[i]) <= 0.0f) --k;
        hull[k++] = welded[i];
    }
    // The walk ends on the point it began with, so the last entry is a repeat: a square leaves k
    // at 5 and m at 4.
    const int m = k - 1;
    if (m < 3) return 0;
    float area = 0.0f;
    for (int i = 1; i + 1 < m; ++i) area += 0.5f * Cross(hull[0], hull[i], hull[i + 1]);
    if (area < kMinArea) return 0;
    std::copy(hull, hull + m, out);
    return m;
}

bool BuildShape(const ShapeDesc& desc, const ShapeFrame& frame, BuiltShape& out) {
    switch (desc.kind) {
        case ShapeDesc::Kind::Circle: {
            const float r = ScaledRadius(frame, desc.radius);
            // Written as a negated comparison so that NaN is refused along with zero.
            if (!(r > 0.0f) || !std::isfinite(r)) return false;
            out.circle.m_p = ApplyFrame(frame, desc.points[0]);
            out.circle.m_radius = r;
            // Points into `out` itself, so a copied BuiltShape would still refer to the original's
            // member. It is set only on success.
            out.shape = &out.circle;
            return true;
        }
        case ShapeDesc::Kind::Polygon: {
            b2Vec2 pts[b2_maxPolygonVertices];
            for (int i = 0; i < desc.count; ++i)
                pts[i] = ApplyFrame(frame, desc.points[static_cast<size_t>(i)]);
            b2Vec2 hull[b2_maxPolygonVertices];
            const int m = ConvexHull(pts, desc.count, hull);
            if (m < 3) return false;
            out.polygon.Set(hull, m);
            out.shape = &out.polygon;
            return true;
        }
        case ShapeDesc::Kind::Segment: {
            const b2Vec2 a = ApplyFrame(frame, desc.points[0]);
            const b2Vec2 b = ApplyFrame(frame, desc.points[1]);
            if (!IsFinite(a) || !IsFinite(b) || b2Distance(a, b) < b2_linearSlop) return false;
            out.edge.SetTwoSided(a, b);
            out.shape = &out.edge;
            return true;
        }
    }
    return false;
}

bool ShapesOverlap(const b2Shape& a, int32 childA, const b2Transform& xfA, const b2Shape& b,
                   int32 childB, const b2Transform& xfB) {
    b2DistanceInput in;
    in.proxyA.Set(&a, childA);
    in.proxyB.Set(&b, childB);
    // Polygons and edges carry a small skin radius that would report a touch across a gap. A
    // circle's radius is its real size and stays.
    if (a.GetType() != b2Shape::e_circle) in.proxyA.m_radius = 0.0f;
    if (b.GetType() != b2Shape::e_circle) in.proxyB.m_radius = 0.0f;
    in.transformA = xfA;
    in.transformB = xfB;
    in.useRadii = true;
    b2SimplexCache cache;
    // Box2D reads the count as a starting guess from an earlier call, so it must be zero for a
    // fresh query.
    cache.count = 0;
    b2DistanceOutput result;
    b2Distance(&result, &cache, &in);
    return result.distance <= 10.0f * b2_epsilon;
}

}  // namespace engine::detail
