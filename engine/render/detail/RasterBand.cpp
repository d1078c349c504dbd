// Bands (trails, outlines): a quad per segment, a colour gradient along it and a coverage ramp
// on each long edge. Their rows are a few pixels, so set-up is most of the cost: a row here is
// painted in 16-bit channels, the colour as an 8.7 fixed-point run stepped per pixel pair, the
// coverage in floats, the blend with BlendOver's integer arithmetic.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/render/detail/Rasterizer.h"
#include "engine/render/detail/WidePixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define CC_BAND_AVX2 1
#endif

namespace engine::render_detail {

bool Rasterizer::ConvexQuad(const RVertex& a, const RVertex& b, const RVertex& c,
                            const RVertex& d) {
    auto cross = [](const RVertex& o, const RVertex& p, const RVertex& q) {
        return (p.x - o.x) * (q.y - p.y) - (p.y - o.y) * (q.x - p.x);
    };
    float c0 = cross(a, b, c), c1 = cross(b, c, d), c2 = cross(c, d, a), c3 = cross(d, a, b);
    return (c0 > 0 && c1 > 0 && c2 > 0 && c3 > 0) || (c0 < 0 && c1 < 0 && c2 < 0 && c3 < 0);
}

#if defined(__SSE2__)
namespace {

// Coverage ramps are held to this before their planes are made, as ConvexFill holds them.
constexpr float kCovLo = -64.0f, kCovHi = 4000.0f;
// Fixed-point scales: colour channels 8.7 (255.99 fits a signed 16-bit lane), coverage 1 = 512.
// Ramps are scaled so that coverage is full from 255/256 on, as ConvexFill's coverage bytes are.
constexpr float kColourOne = 128.0f, kCoverageOne = 512.0f, kRampScale = 512.0f * 256.0f / 255.0f;
// Rows are painted in stretches of up to this many pixels, each from its own plane values, so
// the 8.7 colour steps never drift more than a tenth of a level.
constexpr int kStretch = 16;

// ceil for pixel coordinates without a library call, held to +-1e9 (NaN lands on -1e9), as
// ConvexFill rounds its top and bottom rows.
inline int CeilInt(float v) {
    const __m128 c = _mm_min_ss(_mm_max_ss(_mm_set_ss(v), _mm_set_ss(-1e9f)), _mm_set_ss(1e9f));
    const int i = _mm_cvttss_si32(c);
    return i + (static_cast<float>(i) < _mm_cvtss_f32(c) ? 1 : 0);
}

// x - x of x, y, cov and cov2: all 0 when they are finite.
inline bool Finite4(const RVertex* const q[4]) {
    __m128 sum = _mm_setzero_ps();
    for (int k = 0; k < 4; ++k) {
        const __m128 v = _mm_setr_ps(q[k]->x, q[k]->y, q[k]->cov, q[k]->cov2);
        sum = _mm_add_ps(sum, _mm_sub_ps(v, v));
    }
    return _mm_movemask_ps(_mm_cmpeq_ps(sum, _mm_setzero_ps())) == 15;
}

// One quad's planes (value = base + dx * (x - ox) + dy * (y - oy), through its first three
// corners) in fixed-point units, and the steps its rows take.
struct QuadSetup {
    float ox, oy;
    __m128 colBase, colDx, colDy;  // premultiplied b, g, r, a, times kColourOne
    __m128 covBase, covDx, covDy;  // cov, cov2 in lanes 0 and 1, times kRampScale
    __m128 iota1, iota2;           // a ramp's step times 0 to 3
    __m128 four1, four2;           // and times 4
    __m128i pair;       // colour steps: 0 for the first pixel of a pair, 1 for the second
    __m128i two, four;  // of two and four pixels, for both of a pair
};

// Planes through q[0], q[1], q[2]; false when they are in a line.
bool Setup(const RVertex* const q[4], QuadSetup& s) {
    const float ex1 = q[1]->x - q[0]->x, ey1 = q[1]->y - q[0]->y, ex2 = q[2]->x - q[0]->x,
                ey2 = q[2]->y - q[0]->y;
    const float area = ex1 * ey2 - ex2 * ey1;
    if (!(std::fabs(area) > 1e-6f)) return false;
    const float inv = 1.0f / area;
    s.ox = q[0]->x;
    s.oy = q[0]->y;
    // MakePlane four attributes at a time: the same arithmetic lane by lane.
    auto plane = [&](__m128 a0, __m128 a1, __m128 a2, __m128& base, __m128& dx, __m128& dy) {
        const __m128 d1 = _mm_sub_ps(a1, a0), d2 = _mm_sub_ps(a2, a0), k = _mm_set1_ps(inv);
        base = a0;
        dx = _mm_mul_ps(
            _mm_sub_ps(_mm_mul_ps(d1, _mm_set1_ps(ey2)), _mm_mul_ps(d2, _mm_set1_ps(ey1))), k);
        dy = _mm_mul_ps(
            _mm_sub_ps(_mm_mul_ps(d2, _mm_set1_ps(ex1)), _mm_mul_ps(d1, _mm_set1_ps(ex2))), k);
    };
    const Rgba8 c0 = q[0]->color;
    const bool flat = q[1]->color == c0 && q[2]->color == c0 && q[3]->color == c0;
    if (flat) {
        // One colour: its premultiplied bytes exactly, as ConvexFill paints it.
        const uint32_t p = Premultiply(c0);
        s.colBase = _mm_mul_ps(
            _mm_setr_ps(static_cast<float>(p & 255), static_cast<float>((p >> 8) & 255),
                        static_cast<float>((p >> 16) & 255), static_cast<float>(p >> 24)),
            _mm_set1_ps(kColourOne));
        s.colDx = s.colDy = _mm_setzero_ps();
    } else {
        // Colours blend premultiplied, so a fade to transparent never darkens.
        auto lanes = [](const RVertex& p) {
            uint32_t bits;
            std::memcpy(&bits, &p.color, sizeof bits);
            const __m128i zero = _mm_setzero_si128();
            const __m128i rgba = _mm_unpacklo_epi16(
                _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bits)), zero), zero);
            const __m128 bgra = _mm_cvtepi32_ps(_mm_shuffle_epi32(rgba, _MM_SHUFFLE(3, 0, 1, 2)));
            const float k = p.color.a / 255.0f;
            return _mm_mul_ps(_mm_mul_ps(bgra, _mm_setr_ps(k, k, k, 1.0f)),
                              _mm_set1_ps(kColourOne));
        };
        plane(lanes(*q[0]), lanes(*q[1]), lanes(*q[2]), s.colBase, s.colDx, s.colDy);
    }
    // The corners are finite, so min and max clamp as std::clamp does.
    auto ramps = [](const RVertex& p) {
        const __m128 v = _mm_setr_ps(p.cov, p.cov2, 0.0f, 0.0f);
        return _mm_mul_ps(_mm_min_ps(_mm_max_ps(v, _mm_set1_ps(kCovLo)), _mm_set1_ps(kCovHi)),
                          _mm_set1_ps(kRampScale));
    };
    plane(ramps(*q[0]), ramps(*q[1]), ramps(*q[2]), s.covBase, s.covDx, s.covDy);
    const __m128 iota = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f), four = _mm_set1_ps(4.0f);
    const __m128 d1 = _mm_shuffle_ps(s.covDx, s.covDx, 0x00),
                 d2 = _mm_shuffle_ps(s.covDx, s.covDx, 0x55);
    s.iota1 = _mm_mul_ps(d1, iota);
    s.iota2 = _mm_mul_ps(d2, iota);
    s.four1 = _mm_mul_ps(d1, four);
    s.four2 = _mm_mul_ps(d2, four);
    // Colour steps rounded to 8.7; held to +-32767 on the way (cvtps saturates to INT_MIN).
    const __m128 limit = _mm_set1_ps(32767.0f);
    auto steps = [&](float times) {
        const __m128 d = _mm_min_ps(_mm_max_ps(_mm_mul_ps(s.colDx, _mm_set1_ps(times)),
                                               _mm_sub_ps(_mm_setzero_ps(), limit)),
                                    limit);
        const __m128i i = _mm_cvtps_epi32(d);
        return _mm_packs_epi32(i, i);
    };
    s.pair = _mm_unpacklo_epi64(_mm_setzero_si128(), steps(1.0f));
    s.two = steps(2.0f);
    s.four = steps(4.0f);
    return true;
}

