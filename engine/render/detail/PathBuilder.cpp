#include "engine/render/detail/PathBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine::render_detail {

namespace {

RVertex V(Vector2 p, Rgba8 c, float cov = 1.0f) {
    return RVertex{p.x, p.y, 0, 0, c, cov};
}

Rgba8 Clear(Rgba8 c) {
    c.a = 0;
    return c;
}

// Outward unit normal of edge a->b for a loop of the given orientation.
Vector2 EdgeNormal(Vector2 a, Vector2 b, bool ccw) {
    Vector2 e = (b - a).normalized();
    return ccw ? Vector2{e.y, -e.x} : Vector2{-e.y, e.x};
}

// Offset direction at a vertex so both neighbouring edges move by one unit.
Vector2 Miter(Vector2 n0, Vector2 n1) {
    // A point given twice leaves an edge without a normal: the corner is the edge before's.
    if (n1.sqrMagnitude() == 0) return n0;
    Vector2 m = n0 + n1;
    float len = m.magnitude();
    if (len < 1e-4f) return n1;
    m = m / len;
    float c = Vector2::Dot(m, n1);
    return m / std::max(c, 0.3f);
}

// Each edge's normal once into `normals`, then the miter at every vertex from the edges on
// either side of it.
void Miters(const Loop& pts, bool ccw, bool closed, Loop& out, Loop& normals) {
    const size_t n = pts.size();
    out.resize(n);
    if (n == 0) return;
    normals.resize(n);
    for (size_t i = 0; i + 1 < n; ++i) normals[i] = EdgeNormal(pts[i], pts[i + 1], ccw);
    normals[n - 1] = EdgeNormal(pts[n - 1], pts[0], ccw);
    for (size_t i = 0; i < n; ++i) {
        bool first = i == 0, last = i + 1 == n;
        if (!closed && first) {
            out[i] = normals[0];
        } else if (!closed && last) {
            out[i] = normals[n - 2];
        } else {
            out[i] = Miter(normals[first ? n - 1 : i - 1], normals[i]);
        }
    }
}

}  // namespace

void PathBuilder::Submit(const ImagePtr& image) {
    if (m_tris.empty()) return;
    m_backend.Triangles(m_tris.data(), m_tris.size(), image);
    m_tris.clear();
}

void PathBuilder::Fill(const Loop& points, const Rgba8* colors, Rgba8 color, bool antiAlias) {
    if (points.size() < 3) return;
    if (IsConvex(points)) {
        FillConvex(points, colors, color, antiAlias);
    } else {
        FillGeneral(points, colors, color, antiAlias);
    }
}

void PathBuilder::FillRows(const Loop& points, Rgba8 color, int y0, int y1, bool antiAlias) {
    if (points.size() < 3) return;
    if (!IsConvex(points)) {
        FillGeneral(points, nullptr, color, antiAlias);
        return;
    }
    const int rows[2] = {y0, y1};
    FillConvex(points, nullptr, color, antiAlias, rows);
}

void PathBuilder::FillConvex(const Loop& pts, const Rgba8* colors, Rgba8 color, bool antiAlias,
                             const int* rows) {
    const size_t n = pts.size();
    auto col = [&](size_t i) { return colors ? colors[i] : color; };
    auto inside = [&] {
        if (rows)
            m_backend.ConvexFillRows(m_inset.data(), n, rows[0], rows[1]);
        else
            m_backend.ConvexFill(m_inset.data(), n);
    };
    m_inset.resize(n);
    if (!antiAlias) {
        for (size_t i = 0; i < n; ++i) m_inset[i] = V(pts[i], col(i));
        inside();
        return;
    }
    // The inside, moved half a pixel in, as one convex fill; then a one-pixel fringe from
    // there to half a pixel out, fading to nothing, puts the true edge at half coverage.
    const bool ccw = SignedArea(pts) > 0;
    Miters(pts, ccw, true, m_scratch, m_normals);
    if (m_backend.perPixelCoverage()) {
        // Coverage ramps let the backend draw the inside and the fringe in one go.
        Rings(pts, colors, color);
        if (rows)
            m_backend.FringedConvexFillRows(m_inset.data(), m_outset.data(), n, rows[0], rows[1]);
        else
            m_backend.FringedConvexFill(m_inset.data(), m_outset.data(), n);
        return;
    }
    for (size_t i = 0; i < n; ++i) m_inset[i] = V(pts[i] - m_scratch[i] * 0.5f, col(i));
    inside();
    Fringe(pts, colors, color, true);
    Submit();
}

