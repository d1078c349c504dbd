/*
 * Computes how far a moving circle travels before it first touches a shape. The moving circle is
 * treated as a point and the shape is grown by its radius, so each sweep becomes a ray against
 * discs and shifted faces. SweepCircleVsShape takes the ray into the shape's frame, picks the
 * routine by type and turns the normal back to world space; segments go through the polygon
 * routine as two-vertex polygons. Directions must have unit length, or t is no longer a distance.
 */
#include "engine/physics/detail/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

namespace {

// First t in [0, maxT] where the ray enters the disc, -1 when it misses; 0 when it starts inside.
// Doubles: the closest-approach form stays exact for rays that start far from small discs.
double RayDisc(b2Vec2 p, b2Vec2 d, b2Vec2 c, float radius, float maxT) {
    const double mx = double(p.x) - c.x, my = double(p.y) - c.y;
    const double rr = double(radius) * radius;
    if (mx * mx + my * my <= rr) return 0.0;
    // The offset from the disc's centre measured along the ray; zero or more means the ray is
    // moving away or sideways and can't enter.
    const double b = mx * d.x + my * d.y;
    if (b >= 0.0) return -1.0;
    const double qx = mx - b * d.x, qy = my - b * d.y;  // from the centre to the closest approach
    const double h2 = rr - (qx * qx + qy * qy);
    if (h2 < 0.0) return -1.0;
    // Steps back from the closest approach by half the chord. From (0,0) along (1,0) to a disc of
    // radius 1 at (5,0): b = -5, h2 = 1, t = 5 - 1 = 4.
    const double t = -b - std::sqrt(h2);
    return t <= double(maxT) ? std::max(t, 0.0) : -1.0;
}

b2Vec2 Normalized(b2Vec2 v) {
    const float len = v.Length();
    return len > 0.0f ? b2Vec2{v.x / len, v.y / len} : b2Vec2{0.0f, 0.0f};
}

float DistanceToPolygon(b2Vec2 p, const b2Vec2* v, const b2Vec2* n, int count) {
    // Two vertices enclose no area, so a segment skips the inside test and uses edge distances
    // alone.
    if (count >= 3) {
        float maxSep = -std::numeric_limits<float>::max();
        for (int i = 0; i < count; ++i) maxSep = std::max(maxSep, b2Dot(n[i], p - v[i]));
        if (maxSep <= 0.0f) return 0.0f;
    }
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i < count; ++i)
        best = std::min(best, DistanceToSegment(p, v[i], v[(i + 1) % count]));
    return best;
}

}  // namespace

float DistanceToSegment(b2Vec2 p, b2Vec2 a, b2Vec2 b) {
    const b2Vec2 e = b - a;
    const float ee = b2Dot(e, e);
    // A segment of zero length gives s = 0, which makes this the distance to a.
    float s = ee > 0.0f ? b2Dot(p - a, e) / ee : 0.0f;
    s = std::clamp(s, 0.0f, 1.0f);
    return b2Distance(p, a + s * e);
}

Sweep SweepCircleVsCircle(b2Vec2 p, b2Vec2 d, float r, float maxT, b2Vec2 center, float radius) {
    Sweep out;
    const double t = RayDisc(p, d, center, radius + r, maxT);
    if (t < 0.0) return out;
    out.hit = true;
    if (t == 0.0) {
        out.startedInside = true;
        return out;
    }
    out.t = static_cast<float>(t);
    out.normal = Normalized(p + out.t * d - center);
    return out;
}