// Premultiplied 16-bit sources `lo` (pixels 0, 1) and `hi` (2, 3) over four pixels: BlendOver
// lane by lane, channels held to 255.
[[gnu::always_inline]] inline __m128i Over4(__m128i dst, __m128i lo, __m128i hi) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255),
                  half = _mm_set1_epi16(128), div = _mm_set1_epi16(257);
    auto scaled = [&](__m128i d, __m128i s) {
        // 255 - a as a flip of its bits: a is at most 255.
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, _mm_xor_si128(a, full)), half);
        // (t + (t >> 8)) >> 8 equals t * 257 >> 16 for every t up to 255 * 255 + 128.
        return _mm_add_epi16(_mm_mulhi_epu16(t, div), s);
    };
    return _mm_packus_epi16(scaled(_mm_unpacklo_epi8(dst, zero), lo),
                            scaled(_mm_unpackhi_epi8(dst, zero), hi));
}

// Coverage limits: kStretch lanes of full coverage, then none. Four lanes from kStretch - n + i on
// hold pixels i to i + 3 of a stretch of n to it, so pixels past the end are blended with nothing
// and keep their bytes.
alignas(16) constexpr float kLimits[2 * kStretch] = {
    kCoverageOne, kCoverageOne, kCoverageOne, kCoverageOne, kCoverageOne, kCoverageOne,
    kCoverageOne, kCoverageOne, kCoverageOne, kCoverageOne, kCoverageOne, kCoverageOne,
    kCoverageOne, kCoverageOne, kCoverageOne, kCoverageOne};