void PathBuilder::Rings(const Loop& pts, const Rgba8* colors, Rgba8 color) {
    // Assumes m_scratch holds the miters of `pts`.
    const size_t n = pts.size();
    const bool coverage = m_backend.perPixelCoverage();
    // Each point's two fringe corners once: half a pixel in at full colour, half a pixel out
    // fading to nothing.
    m_inset.resize(n);
    m_outset.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Rgba8 c = colors ? colors[i] : color;
        m_inset[i] = V(pts[i] - m_scratch[i] * 0.5f, c);
        Vector2 o = pts[i] + m_scratch[i] * 0.5f;
        m_outset[i] = coverage ? V(o, c, 0) : V(o, Clear(c));
    }
}

void PathBuilder::Fringe(const Loop& pts, const Rgba8* colors, Rgba8 color, bool closed) {
    Rings(pts, colors, color);
    // Triangles queued before come first.
    Submit();
    m_backend.Fringe(m_inset.data(), m_outset.data(), pts.size(), closed);
}

void PathBuilder::FillGeneral(const Loop& pts, const Rgba8* colors, Rgba8 color, bool antiAlias) {
    const size_t n = pts.size();
    const bool ccw = SignedArea(pts) > 0;
    Loop inset = pts;
    if (antiAlias) {
        Miters(pts, ccw, true, m_scratch, m_normals);
        for (size_t i = 0; i < n; ++i) inset[i] = pts[i] - m_scratch[i] * 0.5f;
    }
    m_indices.clear();
    Triangulate(pts, m_indices);  // indices follow the original loop, so the inset shares them
    for (size_t k = 0; k + 2 < m_indices.size(); k += 3) {
        int a = m_indices[k], b = m_indices[k + 1], c = m_indices[k + 2];
        Emit(V(inset[a], colors ? colors[a] : color), V(inset[b], colors ? colors[b] : color),
             V(inset[c], colors ? colors[c] : color));
    }
    if (antiAlias) Fringe(pts, colors, color, true);
    Submit();
}

void PathBuilder::FillFan(Vector2 centre, const Loop& rim, Rgba8 color, bool antiAlias) {
    if (rim.size() < 2) return;
    Loop poly;
    poly.reserve(rim.size() + 1);
    poly.push_back(centre);
    poly.insert(poly.end(), rim.begin(), rim.end());
    if (!antiAlias) {
        for (size_t i = 0; i + 1 < rim.size(); ++i)
            Emit(V(centre, color), V(rim[i], color), V(rim[i + 1], color));
        Submit();
        return;
    }
    const bool ccw = SignedArea(poly) > 0;
    Miters(poly, ccw, true, m_scratch, m_normals);
    const size_t n = poly.size();
    Loop inset(n);
    for (size_t i = 0; i < n; ++i) inset[i] = poly[i] - m_scratch[i] * 0.5f;
    for (size_t i = 1; i + 1 < n; ++i)
        Emit(V(inset[0], color), V(inset[i], color), V(inset[i + 1], color));
    Fringe(poly, nullptr, color, true);
    Submit();
}

