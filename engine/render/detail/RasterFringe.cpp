// An anti-aliased convex fill in one walk down its outline: each row's full middle, and the
// pixels of its fringe with coverage from the edges' ramps, instead of the inside and then two
// triangles an edge (whose set-up cost several times their few pixels).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/detail/PixelBatch.h"
#include "engine/render/detail/RasterSpan.h"
#include "engine/render/detail/RasterWalk.h"
#include "engine/render/detail/Rasterizer.h"

namespace engine::render_detail {

#if defined(__GNUC__) || defined(__clang__)
namespace {

constexpr int kMaxEdges = 256;

// Coverage of each edge i -> i + 1, 0 on its outer line and 1 at inner point i (the plane of
// the fringe triangle inner i, outer i, outer i + 1): a * x + b * y + c over rows [r0, r1], the
// rows its part of the ring touches. Side by side, in order of r0.
struct Ramps {
    float a[kMaxEdges], inv[kMaxEdges], b[kMaxEdges], c[kMaxEdges];
    int r0[kMaxEdges], r1[kMaxEdges];
    int count = 0;
};

// The ramps of a ring whose outer loop turns one way only (collinear points allowed) and whose
// inner edges run alongside the outer ones a ramp's width in; false otherwise. Only rows
// [ys, ye) are kept.
bool MakeRamps(const RVertex* inner, const RVertex* outer, int n, int ys, int ye, Ramps& out) {
    int order[kMaxEdges], first[kMaxEdges], last[kMaxEdges];
    float a[kMaxEdges], b[kMaxEdges], c[kMaxEdges];
    float turn = 0;
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 == n ? 0 : i + 1, k = j + 1 == n ? 0 : j + 1;
        const float ex = outer[j].x - outer[i].x, ey = outer[j].y - outer[i].y;
        const float fx = outer[k].x - outer[j].x, fy = outer[k].y - outer[j].y;
        const float cross = ex * fy - ey * fx;
        // Rounding on straight runs is not a turn.
        if (cross * cross > 1e-8f * (ex * ex + ey * ey) * (fx * fx + fy * fy)) {
            if (turn == 0) turn = cross;
            if ((cross > 0) != (turn > 0)) return false;
        }
        // An edge of a point given twice has no ramp: its neighbours' meet there.
        const float mx = inner[j].x + outer[j].x - inner[i].x - outer[i].x,
                    my = inner[j].y + outer[j].y - inner[i].y - outer[i].y;
        if (mx * mx + my * my < 1e-6f) continue;
        const float s = ey * (outer[i].x - inner[i].x) + ex * (inner[i].y - outer[i].y);
        if (!(std::fabs(s) > 1e-6f)) continue;
        const float lo = std::min({inner[i].y, inner[j].y, outer[i].y, outer[j].y});
        const float hi = std::max({inner[i].y, inner[j].y, outer[i].y, outer[j].y});
        const int r0 = std::max(ys, CeilInt(lo - 0.5f)), r1 = std::min(ye - 1, FloorInt(hi - 0.5f));
        if (r0 > r1) continue;
        a[m] = -ey / s, b[m] = ex / s;
        c[m] = -(a[m] * outer[i].x + b[m] * outer[i].y);
        // Both triangles of the edge share the ramp only where the inner edge runs alongside
        // the outer one (not at a corner too sharp for its miter, nor inside out).
        const float gx = inner[j].x - inner[i].x, gy = inner[j].y - inner[i].y;
        if (std::fabs(a[m] * inner[j].x + b[m] * inner[j].y + c[m] - 1.0f) > 1e-3f ||
            gx * ex + gy * ey < 0)
            return false;
        first[m] = r0, last[m] = r1;
        ++m;
    }
    if (turn == 0) return false;
    // Around a convex loop the first rows rise from the top edge both ways round: merged from
    // there, they are nearly sorted.
    int low = 0;
    for (int i = 1; i < m; ++i)
        if (first[i] < first[low]) low = i;
    order[0] = low;
    for (int i = 1, f = low + 1, g = low - 1; i < m; ++i) {
        f = f == m ? 0 : f, g = g < 0 ? m - 1 : g;
        order[i] = first[f] <= first[g] ? f++ : g--;
    }
    for (int i = 1; i < m; ++i) {
        const int e = order[i];
        int at = i;
        for (; at > 0 && first[order[at - 1]] > first[e]; --at) order[at] = order[at - 1];
        order[at] = e;
    }
    for (int i = 0; i < m; ++i) {
        const int e = order[i];
        out.a[i] = a[e], out.b[i] = b[e], out.c[i] = c[e];
        out.inv[i] = a[e] != 0 ? 1.0f / a[e] : 0.0f;
        out.r0[i] = first[e], out.r1[i] = last[e];
    }
    out.count = m;
    return true;
}

// The ramps over one row: those touching it, each as a * x + rc.
struct RowRamps {
    int live = 0, next = 0;
    int at[kMaxEdges];
    float a[kMaxEdges], rc[kMaxEdges];