// Pixels [0, n) from `out`, n at most kStretch, in groups of four (the row has room for the
// last group's lanes past n); (fx, fy) is the first pixel's centre from the planes' origin.
[[gnu::always_inline]] inline void Stretch(uint32_t* out, int n, const QuadSetup& s, float fx,
                                           float fy) {
    const __m128 x = _mm_set1_ps(fx), y = _mm_set1_ps(fy);
    __m128 col = _mm_add_ps(_mm_add_ps(s.colBase, _mm_mul_ps(s.colDx, x)), _mm_mul_ps(s.colDy, y));
    // Held to [0, 255.99]; max_ps turns NaN into 0.
    col = _mm_min_ps(_mm_max_ps(col, _mm_setzero_ps()), _mm_set1_ps(32767.0f));
    const __m128i c32 = _mm_cvttps_epi32(col);
    __m128i lo = _mm_adds_epi16(_mm_packs_epi32(c32, c32), s.pair);
    __m128i hi = _mm_adds_epi16(lo, s.two);
    const __m128 cov =
        _mm_add_ps(_mm_add_ps(s.covBase, _mm_mul_ps(s.covDx, x)), _mm_mul_ps(s.covDy, y));
    __m128 c1 = _mm_add_ps(_mm_shuffle_ps(cov, cov, 0x00), s.iota1);
    __m128 c2 = _mm_add_ps(_mm_shuffle_ps(cov, cov, 0x55), s.iota2);
    const float* limit = kLimits + (kStretch - n);
    for (int i = 0; i < n; i += 4, limit += 4) {
        // Colour times coverage (negative colour runs held to 0) over what is there; max_ps
        // gives its second operand where the first is NaN.
        const __m128 k =
            _mm_min_ps(_mm_max_ps(_mm_min_ps(c1, c2), _mm_setzero_ps()), _mm_loadu_ps(limit));
        const __m128i k32 = _mm_cvttps_epi32(k);
        __m128i k16 = _mm_packs_epi32(k32, k32);
        k16 = _mm_unpacklo_epi16(k16, k16);
        const __m128i slo =
            _mm_max_epi16(_mm_mulhi_epi16(lo, _mm_unpacklo_epi32(k16, k16)), _mm_setzero_si128());
        const __m128i shi =
            _mm_max_epi16(_mm_mulhi_epi16(hi, _mm_unpackhi_epi32(k16, k16)), _mm_setzero_si128());
        lo = _mm_adds_epi16(lo, s.four);
        hi = _mm_adds_epi16(hi, s.four);
        c1 = _mm_add_ps(c1, s.four1);
        c2 = _mm_add_ps(c2, s.four2);
        __m128i* at = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(at, Over4(_mm_loadu_si128(at), slo, shi));
    }
}