void PathBuilder::FillBand(const Loop& outer, const Loop& inner, const Rgba8* outerColors,
                           const Rgba8* innerColors, Rgba8 color, bool closed, bool antiAlias) {
    const size_t n = std::min(outer.size(), inner.size());
    if (n < 2) return;
    auto oc = [&](size_t i) { return outerColors ? outerColors[i] : color; };
    auto ic = [&](size_t i) { return innerColors ? innerColors[i] : color; };
    if (antiAlias && m_backend.perPixelCoverage()) {
        // Both sides move half a pixel apart along the band's width; each long edge has its own
        // ramp, 0 on the moved edge, rising inwards.
        m_inset.resize(n);
        m_outset.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const Vector2 d = outer[i] - inner[i];
            const float w = d.magnitude();
            const Vector2 u = w > 1e-5f ? d / w : Vector2{};
            const Vector2 o = outer[i] + u * 0.5f, in = inner[i] - u * 0.5f;
            const float r = w + 1.0f;
            m_outset[i] = RVertex{o.x, o.y, 0, 0, oc(i), 0, r};
            m_inset[i] = RVertex{in.x, in.y, 0, 0, ic(i), r, 0};
        }
        m_backend.Band(m_outset.data(), m_inset.data(), n, closed);
        return;
    }
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        size_t j = (i + 1) % n;
        if (!antiAlias) {
            Emit(V(outer[i], oc(i)), V(outer[j], oc(j)), V(inner[j], ic(j)));
            Emit(V(outer[i], oc(i)), V(inner[j], ic(j)), V(inner[i], ic(i)));
            continue;
        }
        // A solid core and a fading fringe on each side, half a pixel either way of the
        // band's edges; bands under a pixel collapse to their middle line.
        Vector2 di = outer[i] - inner[i], dj = outer[j] - inner[j];
        float wi = di.magnitude(), wj = dj.magnitude();
        Vector2 ui = wi > 1e-5f ? di / wi : Vector2{}, uj = wj > 1e-5f ? dj / wj : Vector2{};
        Vector2 oi = outer[i] + ui * 0.5f, oj = outer[j] + uj * 0.5f;
        Vector2 ni = inner[i] - ui * 0.5f, nj = inner[j] - uj * 0.5f;
        Vector2 ci0 = outer[i] - ui * 0.5f, cj0 = outer[j] - uj * 0.5f;
        Vector2 ci1 = inner[i] + ui * 0.5f, cj1 = inner[j] + uj * 0.5f;
        if (wi < 1.0f) ci0 = ci1 = (outer[i] + inner[i]) * 0.5f;
        if (wj < 1.0f) cj0 = cj1 = (outer[j] + inner[j]) * 0.5f;
        Emit(V(ci0, oc(i)), V(cj0, oc(j)), V(cj1, ic(j)));
        Emit(V(ci0, oc(i)), V(cj1, ic(j)), V(ci1, ic(i)));
        Emit(V(oi, Clear(oc(i))), V(oj, Clear(oc(j))), V(cj0, oc(j)));
        Emit(V(oi, Clear(oc(i))), V(cj0, oc(j)), V(ci0, oc(i)));
        Emit(V(ci1, ic(i)), V(cj1, ic(j)), V(nj, Clear(ic(j))));
        Emit(V(ci1, ic(i)), V(nj, Clear(ic(j))), V(ni, Clear(ic(i))));
    }
    Submit();
}

void PathBuilder::Disc(Vector2 centre, float radius, Rgba8 color) {
    m_backend.Disc(centre.x, centre.y, radius, color);
}

void PathBuilder::Ellipse(Vector2 centre, Vector2 u, Vector2 v, Rgba8 color) {
    m_backend.Ellipse(centre.x, centre.y, u.x, u.y, v.x, v.y, color);
}

void PathBuilder::FillTextured(const Loop& points, const std::vector<Vector2>& uvs, Rgba8 tint,
                               const ImagePtr& image) {
    const size_t n = std::min(points.size(), uvs.size());
    if (n < 3 || !image) return;
    for (size_t i = 1; i + 1 < n; ++i) {
        RVertex a{points[0].x, points[0].y, uvs[0].x, uvs[0].y, tint, 1};
        RVertex b{points[i].x, points[i].y, uvs[i].x, uvs[i].y, tint, 1};
        RVertex c{points[i + 1].x, points[i + 1].y, uvs[i + 1].x, uvs[i + 1].y, tint, 1};
        Emit(a, b, c);
    }
    Submit(image);
}

}  // namespace engine::render_detail
