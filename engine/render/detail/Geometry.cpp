/*
 * Builds closed outlines point by point and measures, clips, offsets and triangulates them. A loop
 * does not repeat its first point; code that walks the edges wraps the index instead. The Append
 * functions add to whatever the loop holds, while ClipHalfPlane and OffsetLoop replace `out` as
 * they read `in`, so those two must be different loops. OffsetLoop takes its outward side from the
 * winding, so a loop of unknown winding goes through MakeCounterClockwise first; Triangulate
 * checks the winding itself.
 */
#include "engine/render/detail/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine::render_detail {

int CircleSegments(float radiusPx) {
    // Written as a negated test so that NaN also returns here instead of reaching the cast to int.
    if (!(radiusPx > 0.0f)) return 8;
    // About one segment per 2.5 pixels of circumference, bounded.
    int n = static_cast<int>(2.0f * Mathf::PI * radiusPx / 2.5f);
    // A radius of 20 gives 50 segments; a radius of 2 works out at 5 and is raised to 10; the cap
    // of 160 is reached at a radius of about 64.
    return std::clamp(n, 10, 160);
}

void AppendCircle(Loop& out, Vector2 centre, float radius, int segments) {
    segments = std::max(segments, 3);
    for (int i = 0; i < segments; ++i) {
        float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius});
    }
}

// The corners run counter-clockwise in y-up space as long as both sides have the same sign; one
// negative side would flip the winding.
void AppendRect(Loop& out, Vector2 centre, Vector2 size) {
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    out.push_back({centre.x - hx, centre.y - hy});
    out.push_back({centre.x + hx, centre.y - hy});
    out.push_back({centre.x + hx, centre.y + hy});
    out.push_back({centre.x - hx, centre.y + hy});
}

void AppendRoundedRect(Loop& out, Vector2 centre, Vector2 size, float radius, int cornerSegments) {
    float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(hx, hy));
    // Without this exit a zero radius would stack several points on each corner, and zero corner
    // segments would divide by zero.
    if (radius <= 1e-5f || cornerSegments < 1) {
        AppendRect(out, centre, {hx * 2, hy * 2});
        return;
    }
    // Corner centres counter-clockwise from bottom-right; each arc sweeps 90 degrees.
    const Vector2 corners[4] = {{hx - radius, -hy + radius},
                                {hx - radius, hy - radius},
                                {-hx + radius, hy - radius},
                                {-hx + radius, -hy + radius}};
    const float startDeg[4] = {-90, 0, 90, 180};
    for (int c = 0; c < 4; ++c) {
        // Both ends of each arc are included, so the straight sides are simply the joins between
        // one arc and the next, and the outline has 4 * (cornerSegments + 1) points.
        for (int i = 0; i <= cornerSegments; ++i) {
            float a =
                (startDeg[c] + 90.0f * static_cast<float>(i) / static_cast<float>(cornerSegments)) *
                Mathf::Deg2Rad;
            out.push_back({centre.x + corners[c].x + std::cos(a) * radius,
                           centre.y + corners[c].y + std::sin(a) * radius});
        }
    }
}

// `reach` is how far each end's centre lies from the middle. A size of 100 by 40 gives r = 20 and
// reach = 30; with 16 segments each end takes 8 steps, 18 points in all.
void AppendCapsule(Loop& out, Vector2 centre, Vector2 size, int segments) {
    float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
    float r = std::min(hx, hy);
    int half = std::max(segments / 2, 2);
    bool horizontal = hx >= hy;
    float reach = (horizontal ? hx : hy) - r;
    for (int end = 0; end < 2; ++end) {
        Vector2 c = horizontal ? Vector2{end == 0 ? reach : -reach, 0}
                               : Vector2{0, end == 0 ? reach : -reach};
        float start = horizontal ? (end == 0 ? -90.0f : 90.0f) : (end == 0 ? 0.0f : 180.0f);
        for (int i = 0; i <= half; ++i) {
            float a = (start + 180.0f * static_cast<float>(i) / static_cast<float>(half)) *
                      Mathf::Deg2Rad;
            out.push_back({centre.x + c.x + std::cos(a) * r, centre.y + c.y + std::sin(a) * r});
        }
    }
}