// Stretch() where the row ends before its last group does (at the target's right edge): the
// pixels there are painted in a copy.
[[gnu::noinline]] void StretchAtEdge(uint32_t* out, int n, int room, const QuadSetup& s, float fx,
                                     float fy) {
    uint32_t copy[kStretch + 4] = {};
    std::memcpy(copy, out, static_cast<size_t>(room) * sizeof(uint32_t));
    Stretch(copy, n, s, fx, fy);
    std::memcpy(out, copy, static_cast<size_t>(room) * sizeof(uint32_t));
}

// Pixels [0, n) from `out` in stretches, `room` pixels of the row from `out` on.
[[gnu::noinline]] void PaintLong(uint32_t* out, int n, int room, const QuadSetup& s, float fx,
                                 float fy) {
    for (int i = 0; i < n; i += kStretch) {
        const int m = std::min(kStretch, n - i);
        if (((m + 3) & ~3) <= room - i)
            Stretch(out + i, m, s, fx + static_cast<float>(i), fy);
        else
            StretchAtEdge(out + i, m, std::min(kStretch + 4, room - i), s,
                          fx + static_cast<float>(i), fy);
    }
}

// A row's pixels [0, n) from `out`, `room` pixels of the row from `out` on.
[[gnu::always_inline]] inline void Paint(uint32_t* out, int n, int room, const QuadSetup& s,
                                         float fx, float fy) {
    if (n <= kStretch && ((n + 3) & ~3) <= room)
        Stretch(out, n, s, fx, fy);
    else
        PaintLong(out, n, room, s, fx, fy);
}

struct Target {
    uint32_t* pixels;
    int width, pitch;
    IntRect clip;
};