Sweep SweepCircleVsPolygon(b2Vec2 p, b2Vec2 d, float r, float maxT, const b2Vec2* v,
                           const b2Vec2* n, int count) {
    Sweep out;
    // Exact touching counts as started inside, so the code below only sees circles that begin
    // clear of the shape.
    if (DistanceToPolygon(p, v, n, count) <= r) {
        out.hit = out.startedInside = true;
        return out;
    }
    float best = std::numeric_limits<float>::max();
    // Faces pushed out by r...
    for (int i = 0; i < count; ++i) {
        // Distance closed per unit travelled; faces turned away from or parallel to the motion are
        // skipped, which also avoids dividing by zero.
        const float approach = -b2Dot(n[i], d);
        if (approach <= 0.0f) continue;
        // For a face at x = 1 with normal (1,0), a start at (5,0), direction (-1,0) and r = 0.5,
        // this is (4 - 0.5) / 1 = 3.5.
        const float t = (b2Dot(n[i], p - v[i]) - r) / approach;
        if (t < 0.0f || t > maxT || t >= best) continue;
        const b2Vec2 touch = p + t * d - r * n[i];
        const b2Vec2 e = v[(i + 1) % count] - v[i];
        const float s = b2Dot(touch - v[i], e);
        // The touch point must lie within the edge; beyond its ends the corner discs decide.
        // Comparing with the squared length saves a division.
        if (s < 0.0f || s > b2Dot(e, e)) continue;
        best = t;
        out.normal = n[i];
    }
    // ...and corners rounded by r.
    for (int i = 0; i < count; ++i) {
        const double t = RayDisc(p, d, v[i], r, maxT);
        // On a tie the face's normal is kept.
        if (t < 0.0 || static_cast<float>(t) >= best) continue;
        best = static_cast<float>(t);
        out.normal = Normalized(p + best * d - v[i]);
    }
    if (best > maxT) return out;
    out.hit = true;
    out.t = best;
    return out;
}

Sweep SweepCircleVsSegment(b2Vec2 p, b2Vec2 d, float r, float maxT, b2Vec2 v1, b2Vec2 v2) {
    // The perpendicular to the right of v1 to v2: (0,0) to (2,0) gives (0,-1). With its opposite
    // for the way back, both sides can be hit. Coinciding ends give a zero normal, leaving only
    // the corner discs.
    const b2Vec2 n = Normalized(b2Cross(v2 - v1, 1.0f));
    const b2Vec2 vertices[2] = {v1, v2};
    const b2Vec2 normals[2] = {n, -n};
    return SweepCircleVsPolygon(p, d, r, maxT, vertices, normals, 2);
}

Sweep SweepCircleVsShape(b2Vec2 p, b2Vec2 d, float r, float maxT, const b2Shape& shape,
                         int32 childIndex, const b2Transform& xf) {
    // Work in the shape's frame.
    const b2Vec2 lp = b2MulT(xf, p);
    // Directions are rotated but not translated. Length is unchanged, so t holds in world space as
    // it is.
    const b2Vec2 ld = b2MulT(xf.q, d);
    Sweep s;
    switch (shape.GetType()) {
        case b2Shape::e_circle: {
            const auto& c = static_cast<const b2CircleShape&>(shape);
            s = SweepCircleVsCircle(lp, ld, r, maxT, c.m_p, c.m_radius);
            break;
        }
        case b2Shape::e_polygon: {
            const auto& poly = static_cast<const b2PolygonShape&>(shape);
            s = SweepCircleVsPolygon(lp, ld, r, maxT, poly.m_vertices, poly.m_normals,
                                     poly.m_count);
            break;
        }
        case b2Shape::e_edge: {
            const auto& e = static_cast<const b2EdgeShape&>(shape);
            s = SweepCircleVsSegment(lp, ld, r, maxT, e.m_vertex1, e.m_vertex2);
            break;
        }
        case b2Shape::e_chain: {
            b2EdgeShape e;
            static_cast<const b2ChainShape&>(shape).GetChildEdge(&e, childIndex);
            s = SweepCircleVsSegment(lp, ld, r, maxT, e.m_vertex1, e.m_vertex2);
            break;
        }
        default:
            break;
    }
    s.normal = b2Mul(xf.q, s.normal);
    return s;
}

}  // namespace engine::detail