// Shoelace sum, positive for a counter-clockwise loop in y-up space: the unit square gives 1,
// reversed it gives -1. Summed in double because the products nearly cancel when a small loop lies
// far from the origin.
float SignedArea(const Loop& loop) {
    double a = 0;
    for (size_t i = 0, n = loop.size(); i < n; ++i) {
        const Vector2& p = loop[i];
        const Vector2& q = loop[(i + 1) % n];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(a * 0.5);
}

bool IsConvex(const Loop& loop) {
    const size_t n = loop.size();
    if (n < 3) return false;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = loop[i], b = loop[(i + 1) % n], c = loop[(i + 2) % n];
        float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        // Points along a straight side have no turn direction and must not count against the loop.
        if (std::fabs(cross) < 1e-9f) continue;
        int s = cross > 0 ? 1 : -1;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    // No turn at all means that the points lie on one line.
    return sign != 0;
}

void MakeCounterClockwise(Loop& loop) {
    if (SignedArea(loop) < 0) std::reverse(loop.begin(), loop.end());
}

void ClipHalfPlane(const Loop& in, Vector2 normal, float limit, Loop& out) {
    out.clear();
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2& a = in[i];
        const Vector2& b = in[(i + 1) % n];
        float da = Vector2::Dot(normal, a) - limit, db = Vector2::Dot(normal, b) - limit;
        if (da <= 0) out.push_back(a);
        // Strict signs on both sides: a vertex exactly on the line was already kept above and must
        // not be added again as a crossing, and da - db cannot be zero. With da = -1 and db = 3
        // the crossing is at t = 0.25.
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            float t = da / (da - db);
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
}

void OffsetLoop(const Loop& in, float distance, Loop& out) {
    const size_t n = in.size();
    out.resize(n);
    if (n < 3) {
        out = in;
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        Vector2 prev = in[(i + n - 1) % n], cur = in[i], next = in[(i + 1) % n];
        Vector2 e0 = (cur - prev).normalized(), e1 = (next - cur).normalized();
        // Right-hand normals point outward for a counter-clockwise loop.
        Vector2 n0{e0.y, -e0.x}, n1{e1.y, -e1.x};
        Vector2 m = n0 + n1;
        float len = m.magnitude();
        // The normals cancel where the outline doubles back on itself, so there is no mitre
        // direction to normalise.
        if (len < 1e-5f) {
            m = n1;
        } else {
            m = m / len;
            float cosHalf = Vector2::Dot(m, n1);
            // Dividing by the cosine keeps the sides `distance` away from their old place: at a
            // right angle the vertex moves 1.41 times as far. The floor of 0.35 limits that to
            // about 2.86 times.
            float scale = 1.0f / std::max(cosHalf, 0.35f);
            m = m * scale;
        }
        out[i] = cur + m * distance;
    }
}

namespace {
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Expects counter-clockwise corners; a point on an edge counts as inside.
bool InsideTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}
}  // namespace

bool Triangulate(const Loop& loop, std::vector<int>& indices) {
    const int n = static_cast<int>(loop.size());
    if (n < 3) return false;
    std::vector<int> v(n);
    bool ccw = SignedArea(loop) > 0;
    // Clockwise input is walked backwards, so a positive Cross means a convex corner below and the
    // triangles come out counter-clockwise, still indexing the caller's loop.
    for (int i = 0; i < n; ++i) v[i] = ccw ? i : n - 1 - i;
    int guard = 2 * n;
    // Each round removes one vertex, as an ear or as a flat point, or gives up.
    while (v.size() > 3) {
        if (--guard < 0) return false;  // no ear: self-intersecting or degenerate
        bool clipped = false;
        const int m = static_cast<int>(v.size());
        for (int i = 0; i < m; ++i) {
            int ia = v[(i + m - 1) % m], ib = v[i], ic = v[(i + 1) % m];
            Vector2 a = loop[ia], b = loop[ib], c = loop[ic];
            if (Cross(a, b, c) <= 1e-12f) continue;  // reflex or flat
            bool empty = true;
            for (int k = 0; k < m && empty; ++k) {
                int ip = v[k];
                if (ip == ia || ip == ib || ip == ic) continue;
                Vector2 p = loop[ip];
                // A different index at the same position, as where an outline touches itself,
                // would otherwise count as inside and block the ear.
                if (p == a || p == b || p == c) continue;
                if (InsideTriangle(p, a, b, c)) empty = false;
            }
            if (!empty) continue;
            indices.insert(indices.end(), {ia, ib, ic});
            v.erase(v.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) {
            // Drop a flat vertex so collinear runs do not stall the clipper.
            bool dropped = false;
            for (int i = 0; i < m && !dropped; ++i) {
                Vector2 a = loop[v[(i + m - 1) % m]], b = loop[v[i]], c = loop[v[(i + 1) % m]];
                if (std::fabs(Cross(a, b, c)) <= 1e-12f) {
                    v.erase(v.begin() + i);
                    dropped = true;
                }
            }
            if (!dropped) return false;
        }
    }
    // A flat last triangle is left out, and the result is still true.
    if (Cross(loop[v[0]], loop[v[1]], loop[v[2]]) > 1e-12f)
        indices.insert(indices.end(), {v[0], v[1], v[2]});
    return true;
}

}  // namespace engine::render_detail