#if defined(CC_BAND_AVX2)
// Stretch() eight pixels at a time where the processor has AVX2: the same arithmetic, pixels 0
// to 3 of a group in the low half of each register and 4 to 7 in the high half (unpacks and
// packs stay within halves), every step taken as Stretch() takes it, four pixels at a time, so
// the bytes are the same. The row must have room for the last group's eight lanes.
[[gnu::target("avx2"), gnu::always_inline]] inline void Stretch8(uint32_t* out, int n,
                                                                 const QuadSetup& s, float fx,
                                                                 float fy) {
    const __m128 x = _mm_set1_ps(fx), y = _mm_set1_ps(fy);
    __m128 col = _mm_add_ps(_mm_add_ps(s.colBase, _mm_mul_ps(s.colDx, x)), _mm_mul_ps(s.colDy, y));
    col = _mm_min_ps(_mm_max_ps(col, _mm_setzero_ps()), _mm_set1_ps(32767.0f));
    const __m128i c32 = _mm_cvttps_epi32(col);
    const __m128i lo0 = _mm_adds_epi16(_mm_packs_epi32(c32, c32), s.pair);
    const __m128i hi0 = _mm_adds_epi16(lo0, s.two);
    const __m128 cov =
        _mm_add_ps(_mm_add_ps(s.covBase, _mm_mul_ps(s.covDx, x)), _mm_mul_ps(s.covDy, y));
    const __m128 c10 = _mm_add_ps(_mm_shuffle_ps(cov, cov, 0x00), s.iota1);
    const __m128 c20 = _mm_add_ps(_mm_shuffle_ps(cov, cov, 0x55), s.iota2);
    __m256i lo =
        _mm256_inserti128_si256(_mm256_castsi128_si256(lo0), _mm_adds_epi16(lo0, s.four), 1);
    __m256i hi =
        _mm256_inserti128_si256(_mm256_castsi128_si256(hi0), _mm_adds_epi16(hi0, s.four), 1);
    __m256 c1 = _mm256_insertf128_ps(_mm256_castps128_ps256(c10), _mm_add_ps(c10, s.four1), 1);
    __m256 c2 = _mm256_insertf128_ps(_mm256_castps128_ps256(c20), _mm_add_ps(c20, s.four2), 1);
    const __m256i four = _mm256_broadcastsi128_si256(s.four);
    const __m256 four1 = _mm256_broadcast_ps(&s.four1), four2 = _mm256_broadcast_ps(&s.four2);
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255),
                  half = _mm256_set1_epi16(128), div = _mm256_set1_epi16(257);
    const float* limit = kLimits + (kStretch - n);
    for (int i = 0; i < n; i += 8, limit += 8) {
        const __m256 k = _mm256_min_ps(_mm256_max_ps(_mm256_min_ps(c1, c2), _mm256_setzero_ps()),
                                       _mm256_loadu_ps(limit));
        const __m256i k32 = _mm256_cvttps_epi32(k);
        __m256i k16 = _mm256_packs_epi32(k32, k32);
        k16 = _mm256_unpacklo_epi16(k16, k16);
        const __m256i slo =
            _mm256_max_epi16(_mm256_mulhi_epi16(lo, _mm256_unpacklo_epi32(k16, k16)), zero);
        const __m256i shi =
            _mm256_max_epi16(_mm256_mulhi_epi16(hi, _mm256_unpackhi_epi32(k16, k16)), zero);
        lo = _mm256_adds_epi16(_mm256_adds_epi16(lo, four), four);
        hi = _mm256_adds_epi16(_mm256_adds_epi16(hi, four), four);
        c1 = _mm256_add_ps(_mm256_add_ps(c1, four1), four1);
        c2 = _mm256_add_ps(_mm256_add_ps(c2, four2), four2);
        __m256i* at = reinterpret_cast<__m256i*>(out + i);
        const __m256i dst = _mm256_loadu_si256(at);
        const __m256i dlo = _mm256_unpacklo_epi8(dst, zero), dhi = _mm256_unpackhi_epi8(dst, zero);
        const __m256i alo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(slo, 0xFF), 0xFF);
        const __m256i ahi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(shi, 0xFF), 0xFF);
        const __m256i tlo =
            _mm256_add_epi16(_mm256_mullo_epi16(dlo, _mm256_xor_si256(alo, full)), half);
        const __m256i thi =
            _mm256_add_epi16(_mm256_mullo_epi16(dhi, _mm256_xor_si256(ahi, full)), half);
        _mm256_storeu_si256(
            at, _mm256_packus_epi16(_mm256_add_epi16(_mm256_mulhi_epu16(tlo, div), slo),
                                    _mm256_add_epi16(_mm256_mulhi_epu16(thi, div), shi)));
    }
}

// The rows of a run: [first, first + rows) with their spans, short ones by Stretch8.
[[gnu::target("avx2"), gnu::noinline]] void PaintRows8(const Target& t, const QuadSetup& s,
                                                       const int (*spans)[2], int first, int rows) {
    for (int k = 0; k < rows; ++k) {
        const int xs = spans[k][0], xe = spans[k][1];
        if (xs >= xe) continue;
        const int n = xe - xs, room = t.width - xs;
        uint32_t* row = t.pixels + static_cast<size_t>(first + k) * t.pitch + xs;
        const float fx = static_cast<float>(xs) + 0.5f - s.ox;
        const float fy = static_cast<float>(first + k) + 0.5f - s.oy;
        if (n <= kStretch && ((n + 7) & ~7) <= room) {
            Stretch8(row, n, s, fx, fy);
            continue;
        }
        for (int i = 0; i < n; i += kStretch) {
            const int m = std::min(kStretch, n - i);
            if (((m + 7) & ~7) <= room - i)
                Stretch8(row + i, m, s, fx + static_cast<float>(i), fy);
            else
                Paint(row + i, m, room - i, s, fx + static_cast<float>(i), fy);
        }
    }
}

