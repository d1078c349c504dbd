#pragma once
// Four pixels at a time for the rasteriser's span loops, through the compiler's vector types
// (SSE2 on desktops, NEON on phones). Every operation is the integer arithmetic of Pixel.h lane
// by lane, so a batch gives exactly the bytes the one-pixel functions give. Without vector
// types (other compilers) nothing is declared and the callers keep to their one-pixel loops.
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__SSE__)
#include <xmmintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

#include "engine/render/detail/Pixel.h"

namespace engine::render_detail {

#if defined(__GNUC__) || defined(__clang__)
using U32x4 = uint32_t __attribute__((vector_size(16)));
using I32x4 = int32_t __attribute__((vector_size(16)));
using U16x8 = uint16_t __attribute__((vector_size(16)));
using F32x4 = float __attribute__((vector_size(16)));

// Lane by lane square roots, correctly rounded as std::sqrt is.
inline F32x4 Sqrt4(F32x4 v) {
#if defined(__SSE__)
    return reinterpret_cast<F32x4>(_mm_sqrt_ps(reinterpret_cast<__m128>(v)));
#elif defined(__aarch64__)
    return vsqrtq_f32(v);
#else
    return F32x4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

inline U32x4 Load4(const uint32_t* p) {
    U32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Store4(uint32_t* p, U32x4 v) {
    std::memcpy(p, &v, sizeof v);
}
inline U32x4 Splat4(uint32_t v) {
    return U32x4{v, v, v, v};
}
inline I32x4 Iota4(int32_t start, int32_t step) {
    return I32x4{start, start + step, start + 2 * step, start + 3 * step};
}

// Both 8-bit channels held in the 16-bit halves of each lane (0x00XX00YY), times k / 255 with
// Div255's rounding; `k16` holds k in both halves.
inline U32x4 ScaleHalves(U32x4 halves, U32x4 k16) {
    U16x8 t = reinterpret_cast<U16x8>(halves) * reinterpret_cast<U16x8>(k16);
    t += U16x8{128, 128, 128, 128, 128, 128, 128, 128};
#if defined(__SSE2__)
    // (t + (t >> 8)) >> 8 equals t * 257 >> 16 for every t up to 255 * 255 + 128.
    return reinterpret_cast<U32x4>(
        _mm_mulhi_epu16(reinterpret_cast<__m128i>(t), _mm_set1_epi16(257)));
#else
    t = (t + (t >> 8)) >> 8;
    return reinterpret_cast<U32x4>(t);
#endif
}

// ScalePixel4 with k already in both halves of each lane.
inline U32x4 ScalePixelHalves4(U32x4 p, U32x4 k16) {
    const U32x4 lo = Splat4(0x00FF00FFu);
    return ScaleHalves(p & lo, k16) | (ScaleHalves((p >> 8) & lo, k16) << 8);
}

// ScalePixel lane by lane: every channel of premultiplied pixels times k / 255, k in [0, 255].
inline U32x4 ScalePixel4(U32x4 p, U32x4 k) {
    return ScalePixelHalves4(p, k | (k << 16));
}

// BlendOver lane by lane. Its shortcuts (opaque source, empty source) give the same bytes as
// the arithmetic, so there are none here.
inline U32x4 BlendOver4(U32x4 dst, U32x4 src) {
    return ScalePixel4(dst, Splat4(255u) - (src >> 24)) + src;
}

// A round shape's two rim pairs of a row, pixels xs, xs + 1, fe and fe + 1 (the lanes of
// `draw`): `scaled` blended over the drawn ones, the others left as they are.
inline void BlendRimPairs(uint32_t* row, int xs, int fe, int width, I32x4 draw, U32x4 scaled) {
    if (fe + 2 <= width) {
        // Both pairs in one load and store each; lanes not drawn go back as they were (the
        // middle is filled afterwards, the pixel past the rim is in the same row).
        U32x4 dst;
        std::memcpy(&dst, row + xs, 8);
        std::memcpy(reinterpret_cast<uint32_t*>(&dst) + 2, row + fe, 8);
        const U32x4 keep = reinterpret_cast<U32x4>(draw);
        const U32x4 out = (BlendOver4(dst, scaled) & keep) | (dst & ~keep);
        std::memcpy(row + xs, &out, 8);
        std::memcpy(row + fe, reinterpret_cast<const uint32_t*>(&out) + 2, 8);
        return;
    }
    const int at[4] = {xs, xs + 1, fe, fe + 1};
    for (int j = 0; j < 4; ++j)
        if (draw[j]) row[at[j]] = BlendOver(row[at[j]], scaled[j]);
}

// BlendOver4(dst, ScalePixelHalves4(src, k16)), the scaled alpha taken from the scaling.
inline U32x4 BlendScaled4(U32x4 dst, U32x4 src, U32x4 k16) {
    const U32x4 lo = Splat4(0x00FF00FFu);
    const U32x4 rb = ScaleHalves(src & lo, k16), ag = ScaleHalves((src >> 8) & lo, k16);
    // The upper half of each ag lane is the scaled alpha: 255 minus it, in both halves.
#if defined(__SSE2__)
    const __m128i a = _mm_shufflehi_epi16(
        _mm_shufflelo_epi16(reinterpret_cast<__m128i>(ag), _MM_SHUFFLE(3, 3, 1, 1)),
        _MM_SHUFFLE(3, 3, 1, 1));
    const U32x4 inv = lo - reinterpret_cast<U32x4>(a);
#else
    const U32x4 a = ag >> 16;
    const U32x4 inv = lo - (a | (a << 16));
#endif
    return ScalePixelHalves4(dst, inv) + (rb | (ag << 8));
}

// CoverageByte lane by lane: a 16.16 coverage run to [0, 255].
inline I32x4 CoverageByte4(I32x4 cov) {
    I32x4 k = cov >> 8;
    k &= ~(k < 0);
    const I32x4 over = k > 255;
    return (k & ~over) | (I32x4{255, 255, 255, 255} & over);
}

inline F32x4 LoadF4(const float* p) {
    F32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// `a` where `mask` is set, else `b`.
inline F32x4 Select4(I32x4 mask, F32x4 a, F32x4 b) {
    return reinterpret_cast<F32x4>((reinterpret_cast<I32x4>(a) & mask) |
                                   (reinterpret_cast<I32x4>(b) & ~mask));
}

// std::clamp lane by lane (NaN stays NaN).
inline F32x4 Clamp4(F32x4 v, float lo, float hi) {
    const F32x4 l = {lo, lo, lo, lo}, h = {hi, hi, hi, hi};
#if defined(__SSE__)
    // max_ps and min_ps give their second operand where either is NaN.
    auto m = [](F32x4 x) { return reinterpret_cast<__m128>(x); };
    return reinterpret_cast<F32x4>(_mm_min_ps(m(h), _mm_max_ps(m(l), m(v))));
#else
    v = Select4(v < l, l, v);
    return Select4(h < v, h, v);
#endif
}

// True when every lane of a comparison's mask is set.
inline bool AllLanes(I32x4 mask) {
#if defined(__SSE__)
    return _mm_movemask_ps(reinterpret_cast<__m128>(mask)) == 15;
#else
    return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
#endif
}

// True when any lane of a comparison's mask is set.
inline bool AnyLane(I32x4 mask) {
#if defined(__SSE__)
    return _mm_movemask_ps(reinterpret_cast<__m128>(mask)) != 0;
#else
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
#endif
}

inline I32x4 Min4(I32x4 a, I32x4 b) {
    const I32x4 less = a < b;
    return (a & less) | (b & ~less);
}

// Four pixels from their channels, b, g, r, a in lanes 0 to 3 of p0 to p3, each held to
// [0, 255]: PackArgb lane by lane.
inline U32x4 PackPixels4(U32x4 p0, U32x4 p1, U32x4 p2, U32x4 p3) {
#if defined(__SSE2__)
    auto m = [](U32x4 v) { return reinterpret_cast<__m128i>(v); };
    return reinterpret_cast<U32x4>(
        _mm_packus_epi16(_mm_packs_epi32(m(p0), m(p1)), _mm_packs_epi32(m(p2), m(p3))));
#else
    auto one = [](U32x4 p) {
        auto c = [&](int j) {
            const int32_t v = static_cast<int32_t>(p[j]);
            return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        };
        return PackArgb(c(3), c(2), c(1), c(0));
    };
    return U32x4{one(p0), one(p1), one(p2), one(p3)};
#endif
}

// The smaller of two coverage runs' bytes (CoverageByte4), in both halves of each lane.
inline U32x4 CoverageHalves4(I32x4 cov, I32x4 cov2) {
#if defined(__SSE2__)
    // Saturating to 16 bits keeps the order, and the clamp to [0, 255] follows the smaller.
    const __m128i both =
        _mm_packs_epi32(reinterpret_cast<__m128i>(cov >> 8), reinterpret_cast<__m128i>(cov2 >> 8));
    __m128i k = _mm_min_epi16(both, _mm_shuffle_epi32(both, _MM_SHUFFLE(1, 0, 3, 2)));
    k = _mm_min_epi16(_mm_max_epi16(k, _mm_setzero_si128()), _mm_set1_epi16(255));
    return reinterpret_cast<U32x4>(_mm_unpacklo_epi16(k, k));
#else
    const U32x4 k = reinterpret_cast<U32x4>(Min4(CoverageByte4(cov), CoverageByte4(cov2)));
    return k | (k << 16);
#endif
}

// One coverage run's bytes (CoverageByte4), in both halves of each lane.
inline U32x4 CoverageHalves4(I32x4 cov) {
#if defined(__SSE2__)
    const __m128i c = reinterpret_cast<__m128i>(cov >> 8);
    __m128i k = _mm_packs_epi32(c, c);
    k = _mm_min_epi16(_mm_max_epi16(k, _mm_setzero_si128()), _mm_set1_epi16(255));
    return reinterpret_cast<U32x4>(_mm_unpacklo_epi16(k, k));
#else
    const U32x4 k = reinterpret_cast<U32x4>(CoverageByte4(cov));
    return k | (k << 16);
#endif
}

// Coverage bytes of round shapes' lanes that draw: `full` lanes are 255 whatever their
// distance. Lanes that are not drawn may hold anything; the clamp keeps the conversion in range.
inline I32x4 CoverBytes4(F32x4 c, I32x4 full) {
    const I32x4 opaque = full | (c >= 1.0f);
    const I32x4 part = __builtin_convertvector(Clamp4(c, 0.0f, 1.0f) * 255.0f, I32x4);
    return (part & ~opaque) | (I32x4{255, 255, 255, 255} & opaque);
}
#endif

inline uint32_t CoverByte(float c) {
    return c >= 1.0f ? 255u : static_cast<uint32_t>(c * 255.0f);
}

// Pixels [x0, x1) of a round shape's row (discs, ellipses): those in [fs, fe) are fully
// covered, the others take the coverage cover(x) gives the pixel centred at x, drawn above 0
// (cover4: four centres at once). Four pixels at a time where the row (`width` pixels) has
// room; the same bytes either way.
template <class Cover, class Cover4>
void CoveredSpan(uint32_t* row, int x0, int x1, int fs, int fe, int width, uint32_t src,
                 Cover cover, [[maybe_unused]] Cover4 cover4) {
    int x = x0;
#if defined(__GNUC__) || defined(__clang__)
    const U32x4 src4 = Splat4(src);
    for (; x < x1 && x + 4 <= width; x += 4) {
        const I32x4 lane = Iota4(x, 1);
        const I32x4 full = (lane >= fs) & (lane < fe);
        const F32x4 c = cover4(__builtin_convertvector(lane, F32x4) + 0.5f);
        const I32x4 draw = (full | (c > 0.0f)) & (lane < x1);
        if (!AnyLane(draw)) continue;
        const U32x4 k = reinterpret_cast<U32x4>(CoverBytes4(c, full));
        const U32x4 dst = Load4(row + x);
        const U32x4 blended = BlendOver4(dst, ScalePixel4(src4, k));
        const U32x4 keep = reinterpret_cast<U32x4>(draw);
        Store4(row + x, (blended & keep) | (dst & ~keep));
    }
#endif
    for (; x < x1; ++x) {
        if (x >= fs && x < fe) {
            row[x] = BlendOver(row[x], src);
            continue;
        }
        const float c = cover(static_cast<float>(x) + 0.5f);
        if (!(c > 0.0f)) continue;
        const uint32_t k = CoverByte(c);
        row[x] = BlendOver(row[x], k == 255 ? src : ScalePixel(src, k));
    }
}

}  // namespace engine::render_detail
