/*
 * Turns one outline into convex pieces of at most eight points and hands them to a shape sink.
 * SetPoints drops non-finite points, stores the rest and calls Decompose, which refills m_pieces:
 * a cleaned convex outline is cut into fans, any other is ear-clipped into triangles, and if
 * clipping gets stuck the hull is used. AppendShapes only reads m_pieces, so Decompose has to run
 * after each change to m_points. The helpers after Clean rely on the counter-clockwise order it
 * sets up.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/detail/ShapeSink.h"

namespace engine {

namespace {

constexpr size_t kMaxPiece = 8;  // Box2D's polygon vertex limit

// Twice the signed area of triangle o, a, b: positive when the path turns left at a, zero when the
// three are in line. For (0,0), (1,0), (0,1) it gives 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float SignedArea(const std::vector<Vector2>& p) {
    float a = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return 0.5f * a;
}

// Counter-clockwise outline without repeated or collinear points.
std::vector<Vector2> Clean(const std::vector<Vector2>& in) {
    std::vector<Vector2> p;
    for (Vector2 v : in)
        if (p.empty() || Vector2::Distance(v, p.back()) > 1e-6f) p.push_back(v);
    while (p.size() > 1 && Vector2::Distance(p.front(), p.back()) <= 1e-6f) p.pop_back();
    if (p.size() < 3) return {};
    if (SignedArea(p) < 0.0f) std::reverse(p.begin(), p.end());
    // Erasing a point shifts the next one into slot i, which ++i then skips, and it can also bring
    // its neighbours into line. Passes therefore repeat until one removes nothing.
    for (bool changed = true; changed && p.size() >= 3;) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            const size_t n = p.size();
            if (std::fabs(Cross(p[(i + n - 1) % n], p[i], p[(i + 1) % n])) <= 1e-9f) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        }
    }
    return p.size() >= 3 ? p : std::vector<Vector2>{};
}

bool IsConvex(const std::vector<Vector2>& p) {
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        if (Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) < 0.0f) return false;
    return true;
}

// A convex outline as fans of at most eight points sharing its first point.
void SplitConvex(const std::vector<Vector2>& p, std::vector<std::vector<Vector2>>& out) {
    if (p.size() <= kMaxPiece) {
        out.push_back(p);
        return;
    }
    // Consecutive fans share the edge from p[0] to p[j], so they leave no gap. With 10 points the
    // first piece is p0 and p1..p7, the second p0 and p7..p9; starting the second at p8 would lose
    // the triangle p0, p7, p8.
    for (size_t i = 1; i + 1 < p.size();) {
        const size_t j = std::min(i + kMaxPiece - 2, p.size() - 1);
        std::vector<Vector2> piece{p[0]};
        piece.insert(piece.end(), p.begin() + static_cast<std::ptrdiff_t>(i),
                     p.begin() + static_cast<std::ptrdiff_t>(j) + 1);
        out.push_back(std::move(piece));
        i = j;
    }
}

// Needs a, b, c counter-clockwise. Points on an edge count as inside.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

// Ear clipping of a counter-clockwise simple polygon; false when it is not simple.
bool Triangulate(std::vector<Vector2> p, std::vector<std::vector<Vector2>>& out) {
    while (p.size() > 3) {
        const size_t n = p.size();
        bool clipped = false;
        for (size_t i = 0; i < n && !clipped; ++i) {
            const Vector2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            // Only a left turn can be an ear; at a reflex or flat corner the triangle would lie
            // outside the outline or have no area.
            if (Cross(a, b, c) <= 0.0f) continue;
            bool empty = true;
            // An ear may hold no other vertex, or cutting it off would cross the outline.
            // Neighbours are skipped by index, since as corners of the triangle they would count
            // as inside.
            for (size_t k = 0; k < n && empty; ++k) {
                if (k == i || k == (i + n - 1) % n || k == (i + 1) % n) continue;
                empty = !InTriangle(p[k], a, b, c);
            }
            if (!empty) continue;
            out.push_back({a, b, c});
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        // Triangles found so far stay in `out`, so the caller has to clear it before trying
        // something else.
        if (!clipped) return false;
    }
    out.push_back(p);
    return true;
}

// Monotone chain over points sorted by x, then y. The input must not be empty, because p.size() -
// 1 below would wrap.
std::vector<Vector2> Hull(std::vector<Vector2> p) {
    std::sort(p.begin(), p.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vector2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0.0f) --k;
        h[k++] = p[i];
    }
    // The way back builds the upper chain from the second-last point; `lower` keeps it from
    // popping points of the finished lower chain.
    for (size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(h[k - 2], h[k - 1], p[i]) <= 0.0f) --k;
        h[k++] = p[i];
    }
    // The upper chain ends on the starting point again, so that repeat is cut off.
    h.resize(k > 0 ? k - 1 : 0);
    return h;
}

}  // namespace

PolygonCollider2D::PolygonCollider2D() {
    Decompose();
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    std::erase_if(points, [](Vector2 p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
    m_points = std::move(points);
    if (!Decompose())
        Log::Warning(
            fmt::format("PolygonCollider2D on '{}': the outline crosses itself; using its hull",
                        gameObject().name()));
    // Tested apart from Decompose's result, which is true for an outline without area.
    if (m_pieces.empty())
        Log::Warning(
            fmt::format("PolygonCollider2D on '{}': {} points do not make an area; no shape",
                        gameObject().name(), m_points.size()));
    // Comes after Decompose so that shapes read from now on are built from the new pieces.
    ShapeChanged();
}

bool PolygonCollider2D::Decompose() {
    m_pieces.clear();
    const std::vector<Vector2> p = Clean(m_points);
    if (p.empty() || std::fabs(SignedArea(p)) < 1e-9f) return true;
    if (IsConvex(p)) {
        SplitConvex(p, m_pieces);
        return true;
    }
    if (Triangulate(p, m_pieces)) return true;
    // Self-crossing outline: its hull is the best shape we can give it.
    m_pieces.clear();
    SplitConvex(Hull(p), m_pieces);
    return false;
}

void PolygonCollider2D::AppendShapes(detail::ShapeSink& sink) const {
    // Pieces are stored without the offset and it is added here, so a new offset needs no new
    // decomposition.
    const Vector2 o = offset();
    for (const auto& piece : m_pieces) {
        Vector2 moved[kMaxPiece];
        const size_t n = std::min(piece.size(), kMaxPiece);
        for (size_t i = 0; i < n; ++i) moved[i] = piece[i] + o;
        sink.AddPolygon(moved, static_cast<int>(n));
    }
}

}  // namespace engine