#endif

// One side of the quad from its top corner down: ConvexFill's edge walk, so the spans are its.
struct Chain {
    int at, step;
    const RVertex* const* pts;
    float ax = 0, ay = 0, by = -std::numeric_limits<float>::infinity(), slope = 0;
    int Next() const { return (at + step) & 3; }
    // Moves to the edge that crosses the row at py; false when the chain has ended.
    bool Reach(float py) {
        if (py < by) return true;
        for (int guard = 0; guard < 4; ++guard) {
            const RVertex& a = *pts[at];
            const RVertex& b = *pts[Next()];
            if (b.y > py) {
                ax = a.x, ay = a.y, by = b.y;
                slope = (b.x - a.x) / (b.y - a.y);
                return true;
            }
            at = Next();
        }
        return false;
    }
};

// One convex quad: ConvexFill's rows, painted by Stretch.
void FillQuad(const Target& t, const RVertex* const q[4]) {
    if (!Finite4(q)) return;
    int top = 0, bottom = 0;
    for (int i = 1; i < 4; ++i) {
        auto below = [&](int a, int b) {
            return q[a]->y < q[b]->y || (q[a]->y == q[b]->y && q[a]->x < q[b]->x);
        };
        if (below(i, top)) top = i;
        if (below(bottom, i)) bottom = i;
    }
    const float y0 = q[top]->y, y1 = q[bottom]->y;
    if (y1 < static_cast<float>(t.clip.y0) || y0 > static_cast<float>(t.clip.y1)) return;
    const int ys = std::max(t.clip.y0, CeilInt(y0 - 0.5f));
    const int ye = std::min(t.clip.y1, CeilInt(y1 - 0.5f));
    if (ys >= ye) return;
    const Rgba8 c0 = q[0]->color;
    if (c0.a == 0 && q[1]->color == c0 && q[2]->color == c0 && q[3]->color == c0) return;
    QuadSetup s;
    if (!Setup(q, s)) return;
    Chain left{top, 1, q}, right{top, 3, q};
    // The chains' edges, each lane a row: x = ax + (py - ay) * slope, as ConvexFill evaluates it.
    __m128 axL{}, ayL{}, slopeL{}, axR{}, ayR{}, slopeR{};
    float nextEdge = -std::numeric_limits<float>::infinity();
    // Row ends are held to the clip before rounding up; the clip's bounds are whole pixels, so
    // that is the same as clipping the rounded ends.
    const __m128 clipLo = _mm_set1_ps(static_cast<float>(t.clip.x0)),
                 clipHi = _mm_set1_ps(static_cast<float>(t.clip.x1));
    // Rows [xs, xe) of four rows from py on: both ends rounded up (CeilInt), into spans.
    auto four = [&](float py, int(*spans)[2]) __attribute__((always_inline)) {
        const __m128 y = _mm_add_ps(_mm_set1_ps(py), _mm_setr_ps(0, 1, 2, 3));
        const __m128 xl = _mm_add_ps(axL, _mm_mul_ps(_mm_sub_ps(y, ayL), slopeL));
        const __m128 xr = _mm_add_ps(axR, _mm_mul_ps(_mm_sub_ps(y, ayR), slopeR));
        const __m128 half = _mm_set1_ps(0.5f);
        // max_ps gives its second operand where the first is NaN.
        auto up = [&](__m128 v) {
            v = _mm_min_ps(_mm_max_ps(_mm_sub_ps(v, half), clipLo), clipHi);
            const __m128i i = _mm_cvttps_epi32(v);
            return _mm_sub_epi32(i, _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(i), v)));
        };
        const __m128i xs = up(_mm_min_ps(xl, xr)), xe = up(_mm_max_ps(xl, xr));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(spans[0]), _mm_unpacklo_epi32(xs, xe));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(spans[2]), _mm_unpackhi_epi32(xs, xe));
    };
    // The spans of a run of rows first, then their pixels: walking the edges and painting in
    // one loop kept too much in registers.
    constexpr int kRows = 64;
    alignas(16) int spans[kRows + 3][2];
    for (int first = ys; first < ye; first += kRows) {
        const int rows = std::min(kRows, ye - first);
        for (int k = 0; k < rows;) {
            const float py = static_cast<float>(first + k) + 0.5f;
            if (py >= nextEdge) {
                if (!left.Reach(py) || !right.Reach(py)) {
                    for (; k < rows; ++k) spans[k][0] = spans[k][1] = 0;
                    break;
                }
                axL = _mm_set1_ps(left.ax), ayL = _mm_set1_ps(left.ay);
                slopeL = _mm_set1_ps(left.slope);
                axR = _mm_set1_ps(right.ax), ayR = _mm_set1_ps(right.ay);
                slopeR = _mm_set1_ps(right.slope);
                nextEdge = std::min(left.by, right.by);
            }
            // Four rows at once while both edges last; rows past the run are written, unused.
            if (py + 3.0f < nextEdge) {
                four(py, spans + k);
                k += 4;
                continue;
            }
            alignas(16) int one[4][2];
            four(py, one);
            spans[k][0] = one[0][0], spans[k][1] = one[0][1];
            ++k;
        }
#if defined(CC_BAND_AVX2)
        if (WidePixels()) {
            PaintRows8(t, s, spans, first, rows);
            continue;
        }
#endif
        for (int k = 0; k < rows; ++k) {
            const int xs = spans[k][0], xe = spans[k][1];
            if (xs >= xe) continue;
            uint32_t* row = t.pixels + static_cast<size_t>(first + k) * t.pitch + xs;
            const float fx = static_cast<float>(xs) + 0.5f - s.ox;
            const float fy = static_cast<float>(first + k) + 0.5f - s.oy;
            Paint(row, xe - xs, t.width - xs, s, fx, fy);
        }
    }
}

}  // namespace
#endif