    void Enter(const Ramps& r, int y, float py) {
        while (next < r.count && r.r0[next] <= y) at[live++] = next++;
        int kept = 0;
        for (int i = 0; i < live; ++i) {
            const int e = at[i];
            if (r.r1[e] < y) continue;
            at[kept] = e, a[kept] = r.a[e], rc[kept] = r.b[e] * py + r.c[e];
            ++kept;
        }
        live = kept;
    }
    // Pixels [fs, fe) of the row have every ramp at 1 or more (fs >= fe when none has).
    void Full(const Ramps& r, int& fs, int& fe) const {
        float lo = -1e9f, hi = 1e9f;
        for (int i = 0; i < live; ++i) {
            const float a0 = a[i], bound = (1.0f - rc[i]) * r.inv[at[i]];
            if (a0 > 0) lo = std::max(lo, bound);
            if (a0 < 0) hi = std::min(hi, bound);
            if (a0 == 0 && rc[i] < 1.0f) hi = -1e9f;
        }
        // Pixel x is full when its centre x + 0.5 lies in [lo, hi].
        CeilInt2(lo - 0.5f, 0.5f - hi, fs, fe);
        fe = 1 - fe;
    }
    // The coverage bytes of pixels at `x` (both halves of each lane): the least ramp.
    U32x4 Coverage(I32x4 x) const {
        const F32x4 px = __builtin_convertvector(x, F32x4) + 0.5f;
        F32x4 cov = a[0] * px + rc[0];
        for (int i = 1; i < live; ++i) {
            const F32x4 c = a[i] * px + rc[i];
            cov = Select4(c < cov, c, cov);
        }
        return CoverageHalves4(__builtin_convertvector(Clamp4(cov, -64.0f, 4000.0f) * kFix, I32x4));
    }
};

// Four pixels from x on, blended with `src` at coverage `k` where `draw` is set; the others
// are stored back as they were.
inline void BlendFour(uint32_t* row, int width, int x, I32x4 draw, U32x4 src, U32x4 k) {
    if (x + 4 <= width) {
        const U32x4 dst = Load4(row + x), keep = reinterpret_cast<U32x4>(draw);
        Store4(row + x, (BlendScaled4(dst, src, k) & keep) | (dst & ~keep));
        return;
    }
    const U32x4 out = ScalePixelHalves4(src, k);
    for (int j = 0; j < 4; ++j)
        if (draw[j]) row[x + j] = BlendOver(row[x + j], out[j]);
}

// The pixels at xs, xs + 1, fe, fe + 1 where `draw` is set, as BlendFour does; fe + 2 is
// within the row. The right pair is stored last, so where the two overlap its pixels win.
inline void BlendPairs(uint32_t* row, int xs, int fe, I32x4 draw, U32x4 src, U32x4 k) {
    U32x4 dst;
    std::memcpy(&dst, row + xs, 8);
    std::memcpy(reinterpret_cast<uint32_t*>(&dst) + 2, row + fe, 8);
    const U32x4 keep = reinterpret_cast<U32x4>(draw);
    const U32x4 out = (BlendScaled4(dst, src, k) & keep) | (dst & ~keep);
    std::memcpy(row + xs, &out, 8);
    std::memcpy(row + fe, reinterpret_cast<const uint32_t*>(&out) + 2, 8);
}

// Pixels [x0, x1) at full coverage: ConvexFill's bytes for one colour.
inline void FullSpan(uint32_t* row, int x0, int x1, int width, uint32_t src) {
    const U32x4 s4 = Splat4(src);
    if ((src >> 24) == 255) {
        FillPixels(row + x0, x1 - x0, src);
        return;
    }
    int x = x0;
    for (; x + 4 <= x1; x += 4) Store4(row + x, BlendOver4(Load4(row + x), s4));
    if (x == x1) return;
    if (x + 4 <= width) {
        const U32x4 dst = Load4(row + x);
        const U32x4 keep = reinterpret_cast<U32x4>(Iota4(x, 1) >= x1);
        Store4(row + x, (BlendOver4(dst, s4) & ~keep) | (dst & keep));
        return;
    }
    for (; x < x1; ++x) row[x] = BlendOver(row[x], src);
}

// One premultiplied colour everywhere.
struct FlatColour {
    uint32_t flat;
    U32x4 At(I32x4, float) const { return Splat4(flat); }
    void Span(uint32_t* row, int x0, int x1, int width, float) const {
        FullSpan(row, x0, x1, width, flat);
    }
};

// Colours linear across the shape, from a plane through three of the inner ring's points as
// ConvexFill(inner) shades it.
struct PlaneColour {
    Plane4 plane;
    float ox, oy;
    bool opaque;
    U32x4 steps[4];

