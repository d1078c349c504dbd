/*
 * Fills an Image with anti-aliased shapes. Each convenience shape passes Paint a design-space
 * bounding box and a lambda over one of the sdf functions; Paint visits the pixels under that box,
 * measures the distance at each pixel centre and blends the colour by coverage. The transform is
 * read when a shape is painted, so SetTransform or FitDesign has to come before the shapes it
 * should affect. Finish moves the image out, so nothing may be drawn or measured on the canvas
 * after it.
 */
#include "engine/render/detail/VectorCanvas.h"

namespace engine::render_detail {

namespace sdf {

float Circle(Vector2 p, Vector2 c, float r) {
    return (p - c).magnitude() - r;
}

// The point is folded into one quadrant around the centre, so one corner stands for all four. For
// a box from (0,0) to (10,10) with radius 2, the point (12,5) gives qx = 7 - 5 + 2 = 4 and qy =
// -3, hence 4 + 0 - 2 = 2 units outside.
float Box(Vector2 p, Vector2 min, Vector2 max, float radius) {
    Vector2 c = (min + max) * 0.5f;
    Vector2 half = (max - min) * 0.5f;
    // A radius above half the shorter side would turn the inner core inside out; capped, the ends
    // become half circles.
    radius = std::min({radius, half.x, half.y});
    float qx = std::fabs(p.x - c.x) - half.x + radius;
    float qy = std::fabs(p.y - c.y) - half.y + radius;
    float outside = Vector2{std::max(qx, 0.0f), std::max(qy, 0.0f)}.magnitude();
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Segment(Vector2 p, Vector2 a, Vector2 b, float width) {
    Vector2 pa = p - a, ba = b - a;
    float len2 = ba.sqrMagnitude();
    // h is the position of the nearest point along the segment, 0 at a and 1 at b. A zero-length
    // segment keeps h at 0 and becomes a dot, avoiding a division by zero.
    float h = len2 > 0 ? std::clamp(Vector2::Dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return (pa - ba * h).magnitude() - width * 0.5f;
}

float Polygon(Vector2 p, const std::vector<Vector2>& v) {
    const size_t n = v.size();
    // With no area to fill, the answer is a distance so large that coverage comes out as zero.
    if (n < 3) return 1e9f;
    float d = (p - v[0]).sqrMagnitude();
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vector2 e = v[j] - v[i], w = p - v[i];
        float len2 = e.sqrMagnitude();
        float h = len2 > 0 ? std::clamp(Vector2::Dot(w, e) / len2, 0.0f, 1.0f) : 0.0f;
        // Distances stay squared inside the loop, so one square root after it is enough.
        d = std::min(d, (w - e * h).sqrMagnitude());
        // Even-odd crossing test.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    float dist = std::sqrt(d);
    return inside ? -dist : dist;
}

// Angles are compared relative to a0, so an arc across zero is written with a1 above 360: from 350
// to 370, a point at 5 degrees has rel = 15, within the span of 20. With a1 below a0 the span is
// negative and just the two end caps remain.
float Arc(Vector2 p, Vector2 c, float r, float a0, float a1, float width) {
    Vector2 d = p - c;
    float ang = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    float span = a1 - a0;
    float rel = Mathf::Repeat(ang - a0, 360.0f);
    if (rel <= span) return std::fabs(d.magnitude() - r) - width * 0.5f;
    // Beyond the sweep the nearest part of the stroke is one of its ends, and the distance to that
    // point rounds the cap.
    Vector2 e0{c.x + std::cos(a0 * Mathf::Deg2Rad) * r, c.y + std::sin(a0 * Mathf::Deg2Rad) * r};
    Vector2 e1{c.x + std::cos(a1 * Mathf::Deg2Rad) * r, c.y + std::sin(a1 * Mathf::Deg2Rad) * r};
    return std::min((p - e0).magnitude(), (p - e1).magnitude()) - width * 0.5f;
}

// Returns the outline with outer and inner vertices alternating, starting with an outer one. Five
// points give ten vertices, 36 degrees apart.
std::vector<Vector2> StarPoints(Vector2 c, float rOuter, float rInner, int points,
                                float rotationDeg) {
    std::vector<Vector2> out;
    points = std::max(points, 3);
    for (int i = 0; i < points * 2; ++i) {
        float r = (i % 2 == 0) ? rOuter : rInner;
        // Point 0 faces up; rotation turns clockwise on screen.
        float a =
            (-90.0f + rotationDeg + 180.0f * static_cast<float>(i) / static_cast<float>(points)) *
            Mathf::Deg2Rad;
        out.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return out;
}

}  // namespace sdf

VectorCanvas::VectorCanvas(int width, int height)
    : m_image(std::make_shared<Image>(std::max(width, 1), std::max(height, 1))) {}

void VectorCanvas::SetTransform(float scale, Vector2 offset) {
    // ToDesign divides by the scale, so it is kept above zero.
    m_scale = scale > 1e-6f ? scale : 1e-6f;
    m_offset = offset;
}

void VectorCanvas::FitDesign(float designW, float designH) {
    // The smaller ratio lets the whole design box fit. A 32 x 32 design on a 128 x 64 canvas gets
    // scale min(4, 2) = 2 and offset (32, 0).
    float s =
        std::min(static_cast<float>(width()) / designW, static_cast<float>(height()) / designH);
    SetTransform(s, {(static_cast<float>(width()) - designW * s) * 0.5f,
                     (static_cast<float>(height()) - designH * s) * 0.5f});
}

void VectorCanvas::Circle(Vector2 c, float r, Color color) {
    Paint(c - Vector2{r, r}, c + Vector2{r, r}, color,
          [&](Vector2 p) { return sdf::Circle(p, c, r); });
}

void VectorCanvas::Box(Vector2 min, Vector2 max, float radius, Color color) {
    Paint(min, max, color, [&](Vector2 p) { return sdf::Box(p, min, max, radius); });
}

void VectorCanvas::Line(Vector2 a, Vector2 b, float width, Color color) {
    // The stroke reaches half its width beyond the end points, so a full width of padding covers
    // the round caps.
    Vector2 h{width, width};
    Vector2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    Paint(lo - h, hi + h, color, [&](Vector2 p) { return sdf::Segment(p, a, b, width); });
}

void VectorCanvas::Polygon(const std::vector<Vector2>& pts, Color color) {
    if (pts.size() < 3) return;
    Vector2 lo = pts[0], hi = pts[0];
    for (const Vector2& q : pts) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    Paint(lo, hi, color, [&](Vector2 p) { return sdf::Polygon(p, pts); });
}

void VectorCanvas::Ring(Vector2 c, float r, float width, Color color) {
    float o = r + width;
    // Taking the absolute distance to the circle turns the disc into a band centred on r, half the
    // width to either side.
    Paint(c - Vector2{o, o}, c + Vector2{o, o}, color,
          [&](Vector2 p) { return std::fabs(sdf::Circle(p, c, r)) - width * 0.5f; });
}

void VectorCanvas::Arc(Vector2 c, float r, float a0, float a1, float width, Color color) {
    float o = r + width;
    Paint(c - Vector2{o, o}, c + Vector2{o, o}, color,
          [&](Vector2 p) { return sdf::Arc(p, c, r, a0, a1, width); });
}

}  // namespace engine::render_detail