void Rasterizer::Band(const RVertex* outer, const RVertex* inner, size_t n, bool closed) {
    if (!m_pixels || m_clip.empty() || n < 2) return;
    const size_t segments = closed ? n : n - 1;
    auto corners = [&](size_t i, const RVertex* q[4]) {
        const size_t j = i + 1 == n ? 0 : i + 1;
        q[0] = &outer[i], q[1] = &outer[j], q[2] = &inner[j], q[3] = &inner[i];
    };
    // Quads wholly above or below the clip (other bands' rows) are passed over.
    const float top = static_cast<float>(m_clip.y0) - 1.0f,
                bottom = static_cast<float>(m_clip.y1) + 1.0f;
    auto outside = [&](const RVertex* const q[4]) {
        const float lo = std::min(std::min(q[0]->y, q[1]->y), std::min(q[2]->y, q[3]->y));
        const float hi = std::max(std::max(q[0]->y, q[1]->y), std::max(q[2]->y, q[3]->y));
        return hi < top || lo > bottom;
    };
    bool bent = false;
    for (size_t i = 0; i < segments; ++i) {
        const RVertex* q[4];
        corners(i, q);
        if (outside(q)) continue;
        if (!ConvexQuad(*q[0], *q[1], *q[2], *q[3])) {
            bent = true;
            continue;
        }
#if defined(__SSE2__)
        FillQuad({m_pixels, m_width, m_pitch, m_clip}, q);
        ++m_triangles;
#else
        const RVertex quad[4] = {*q[0], *q[1], *q[2], *q[3]};
        ConvexFill(quad, 4);
#endif
    }
    if (!bent) return;
    for (size_t i = 0; i < segments; ++i) {
        const RVertex* q[4];
        corners(i, q);
        if (outside(q) || ConvexQuad(*q[0], *q[1], *q[2], *q[3])) continue;
        Triangle(*q[0], *q[1], *q[2], nullptr);
        Triangle(*q[0], *q[2], *q[3], nullptr);
    }
}

}  // namespace engine::render_detail
