#pragma once
// Pixel rounding and the convex polygon edge walk, shared by the rasteriser's walkers so that
// shapes drawn by different ones meet on the same pixels.
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/render/detail/Rasterizer.h"

namespace engine::render_detail {

// ceil and floor for pixel coordinates; std::ceil is a library call without SSE4.1.
// Held to +-1e9 without branches (min and max instructions); NaN lands on -1e9.
inline float PixelRange(float v) {
#if defined(__SSE__)
    // max_ss gives its second operand for NaN.
    return _mm_cvtss_f32(
        _mm_min_ss(_mm_max_ss(_mm_set_ss(v), _mm_set_ss(-1e9f)), _mm_set_ss(1e9f)));
#else
    v = v > -1e9f ? v : -1e9f;
    return v < 1e9f ? v : 1e9f;
#endif
}
inline int CeilInt(float v) {
    v = PixelRange(v);
    const int i = static_cast<int>(v);
    return i + (static_cast<float>(i) < v ? 1 : 0);
}
#if defined(__SSE2__)
// CeilInt lane by lane.
inline __m128i CeilInt4(__m128 v) {
    v = _mm_min_ps(_mm_max_ps(v, _mm_set1_ps(-1e9f)), _mm_set1_ps(1e9f));
    const __m128i i = _mm_cvttps_epi32(v);
    // The compare's -1 adds one where the truncation fell below.
    return _mm_sub_epi32(i, _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(i), v)));
}
#endif

// CeilInt of a row's two ends at once.
inline void CeilInt2(float a, float b, int& ia, int& ib) {
#if defined(__SSE2__)
    const __m128i c = CeilInt4(_mm_setr_ps(a, b, 0.0f, 0.0f));
    ia = _mm_cvtsi128_si32(c);
    ib = _mm_cvtsi128_si32(_mm_shuffle_epi32(c, 1));
#else
    ia = CeilInt(a);
    ib = CeilInt(b);
#endif
}
inline int FloorInt(float v) {
    v = PixelRange(v);
    const int i = static_cast<int>(v);
    return i - (static_cast<float>(i) > v ? 1 : 0);
}

// The top and bottom points of a polygon by (y, x): where its two chains start and end.
inline void PolygonEnds(const RVertex* pts, int n, int& top, int& bottom) {
    top = bottom = 0;
    for (int i = 1; i < n; ++i) {
        auto below = [&](int a, int b) {
            return pts[a].y < pts[b].y || (pts[a].y == pts[b].y && pts[a].x < pts[b].x);
        };
        if (below(i, top)) top = i;
        if (below(bottom, i)) bottom = i;
    }
}

// One side of a convex polygon from its top point down, walked row by row. Each edge is
// evaluated from its upper end exactly as the triangle walker does, so shapes sharing an edge
// meet without gaps or overlaps.
struct PolygonChain {
    int at, step;
    const RVertex* pts;
    int n;
    // The edge in use: its upper end, the y of its lower end, its slope.
    float ax = 0, ay = 0, by = -std::numeric_limits<float>::infinity(), slope = 0;
    int Next() const {  // without a division: this runs twice a row
        const int j = at + step;
        return j >= n ? j - n : j < 0 ? j + n : j;
    }
    // x where this chain crosses the row at py; the chain only moves downwards.
    bool Edge(float py, float& x) {
        if (py < by) {
            x = ax + (py - ay) * slope;
            return true;
        }
        for (int guard = 0; guard < n; ++guard) {
            const RVertex& a = pts[at];
            const RVertex& b = pts[Next()];
            if (b.y > py) {
                ax = a.x, ay = a.y, by = b.y;
                slope = (b.x - a.x) / (b.y - a.y);
                x = ax + (py - ay) * slope;
                return true;
            }
            at = Next();
        }
        return false;
    }
};

}  // namespace engine::render_detail