    // False when the three points are in a line (ConvexFill draws nothing then).
    bool Set(const RVertex* pts, int n) {
        const RVertex &p0 = pts[0], &p1 = pts[n / 3], &p2 = pts[(2 * n) / 3];
        const float ex1 = p1.x - p0.x, ey1 = p1.y - p0.y, ex2 = p2.x - p0.x, ey2 = p2.y - p0.y;
        const float area = ex1 * ey2 - ex2 * ey1;
        if (!(std::fabs(area) > 1e-6f)) return false;
        plane = MakePlane4(ColourLanes(p0.color), ColourLanes(p1.color), ColourLanes(p2.color), ex1,
                           ey1, ex2, ey2, 1.0f / area);
        ox = p0.x, oy = p0.y;
        opaque = p0.color.a == 255 && p1.color.a == 255 && p2.color.a == 255;
        ColourSteps(reinterpret_cast<U32x4>(__builtin_convertvector(plane.dx * kFix, I32x4)),
                    steps);
        return true;
    }
    U32x4 At(I32x4 x, float py) const {
        const F32x4 fx = __builtin_convertvector(x, F32x4) + (0.5f - ox);
        const F32x4 row = plane.base + plane.dy * (py - oy);
        auto one = [&](int j) {
            return reinterpret_cast<U32x4>(
                __builtin_convertvector(Clamp4(row + plane.dx * fx[j], 0.0f, 255.0f), I32x4));
        };
        return PackPixels4(one(0), one(1), one(2), one(3));
    }
    void Span(uint32_t* row, int x0, int x1, int width, float py) const {
        const int n = x1 - x0;
        U32x4 col, own[4];
        const U32x4* st = steps;
        RowColour(plane, static_cast<float>(x0) + 0.5f - ox, py - oy, n, col, st, own);
        auto next = [&] {
            const U32x4 src =
                PackPixels4(Whole(col), Whole(col + st[0]), Whole(col + st[1]), Whole(col + st[2]));
            col += st[3];
            return src;
        };
        int x = x0;
        for (; x + 4 <= x1; x += 4) {
            const U32x4 src = next();
            Store4(row + x, opaque ? src : BlendOver4(Load4(row + x), src));
        }
        if (x == x1) return;
        const U32x4 src = next();
        if (x + 4 <= width) {
            const U32x4 dst = Load4(row + x);
            const U32x4 keep = reinterpret_cast<U32x4>(Iota4(x, 1) >= x1);
            Store4(row + x, (BlendOver4(dst, src) & ~keep) | (dst & keep));
            return;
        }
        for (int j = 0; x + j < x1; ++j) row[x + j] = BlendOver(row[x + j], src[j]);
    }
};

// Where Rasterizer::FringedRings draws.
struct FringeTarget {
    uint32_t* pixels;
    int pitch, width;
    IntRect clip;
};

// The rows [ys, ye) of the outer ring from its top point, shaded by `colour`.
template <class Colour>
void WalkFringed(const FringeTarget& t, const RVertex* outer, int n, int top, int ys, int ye,
                 const Ramps& ramps, const Colour& colour) {
    PolygonChain left{top, 1, outer, n}, right{top, -1, outer, n};
    RowRamps row;
    for (int y = ys; y < ye; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        row.Enter(ramps, y, py);
        float xa, xb;
        if (row.live == 0 || !left.Edge(py, xa) || !right.Edge(py, xb)) continue;
        if (xa > xb) std::swap(xa, xb);
        int xs, xe;
        CeilInt2(xa - 0.5f, xb - 0.5f, xs, xe);
        xs = std::max(t.clip.x0, xs), xe = std::min(t.clip.x1, xe);
        if (xs >= xe) continue;
        int fs, fe;
        row.Full(ramps, fs, fe);
        fs = std::max(fs, xs), fe = std::min(fe, xe);
        if (fs >= fe) fs = fe = xe;
        uint32_t* const out = t.pixels + static_cast<size_t>(y) * t.pitch;
        // The middle first: the fringe's four-pixel stores put back what they load.
        if (fs < fe) colour.Span(out, fs, fe, t.width, py);
        if (fs < fe && fs - xs <= 2 && xe - fe <= 2 && fe + 2 <= t.width) {
            // Both sides, at most two pixels each, in one go.
            const I32x4 at = {xs, xs + 1, fe, fe + 1};
            BlendPairs(out, xs, fe, at < I32x4{fs, fs, xe, xe}, colour.At(at, py),
                       row.Coverage(at));
            continue;
        }
        auto side = [&](int from, int to) {
            for (int x = from; x < to; x += 4) {
                const I32x4 at = Iota4(x, 1);
                BlendFour(out, t.width, x, at < to, colour.At(at, py), row.Coverage(at));
            }
        };
        side(xs, fs);
        side(fe, xe);
    }
}

}  // namespace

bool Rasterizer::FringedRings(const RVertex* inner, const RVertex* outer, size_t count,
                              bool flatColour, uint32_t flat) {
    if (count < 3 || count > static_cast<size_t>(kMaxEdges)) return false;
    const int n = static_cast<int>(count);
    int top, bottom;
    PolygonEnds(outer, n, top, bottom);
    int ys, ye;
    CeilInt2(outer[top].y - 0.5f, outer[bottom].y - 0.5f, ys, ye);
    ys = std::max(m_clip.y0, ys), ye = std::min(m_clip.y1, ye);
    if (ys >= ye) return true;
    Ramps ramps;
    if (!MakeRamps(inner, outer, n, ys, ye, ramps)) return false;
    PlaneColour shaded;
    if (!flatColour && !shaded.Set(inner, n)) return false;
    ++m_triangles;
    if (ramps.count == 0) return true;
    const FringeTarget target{m_pixels, m_pitch, m_width, m_clip};
    if (flatColour)
        WalkFringed(target, outer, n, top, ys, ye, ramps, FlatColour{flat});
    else
        WalkFringed(target, outer, n, top, ys, ye, ramps, shaded);
    return true;
}

#endif

}  // namespace engine::render_detail
