#pragma once
// Colour and value runs along a row, shared by the rasteriser's walkers so that their spans come
// out with the same bytes.
#include <algorithm>
#include <cstdint>

#include "engine/render/detail/Pixel.h"
#include "engine/render/detail/PixelBatch.h"

namespace engine::render_detail {

// 16.16 fixed point.
constexpr float kFix = 65536.0f;

// Linear run of a fixed-point value across a span.
struct Run {
    int32_t value = 0, step = 0;
    int32_t At(int i) const { return value + step * i; }
};

// Starts at `start` and moves `perPixel` a pixel; both ends stay inside [lo, hi], so float
// error at the triangle's edges never leaves the range its vertices span.
inline Run MakeRun(float start, float perPixel, int count, float lo, float hi) {
    start = std::clamp(start, lo, hi);
    float end = start + perPixel * static_cast<float>(count - 1);
    if (end < lo || end > hi) {
        end = std::clamp(end, lo, hi);
        perPixel = count > 1 ? (end - start) / static_cast<float>(count - 1) : 0.0f;
    }
    return {static_cast<int32_t>(start * kFix), static_cast<int32_t>(perPixel * kFix)};
}

// n pixels from p set to v: sixteen at a time (wide panels, whole rows), then four, the last
// four overlapping the ones before.
inline void FillPixels(uint32_t* p, int n, uint32_t v) {
#if defined(__GNUC__) || defined(__clang__)
    if (n >= 4) {
        const U32x4 v4 = Splat4(v);
        int x = 0;
        for (; x + 16 <= n; x += 16) {
            Store4(p + x, v4);
            Store4(p + x + 4, v4);
            Store4(p + x + 8, v4);
            Store4(p + x + 12, v4);
        }
        for (; x + 4 <= n; x += 4) Store4(p + x, v4);
        if (x < n) Store4(p + n - 4, v4);
        return;
    }
#endif
    std::fill(p, p + n, v);
}

#if defined(__GNUC__) || defined(__clang__)
inline U32x4 Whole(U32x4 lanes) {  // the 16.16 values' integer parts
    return reinterpret_cast<U32x4>(reinterpret_cast<I32x4>(lanes) >> 16);
}

// The b, g, r, a steps of a colour over one to four pixels, for Span::colSteps.
inline void ColourSteps(U32x4 perPixel, U32x4 out[4]) {
    out[0] = perPixel;
    out[1] = perPixel + perPixel;
    out[2] = out[1] + perPixel;
    out[3] = out[1] + out[1];
}

// MakePlane for four attributes side by side, lane by lane the same arithmetic.
struct Plane4 {
    F32x4 base, dx, dy;
};
inline Plane4 MakePlane4(F32x4 a0, F32x4 a1, F32x4 a2, float ex1, float ey1, float ex2, float ey2,
                         float invArea) {
    const F32x4 d1 = a1 - a0, d2 = a2 - a0;
    return {a0, (d1 * ey2 - d2 * ey1) * invArea, (d2 * ex1 - d1 * ex2) * invArea};
}

// A vertex's premultiplied colour as b, g, r, a lanes, as Planes() computes it.
inline F32x4 ColourLanes(Rgba8 c) {
    const float k = c.a / 255.0f;
    return F32x4{static_cast<float>(c.b), static_cast<float>(c.g), static_cast<float>(c.r),
                 static_cast<float>(c.a)} *
           F32x4{k, k, k, 1.0f};
}

// The colour runs of a row of n pixels from their planes at (fx, fy): `col` at the first
// pixel, `steps` the steps of one to four pixels (in `own` when a run would leave [0, 255]).
[[gnu::always_inline]] inline void RowColour(const Plane4& plane, float fx, float fy, int n,
                                             U32x4& col, const U32x4*& steps, U32x4 own[4]) {
    const F32x4 perPixel = plane.dx;
    const F32x4 start = Clamp4(plane.base + perPixel * fx + plane.dy * fy, 0.0f, 255.0f);
    const F32x4 end = start + perPixel * static_cast<float>(n - 1);
    col = reinterpret_cast<U32x4>(__builtin_convertvector(start * kFix, I32x4));
    const I32x4 off = (end < 0.0f) | (end > 255.0f);
    if (!AnyLane(off)) return;
    // A run that would leave [0, 255] by its end gets its own step.
    U32x4 step = steps[0];
    for (int j = 0; j < 4; ++j) {
        if (!off[j]) continue;
        const Run run = MakeRun(start[j], perPixel[j], n, 0.0f, 255.0f);
        col[j] = static_cast<uint32_t>(run.value);
        step[j] = static_cast<uint32_t>(run.step);
    }
    ColourSteps(step, own);
    steps = own;
}
#endif

}  // namespace engine::render_detail
