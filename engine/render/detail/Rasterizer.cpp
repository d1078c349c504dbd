#include "engine/render/detail/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/render/detail/PixelBatch.h"
#include "engine/render/detail/RasterSpan.h"
#include "engine/render/detail/RasterWalk.h"

namespace engine::render_detail {

namespace {

// A linear attribute over the triangle: value = base + dx * (x - ox) + dy * (y - oy).
struct Plane {
    float base = 0, dx = 0, dy = 0;
};

Plane MakePlane(const float a[3], float ex1, float ey1, float ex2, float ey2, float invArea) {
    // e1 = v1 - v0, e2 = v2 - v0.
    return {a[0], ((a[1] - a[0]) * ey2 - (a[2] - a[0]) * ey1) * invArea,
            ((a[2] - a[0]) * ex1 - (a[1] - a[0]) * ex2) * invArea};
}

#if defined(__GNUC__) || defined(__clang__)
// Finite() of three vertices, their floats four at a time (the colour's bytes masked out).
// x - x for the floats of a vertex four at a time (the colour's bytes masked out): all 0 when
// they are finite, NaN in some lane otherwise.
inline F32x4 NotFinite(const RVertex& p) {
    static_assert(offsetof(RVertex, x) == 0 && offsetof(RVertex, v) == 12 &&
                  offsetof(RVertex, cov) == 20 && sizeof(RVertex) == 28);
    F32x4 head, tail;  // x, y, u, v and v, colour, cov, cov2
    std::memcpy(&head, &p.x, sizeof head);
    std::memcpy(&tail, reinterpret_cast<const char*>(&p) + 12, sizeof tail);
    tail = reinterpret_cast<F32x4>(reinterpret_cast<I32x4>(tail) & I32x4{-1, 0, -1, -1});
    return (head - head) + (tail - tail);
}

// Finite() of three vertices.
bool Finite3(const RVertex& a, const RVertex& b, const RVertex& c) {
    return AllLanes((NotFinite(a) + NotFinite(b) + NotFinite(c)) == F32x4{});
}
#endif

// Sorting by (y, x) gives both triangles of a shared edge the same edge walk.
inline void SortByRow(const RVertex* p[3]) {
    auto less = [](const RVertex* l, const RVertex* r) {
        return l->y < r->y || (l->y == r->y && l->x < r->x);
    };
    if (less(p[1], p[0])) std::swap(p[0], p[1]);
    if (less(p[2], p[1])) std::swap(p[1], p[2]);
    if (less(p[1], p[0])) std::swap(p[0], p[1]);
}

inline uint32_t ColourBits(Rgba8 c) {
    uint32_t bits;
    std::memcpy(&bits, &c, sizeof bits);
    return bits;
}

bool Finite(const RVertex& v) {
    // x - x is 0 for finite x and NaN for infinities and NaN, and NaN stays NaN through sums.
    return (v.x - v.x) + (v.y - v.y) + (v.u - v.u) + (v.v - v.v) + (v.cov - v.cov) +
               (v.cov2 - v.cov2) ==
           0.0f;
}

// Coverage only matters between 0 and 1; the bounds keep fixed-point runs far from overflow.
constexpr float kCovLo = -64.0f, kCovHi = 4000.0f;
// Rows up to this many pixels are painted without looking for their fully covered middle.
constexpr int kShortRow = 16;
// Flat coverage triangles narrower than this take the fringe walker.
constexpr float kSmallFringe = 15.0f;

// Only the one-pixel fallback (compilers without vector types) uses it.
[[maybe_unused]] inline uint32_t CoverageByte(int32_t cov) {
    int32_t k = cov >> 8;  // 1.0 -> 256
    return static_cast<uint32_t>(k <= 0 ? 0 : (k >= 255 ? 255 : k));
}

inline uint32_t Lerp2(uint32_t a, uint32_t b, uint32_t f) {
    // Two 8-bit channels packed in 0x00FF00FF lanes, f in [0, 256].
    return ((a * (256 - f) + b * f) >> 8) & 0x00FF00FFu;
}

// The one-pixel fallback (compilers without vector types) samples and tints with these.
[[maybe_unused]] inline uint32_t SampleBilinear(const Image& img, int32_t tx, int32_t ty) {
    int x0 = tx >> 16, y0 = ty >> 16;
    uint32_t fx = static_cast<uint32_t>(tx >> 8) & 255u, fy = static_cast<uint32_t>(ty >> 8) & 255u;
    int x1 = std::min(x0 + 1, img.width - 1), y1 = std::min(y0 + 1, img.height - 1);
    const uint32_t* row0 = img.pixels.data() + static_cast<size_t>(y0) * img.width;
    const uint32_t* row1 = img.pixels.data() + static_cast<size_t>(y1) * img.width;
    uint32_t p00 = row0[x0], p10 = row0[x1], p01 = row1[x0], p11 = row1[x1];
    if ((p00 | p10 | p01 | p11) == 0) return 0;
    uint32_t rbTop = Lerp2(p00 & 0x00FF00FFu, p10 & 0x00FF00FFu, fx);
    uint32_t agTop = Lerp2((p00 >> 8) & 0x00FF00FFu, (p10 >> 8) & 0x00FF00FFu, fx);
    uint32_t rbBot = Lerp2(p01 & 0x00FF00FFu, p11 & 0x00FF00FFu, fx);
    uint32_t agBot = Lerp2((p01 >> 8) & 0x00FF00FFu, (p11 >> 8) & 0x00FF00FFu, fx);
    return Lerp2(rbTop, rbBot, fy) | (Lerp2(agTop, agBot, fy) << 8);
}

// Premultiplied texel times a premultiplied colour given as separate channels.
[[maybe_unused]] inline uint32_t Modulate(uint32_t t, uint32_t a, uint32_t r, uint32_t g,
                                          uint32_t b) {
    return PackArgb(Div255((t >> 24) * a), Div255(((t >> 16) & 255) * r),
                    Div255(((t >> 8) & 255) * g), Div255((t & 255) * b));
}

// Everything the inner loops need for one span.
struct Span {
    uint32_t* out;
    int room;  // pixels of the row from `out` on
    Run a, r, g, b, cov, cov2, u, v;
#if defined(__GNUC__) || defined(__clang__)
    // Of a, r, g, b, cov, cov2: the step times 0 to 3, and times 4.
    const U32x4* iota;
    const U32x4* step4;
    // Without a texture: the colour at the span's first pixel as b, g, r, a lanes, and the
    // steps of one to four pixels.
    U32x4 col;
    const U32x4* colSteps;
#endif
    bool opaque = false;  // the colour's alpha is 255 everywhere
};

#if defined(__GNUC__) || defined(__clang__)
// Vectors of the steps of a, r, g, b, cov and cov2, for Span::iota and Span::step4.
struct RunSteps {
    U32x4 iota[6], step4[6];
    // Entries [first, last); a span painter reads only those its shape uses.
    void Set(const int32_t steps[6], int first = 0, int last = 6) {
        for (int k = first; k < last; ++k) {
            const uint32_t d = static_cast<uint32_t>(steps[k]);
            iota[k] = U32x4{0, d, 2 * d, 3 * d};
            step4[k] = Splat4(4 * d);
        }
    }
};
#endif

// The premultiplied source of pixel i of a span, and its coverage (255 when none).
template <bool kTexture, bool kFlat>
inline uint32_t SourceAt(const Span& sp, int i, uint32_t flat, const Image* tex) {
    if constexpr (kTexture) {
        const uint32_t t = SampleBilinear(*tex, sp.u.At(i), sp.v.At(i));
        if constexpr (kFlat) {
            if (flat == 0xFFFFFFFFu) return t;
            return Modulate(t, flat >> 24, (flat >> 16) & 255, (flat >> 8) & 255, flat & 255);
        } else {
            return Modulate(
                t, static_cast<uint32_t>(sp.a.At(i) >> 16), static_cast<uint32_t>(sp.r.At(i) >> 16),
                static_cast<uint32_t>(sp.g.At(i) >> 16), static_cast<uint32_t>(sp.b.At(i) >> 16));
        }
    } else if constexpr (kFlat) {
        return flat;
    } else {
        return PackArgb(
            static_cast<uint32_t>(sp.a.At(i) >> 16), static_cast<uint32_t>(sp.r.At(i) >> 16),
            static_cast<uint32_t>(sp.g.At(i) >> 16), static_cast<uint32_t>(sp.b.At(i) >> 16));
    }
}

#if defined(__GNUC__) || defined(__clang__)
// Lerp2 lane by lane: both halves of each lane are below 256, so 16-bit lanes hold the sums.
inline U32x4 Lerp2x4(U32x4 a, U32x4 b, U32x4 f16) {
    const U16x8 f = reinterpret_cast<U16x8>(f16);
    const U16x8 t =
        reinterpret_cast<U16x8>(a) * (U16x8{256, 256, 256, 256, 256, 256, 256, 256} - f) +
        reinterpret_cast<U16x8>(b) * f;
    return reinterpret_cast<U32x4>(t >> 8);
}

// Each texel of four and its right neighbour, from the rows starting at row0[j] and row1[j];
// side by side, so one load takes both.
inline void LoadPairs4(const uint32_t* const row0[4], const uint32_t* const row1[4], I32x4 x0,
                       U32x4& p00, U32x4& p10, U32x4& p01, U32x4& p11) {
    U32x4 upper[2], lower[2];
    for (int j = 0; j < 4; ++j) {
        const size_t at = static_cast<size_t>(x0[j]);
        std::memcpy(reinterpret_cast<uint32_t*>(&upper[j / 2]) + 2 * (j % 2), row0[j] + at, 8);
        std::memcpy(reinterpret_cast<uint32_t*>(&lower[j / 2]) + 2 * (j % 2), row1[j] + at, 8);
    }
    p00 = __builtin_shufflevector(upper[0], upper[1], 0, 2, 4, 6);
    p10 = __builtin_shufflevector(upper[0], upper[1], 1, 3, 5, 7);
    p01 = __builtin_shufflevector(lower[0], lower[1], 0, 2, 4, 6);
    p11 = __builtin_shufflevector(lower[0], lower[1], 1, 3, 5, 7);
}

// SampleBilinear's blend of four texel quads at the 16.16 positions tx, ty.
inline U32x4 Bilerp4(U32x4 p00, U32x4 p10, U32x4 p01, U32x4 p11, I32x4 tx, I32x4 ty) {
    const U32x4 lo = Splat4(0x00FF00FFu);
    U32x4 fx = reinterpret_cast<U32x4>(tx >> 8) & 255u,
          fy = reinterpret_cast<U32x4>(ty >> 8) & 255u;
    fx |= fx << 16, fy |= fy << 16;
    const U32x4 rbTop = Lerp2x4(p00 & lo, p10 & lo, fx),
                agTop = Lerp2x4((p00 >> 8) & lo, (p10 >> 8) & lo, fx);
    const U32x4 rbBot = Lerp2x4(p01 & lo, p11 & lo, fx),
                agBot = Lerp2x4((p01 >> 8) & lo, (p11 >> 8) & lo, fx);
    return Lerp2x4(rbTop, rbBot, fy) | (Lerp2x4(agTop, agBot, fy) << 8);
}

// SampleBilinear for four texel positions (16.16, inside the image).
inline U32x4 SampleBilinear4(const Image& img, I32x4 tx, I32x4 ty) {
    const I32x4 x0 = tx >> 16, y0 = ty >> 16;
    const I32x4 last = {img.width - 1, img.width - 1, img.width - 1, img.width - 1};
    const I32x4 bottom = {img.height - 1, img.height - 1, img.height - 1, img.height - 1};
    const I32x4 x1 = Min4(x0 + 1, last), y1 = Min4(y0 + 1, bottom);
    U32x4 p00, p10, p01, p11;
    const uint32_t* px = img.pixels.data();
    const I32x4 inside = x0 < last;
    if (inside[0] & inside[1] & inside[2] & inside[3]) {
        const uint32_t* row0[4];
        const uint32_t* row1[4];
        for (int j = 0; j < 4; ++j) {
            row0[j] = px + static_cast<size_t>(y0[j]) * img.width;
            row1[j] = px + static_cast<size_t>(y1[j]) * img.width;
        }
        LoadPairs4(row0, row1, x0, p00, p10, p01, p11);
    } else {
        for (int j = 0; j < 4; ++j) {
            const uint32_t* row0 = px + static_cast<size_t>(y0[j]) * img.width;
            const uint32_t* row1 = px + static_cast<size_t>(y1[j]) * img.width;
            p00[j] = row0[x0[j]], p10[j] = row0[x1[j]];
            p01[j] = row1[x0[j]], p11[j] = row1[x1[j]];
        }
    }
    return Bilerp4(p00, p10, p01, p11, tx, ty);
}

// Texels along one row of the image pair: SampleBilinear4 when every lane has the same ty.
struct RowSampler {
    const Image* img = nullptr;
    const uint32_t* row0 = nullptr;
    const uint32_t* row1 = nullptr;
    RowSampler() = default;
    RowSampler(const Image& image, int32_t ty) : img(&image) {
        const int y0 = ty >> 16, y1 = std::min(y0 + 1, image.height - 1);
        row0 = image.pixels.data() + static_cast<size_t>(y0) * image.width;
        row1 = image.pixels.data() + static_cast<size_t>(y1) * image.width;
    }
    [[gnu::always_inline]] U32x4 operator()(I32x4 tx, I32x4 ty) const {
        const I32x4 x0 = tx >> 16;
        const I32x4 last = {img->width - 1, img->width - 1, img->width - 1, img->width - 1};
        if (!AllLanes(x0 < last)) return SampleBilinear4(*img, tx, ty);
        const uint32_t* const r0[4] = {row0, row0, row0, row0};
        const uint32_t* const r1[4] = {row1, row1, row1, row1};
        U32x4 p00, p10, p01, p11;
        LoadPairs4(r0, r1, x0, p00, p10, p01, p11);
        // Clear texels (around glyphs, icons) blend to nothing.
        if (!AnyLane(reinterpret_cast<I32x4>((p00 | p10 | p01 | p11) != 0))) return U32x4{};
        return Bilerp4(p00, p10, p01, p11, tx, ty);
    }
};

// Modulate lane by lane: each channel of premultiplied texels times the colour's, over 255.
inline U32x4 Modulate4(U32x4 t, U32x4 color) {
    const U32x4 lo = Splat4(0x00FF00FFu);
    return ScaleHalves(t & lo, color & lo) | (ScaleHalves((t >> 8) & lo, (color >> 8) & lo) << 8);
}

// Four consecutive values of a run from pixel i on. Stepping wraps like the scalar At().
inline U32x4 Lanes(const Run& run, int i, U32x4 iota) {
    const uint32_t v = static_cast<uint32_t>(run.value) +
                       static_cast<uint32_t>(run.step) * static_cast<uint32_t>(i);
    return Splat4(v) + iota;
}

// Pixels [i, i1) of a span four at a time: the same bytes as the one-pixel loop.
template <bool kTexture, bool kFlat, bool kCoverage>
void PaintFours(const Span& sp, int i, int i1, uint32_t flat, const Image* tex) {
    U32x4 a{}, r{}, g{}, b{}, c1{}, c2{};
    const U32x4* iota = sp.iota;
    if constexpr (kTexture && !kFlat) {
        a = Lanes(sp.a, i, iota[0]), r = Lanes(sp.r, i, iota[1]);
        g = Lanes(sp.g, i, iota[2]), b = Lanes(sp.b, i, iota[3]);
    }
    U32x4 col{}, s1{}, s2{}, s3{}, s4{};
    if constexpr (!kTexture && !kFlat) {
        s1 = sp.colSteps[0], s2 = sp.colSteps[1], s3 = sp.colSteps[2], s4 = sp.colSteps[3];
        col = sp.col;
        for (int j = 0; j < 4 && i; ++j) col[j] += s1[j] * static_cast<uint32_t>(i);
    }
    if constexpr (kCoverage) c1 = Lanes(sp.cov, i, iota[4]), c2 = Lanes(sp.cov2, i, iota[5]);
    U32x4 da{}, dr{}, dg{}, db{}, dc1{}, dc2{};
    if constexpr (kTexture && !kFlat)
        da = sp.step4[0], dr = sp.step4[1], dg = sp.step4[2], db = sp.step4[3];
    if constexpr (kCoverage) dc1 = sp.step4[4], dc2 = sp.step4[5];
    U32x4 u{}, v{}, du{}, dv{};
    if constexpr (kTexture) {
        auto lanes = [i](const Run& run, U32x4& at, U32x4& four) {
            const uint32_t d = static_cast<uint32_t>(run.step);
            at = Splat4(static_cast<uint32_t>(run.value) + d * static_cast<uint32_t>(i)) +
                 U32x4{0, d, 2 * d, 3 * d};
            four = Splat4(4 * d);
        };
        lanes(sp.u, u, du);
        lanes(sp.v, v, dv);
    }
    // Rows of axis-aligned quads (text, icons) keep to one texel row pair.
    const bool alongRow = kTexture && sp.v.step == 0;
    RowSampler along;
    // One texel a pixel on texel centres (text and icons drawn at their size): the blend of
    // each quad is its first texel, read straight from the row.
    const uint32_t* texels = nullptr;
    if constexpr (kTexture) {
        if (alongRow) along = RowSampler(*tex, sp.v.value);
        if (alongRow && sp.u.step == 65536 && ((sp.u.value | sp.v.value) & 0xFFFF) == 0)
            texels = along.row0 + (sp.u.value >> 16);
    }
    auto source = [&](int at) __attribute__((always_inline)) {
        U32x4 src;
        if constexpr (kTexture) {
            const I32x4 tx = reinterpret_cast<I32x4>(u), ty = reinterpret_cast<I32x4>(v);
            if (texels && at + 4 <= i1) {
                src = Load4(texels + at);
            } else if (texels) {
                // Lanes past the span repeat the first, as the sampler's do.
                src = Splat4(texels[at]);
                for (int j = 1; at + j < i1; ++j) src[j] = texels[at + j];
            } else {
                src = alongRow ? along(tx, ty) : SampleBilinear4(*tex, tx, ty);
            }
            u += du, v += dv;
            if constexpr (kFlat) {
                // Clear texels (most of a glyph's box) stay clear.
                if (flat != 0xFFFFFFFFu && AnyLane(reinterpret_cast<I32x4>(src != 0)))
                    src = Modulate4(src, Splat4(flat));
            } else {
                src = Modulate4(src,
                                (Whole(a) << 24) | (Whole(r) << 16) | (Whole(g) << 8) | Whole(b));
                a += da, r += dr, g += dg, b += db;
            }
        } else if constexpr (kFlat) {
            src = Splat4(flat);
        } else {
            src = PackPixels4(Whole(col), Whole(col + s1), Whole(col + s2), Whole(col + s3));
            col += s4;
        }
        if constexpr (kCoverage) {
            src = ScalePixelHalves4(
                src, CoverageHalves4(reinterpret_cast<I32x4>(c1), reinterpret_cast<I32x4>(c2)));
            c1 += dc1, c2 += dc2;
        }
        return src;
    };
    uint32_t* out = sp.out;
    // Over an opaque source the blend gives the source.
    const bool opaque = !kTexture && !kFlat && !kCoverage && sp.opaque;
    for (; i + 4 <= i1; i += 4) {
        const U32x4 src = source(i);
        // A clear source leaves the pixels as they are.
        if (kTexture && !AnyLane(reinterpret_cast<I32x4>(src != 0))) continue;
        Store4(out + i, opaque ? src : BlendOver4(Load4(out + i), src));
    }
    if (i == i1) return;
    const int m = i1 - i;
    const I32x4 past = I32x4{0, 1, 2, 3} >= m;
    if constexpr (kTexture) {
        // Texels past the span may lie outside the image: those lanes sample the first one's.
        const U32x4 skip = reinterpret_cast<U32x4>(past);
        u = (u & ~skip) | (Splat4(u[0]) & skip);
        v = (v & ~skip) | (Splat4(v[0]) & skip);
    }
    if (i + 4 <= sp.room) {
        // The row goes on past the span: four pixels in, those past it put back unchanged.
        const U32x4 dst = Load4(out + i);
        const U32x4 keep = reinterpret_cast<U32x4>(past);
        Store4(out + i, (BlendOver4(dst, source(i)) & ~keep) | (dst & keep));
    } else {
        // At the target's right edge: the four sources, blended one by one.
        const U32x4 src = source(i);
        for (int j = 0; j < m; ++j) out[i + j] = BlendOver(out[i + j], src[j]);
    }
}
#endif

template <bool kTexture, bool kFlat, bool kCoverage>
void PaintSpan(const Span& sp, int i0, int i1, uint32_t flat, const Image* tex) {
    if (i0 >= i1) return;
    uint32_t* out = sp.out;
    if constexpr (!kTexture && kFlat && !kCoverage) {
        if ((flat >> 24) == 255) {
            FillPixels(out + i0, i1 - i0, flat);
            return;
        }
    }
#if defined(__GNUC__) || defined(__clang__)
    PaintFours<kTexture, kFlat, kCoverage>(sp, i0, i1, flat, tex);
#else
    for (int i = i0; i < i1; ++i) {
        uint32_t src = SourceAt<kTexture, kFlat>(sp, i, flat, tex);
        if constexpr (kCoverage) {
            const uint32_t k = std::min(CoverageByte(sp.cov.At(i)), CoverageByte(sp.cov2.At(i)));
            if (k < 255) src = ScalePixel(src, k);
        }
        out[i] = BlendOver(out[i], src);
    }
#endif
}

#if defined(__GNUC__) || defined(__clang__)
// Pixels [0, n) of a row with coverage and without texture, n at most kShortRow: the bytes
// PaintFours gives, with every run held in registers (rows this short are mostly set-up).
// `cov` holds both coverage runs' first values, `col` the colour's (b, g, r, a lanes).
template <bool kFlat, bool kSecondRamp = true>
[[gnu::always_inline]] inline void ShortRow(uint32_t* out, int n, int room, I32x4 cov,
                                            const U32x4 iota[2], const U32x4 step4[2], U32x4 col,
                                            const U32x4* colSteps, uint32_t flat) {
    U32x4 c1 = Splat4(static_cast<uint32_t>(cov[0])) + iota[0];
    U32x4 c2{};
    if constexpr (kSecondRamp) c2 = Splat4(static_cast<uint32_t>(cov[1])) + iota[1];
    // The next four sources and their coverage (both halves of each lane).
    auto source = [&](U32x4 & k) __attribute__((always_inline)) {
        U32x4 src;
        if constexpr (kFlat) {
            src = Splat4(flat);
        } else {
            src = PackPixels4(Whole(col), Whole(col + colSteps[0]), Whole(col + colSteps[1]),
                              Whole(col + colSteps[2]));
            col += colSteps[3];
        }
        if constexpr (kSecondRamp) {
            k = CoverageHalves4(reinterpret_cast<I32x4>(c1), reinterpret_cast<I32x4>(c2));
            c2 += step4[1];
        } else {
            k = CoverageHalves4(reinterpret_cast<I32x4>(c1));
        }
        c1 += step4[0];
        return src;
    };
    int i = 0;
    U32x4 k;
    for (; i + 4 <= n; i += 4) {
        const U32x4 src = source(k);
        Store4(out + i, BlendScaled4(Load4(out + i), src, k));
    }
    const int m = n - i;
    if (m == 0) return;
    const U32x4 src = source(k);
    if (i + 4 <= room) {
        // The row goes on past the span: four pixels in, those past it put back unchanged.
        const U32x4 dst = Load4(out + i);
        const U32x4 keep = reinterpret_cast<U32x4>(I32x4{0, 1, 2, 3} >= m);
        Store4(out + i, (BlendScaled4(dst, src, k) & ~keep) | (dst & keep));
        return;
    }
    const U32x4 scaled = ScalePixelHalves4(src, k);
    for (int j = 0; j < m; ++j) out[i + j] = BlendOver(out[i + j], scaled[j]);
}
#endif

// MakeRun for the four colour channels of a span, from their planes at (fx, fy).
// True when a run's step is not the plane's (its end would leave [0, 255]).
bool ColourRuns(const float base[4], const float dx[4], const float dy[4], float fx, float fy,
                int n, Span& sp) {
    Run* runs[4] = {&sp.a, &sp.r, &sp.g, &sp.b};
#if defined(__GNUC__) || defined(__clang__)
    const F32x4 perPixel = LoadF4(dx);
    const F32x4 start = Clamp4(LoadF4(base) + perPixel * fx + LoadF4(dy) * fy, 0.0f, 255.0f);
    const F32x4 end = start + perPixel * static_cast<float>(n - 1);
    const I32x4 value = __builtin_convertvector(start * kFix, I32x4);
    const I32x4 step = __builtin_convertvector(perPixel * kFix, I32x4);
    for (int j = 0; j < 4; ++j) *runs[j] = {value[j], step[j]};
    const I32x4 off = (end < 0.0f) | (end > 255.0f);
    if (!AnyLane(off)) return false;
    for (int j = 0; j < 4; ++j)
        if (off[j]) *runs[j] = MakeRun(start[j], perPixel[j], n, 0.0f, 255.0f);
    return true;
#else
    for (int j = 0; j < 4; ++j)
        *runs[j] = MakeRun(base[j] + dx[j] * fx + dy[j] * fy, dx[j], n, 0.0f, 255.0f);
    return false;
#endif
}

template <bool kTexture, bool kFlat>
void PaintRow(const Span& sp, int n, int fullStart, int fullEnd, uint32_t flat, const Image* tex) {
    PaintSpan<kTexture, kFlat, true>(sp, 0, fullStart, flat, tex);
    PaintSpan<kTexture, kFlat, false>(sp, fullStart, fullEnd, flat, tex);
    PaintSpan<kTexture, kFlat, true>(sp, fullEnd, n, flat, tex);
}

// Narrows [first, last) to the pixels where a linear coverage run is at full strength.
void NarrowToFull(const Run& cov, int n, int& first, int& last) {
    constexpr int32_t kFull = 255 << 8;
    const int32_t v0 = cov.value, v1 = cov.At(n - 1);
    if (v0 >= kFull && v1 >= kFull) return;  // all full
    if (v0 < kFull && v1 < kFull) {          // a ramp only (thin shapes)
        last = first;
        return;
    }
    auto full = [&](int i) { return cov.At(i) >= kFull; };
    // One end is full: the crossing lies between them.
    int cross = static_cast<int>(static_cast<float>(kFull - v0) / static_cast<float>(cov.step));
    cross = std::clamp(cross, 0, n);
    if (cov.step > 0) {
        while (cross > 0 && full(cross - 1)) --cross;
        while (cross < n && !full(cross)) ++cross;
        first = std::max(first, cross);
    } else {
        while (cross < n && full(cross)) ++cross;
        while (cross > 0 && !full(cross - 1)) --cross;
        last = std::min(last, cross);
    }
    if (first > last) first = last;
}

}  // namespace

struct Rasterizer::Setup {
    float x[3], y[3];
    float ox, oy;  // origin of the planes (vertex 0)
    // The premultiplied colour's planes, a, r, g, b side by side: rows evaluate them together.
    float colBase[4], colDx[4], colDy[4];
    Plane cov, cov2, u, v;
#if defined(__GNUC__) || defined(__clang__)
    RunSteps steps;                  // of the planes' runs
    F32x4 colBase4, colDx4, colDy4;  // b, g, r, a
    F32x4 covBase4, covDx4, covDy4;  // cov, cov2 (a constant kCovHi without a second ramp)
    U32x4 colSteps[4];
#endif
    int32_t covStep = 0, cov2Step = 0;
    bool flatColor = false;
    bool fullCoverage = false;
    bool secondRamp = false;  // cov2 is below 1 somewhere
    bool opaque = false;      // a colour plane whose alpha is 255 everywhere
    uint32_t flat = 0;        // premultiplied, when flatColor
};

// Fills the attribute planes of `s` from three vertices (the first is the planes' origin).
// `s.flatColor`, `s.fullCoverage` and `s.secondRamp` must be set; false when the three points
// are in a line.
bool Rasterizer::Planes(Setup& s, const RVertex* const v[3], const Image* texture) {
    float ex1 = v[1]->x - v[0]->x, ey1 = v[1]->y - v[0]->y, ex2 = v[2]->x - v[0]->x,
          ey2 = v[2]->y - v[0]->y;
    float area = ex1 * ey2 - ex2 * ey1;
    if (!(std::fabs(area) > 1e-6f)) {
        // A plain fill needs no planes.
        if (!s.flatColor || !s.fullCoverage || texture) return false;
        s.flat = Premultiply(v[0]->color);
        return true;
    }
    const float inv = 1.0f / area;
    s.ox = v[0]->x;
    s.oy = v[0]->y;
    auto plane = [&](auto&& value) {
        const float a[3] = {value(*v[0]), value(*v[1]), value(*v[2])};
        return MakePlane(a, ex1, ey1, ex2, ey2, inv);
    };
    if (s.flatColor) {
        s.flat = Premultiply(v[0]->color);
    } else {
        // The alpha plane through three 255s is flat: every pixel is opaque.
        s.opaque = v[0]->color.a == 255 && v[1]->color.a == 255 && v[2]->color.a == 255;
        // Colours blend premultiplied, so a fade to transparent never darkens.
        const Plane col[4] = {
            plane([](const RVertex& p) { return static_cast<float>(p.color.a); }),
            plane([](const RVertex& p) { return p.color.r * (p.color.a / 255.0f); }),
            plane([](const RVertex& p) { return p.color.g * (p.color.a / 255.0f); }),
            plane([](const RVertex& p) { return p.color.b * (p.color.a / 255.0f); })};
        for (int k = 0; k < 4; ++k) {
            s.colBase[k] = col[k].base;
            s.colDx[k] = col[k].dx;
            s.colDy[k] = col[k].dy;
        }
    }
    if (!s.fullCoverage) {
        s.cov = plane([](const RVertex& p) { return std::clamp(p.cov, kCovLo, kCovHi); });
        s.covStep = static_cast<int32_t>(s.cov.dx * kFix);
        if (s.secondRamp) {
            s.cov2 = plane([](const RVertex& p) { return std::clamp(p.cov2, kCovLo, kCovHi); });
            s.cov2Step = static_cast<int32_t>(s.cov2.dx * kFix);
        }
    }
    if (texture) {
        const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
        s.u = plane([w](const RVertex& p) { return p.u * w - 0.5f; });
        s.v = plane([h](const RVertex& p) { return p.v * h - 0.5f; });
    }
#if defined(__GNUC__) || defined(__clang__)
    int32_t steps[6] = {0, 0, 0, 0, 0, 0};
    if (!s.flatColor) {
        auto bgra = [](const float* f) { return F32x4{f[3], f[2], f[1], f[0]}; };
        s.colBase4 = bgra(s.colBase), s.colDx4 = bgra(s.colDx), s.colDy4 = bgra(s.colDy);
        const I32x4 step = __builtin_convertvector(s.colDx4 * kFix, I32x4);
        ColourSteps(reinterpret_cast<U32x4>(step), s.colSteps);
        if (texture) {
            for (int k = 0; k < 4; ++k) steps[k] = step[3 - k];
            s.steps.Set(steps, 0, 4);
        }
    }
    if (!s.fullCoverage) {
        steps[4] = s.covStep;
        steps[5] = s.cov2Step;
        s.steps.Set(steps, 4, 6);
        const Plane cov2 = s.secondRamp ? s.cov2 : Plane{kCovHi, 0, 0};
        s.covBase4 = F32x4{s.cov.base, cov2.base, 0, 0};
        s.covDx4 = F32x4{s.cov.dx, cov2.dx, 0, 0};
        s.covDy4 = F32x4{s.cov.dy, cov2.dy, 0, 0};
    }
#endif
    return true;
}

void Rasterizer::SetTarget(uint32_t* pixels, int width, int height, int pitch) {
    m_pixels = pixels;
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    m_pitch = pitch;
    SetClip(nullptr);
}

void Rasterizer::SetClip(const IntRect* clip) {
    IntRect full{0, 0, m_width, m_height};
    m_clip = clip ? full.Intersect(*clip) : full;
}

void Rasterizer::Fill(uint32_t argb) {
    for (int y = m_clip.y0; y < m_clip.y1; ++y) {
        uint32_t* row = m_pixels + static_cast<size_t>(y) * m_pitch;
        FillPixels(row + m_clip.x0, m_clip.x1 - m_clip.x0, argb);
    }
}

void Rasterizer::Triangles(const RVertex* vertices, size_t count, const Image* texture) {
    for (size_t i = 0; i + 2 < count;) {
        // Textured quads (text, icons, flags) come as two triangles of a fan: walked as one,
        // each row is one span instead of two.
        if (texture && i + 5 < count && TexturedQuad(vertices + i, texture)) {
            i += 6;
            continue;
        }
        Triangle(vertices[i], vertices[i + 1], vertices[i + 2], texture);
        i += 3;
    }
}

bool Rasterizer::TexturedQuad(const RVertex* v, const Image* texture) {
    // (a, b, c) and (a, c, d), one colour, no coverage ramp.
    if (std::memcmp(&v[3], &v[0], sizeof(RVertex)) != 0 ||
        std::memcmp(&v[4], &v[2], sizeof(RVertex)) != 0)
        return false;
    const RVertex quad[4] = {v[0], v[1], v[2], v[5]};
    const uint32_t colour = ColourBits(quad[0].color);
    for (const RVertex& p : quad)
        if (ColourBits(p.color) != colour || !(p.cov >= 1.0f) || !(p.cov2 >= 1.0f) || !Finite(p))
            return false;
    // Upright, the texture across it along x only, as text and icons are drawn: each row's
    // texel row is the same either way.
    const RVertex &a = quad[0], &b = quad[1], &c = quad[2], &d = quad[3];
    if (a.y != b.y || c.y != d.y || a.x != d.x || b.x != c.x || a.x == b.x || a.y == d.y ||
        a.v != b.v || c.v != d.v || a.u != d.u || b.u != c.u)
        return false;
    // A row's texel run is held inside the image by moving its start (Row's MakeRun): split at
    // the diagonal, only the left triangle's rows moved. Quads whose first and last pixel
    // centres map inside the image move none either way.
    const float w = static_cast<float>(texture->width);
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const float first = static_cast<float>(CeilInt(x0 - 0.5f)) + 0.5f;
    const float last = static_cast<float>(CeilInt(x1 - 0.5f)) - 0.5f;
    auto texel = [&](float x) { return (a.u + (x - a.x) * (b.u - a.u) / (b.x - a.x)) * w - 0.5f; };
    const float t0 = texel(first), t1 = texel(last);
    if (!(std::min(t0, t1) >= -1e-4f && std::max(t0, t1) <= w - 1.0f + 1e-4f)) return false;
    ConvexWalk(quad, 4, texture);
    return true;
}

void Rasterizer::Triangle(const RVertex& va, const RVertex& vb, const RVertex& vc,
                          const Image* texture) {
    if (!m_pixels || m_clip.empty()) return;
    // Rows first: most triangles a band replays lie outside it.
    const float top = std::min({va.y, vb.y, vc.y}), bottom = std::max({va.y, vb.y, vc.y});
    if (bottom < static_cast<float>(m_clip.y0) - 1.0f || top > static_cast<float>(m_clip.y1) + 1.0f)
        return;
#if defined(__GNUC__) || defined(__clang__)
    if (!Finite3(va, vb, vc)) return;
#else
    if (!Finite(va) || !Finite(vb) || !Finite(vc)) return;
#endif
    if (texture && texture->empty()) return;
    const RVertex* p[3] = {&va, &vb, &vc};
    SortByRow(p);

    const float x[3] = {p[0]->x, p[1]->x, p[2]->x}, y[3] = {p[0]->y, p[1]->y, p[2]->y};
    const float minX = std::min({x[0], x[1], x[2]}), maxX = std::max({x[0], x[1], x[2]});
    if (maxX < static_cast<float>(m_clip.x0) - 1.0f || minX > static_cast<float>(m_clip.x1) + 1.0f)
        return;
    const uint32_t c0 = ColourBits(p[0]->color);
    const bool flatColor = c0 == ColourBits(p[1]->color) && c0 == ColourBits(p[2]->color);
    if (flatColor && p[0]->color.a == 0) return;
    const float minCov2 = std::min({p[0]->cov2, p[1]->cov2, p[2]->cov2});
    const bool fullCoverage = std::min({p[0]->cov, p[1]->cov, p[2]->cov, minCov2}) >= 1.0f;
    const bool secondRamp = minCov2 < 1.0f;
#if defined(__GNUC__) || defined(__clang__)
    if (!texture && !fullCoverage && !secondRamp && maxX - minX < kSmallFringe) {
        if (flatColor)
            SmallFringe<true>(x, y, p, FlatPixel(p[0]->color));
        else
            SmallFringe<false>(x, y, p, 0);
        return;
    }
#endif
    GeneralTriangle(p, texture, flatColor, fullCoverage, secondRamp);
}

void Rasterizer::Fringe(const RVertex* inner, const RVertex* outer, size_t n, bool closed) {
    const size_t edges = n < 2 ? 0 : closed ? n : n - 1;
    if (!m_pixels || m_clip.empty()) return;
    auto edge = [&](size_t i, auto&& triangle) {
        const size_t j = i + 1 == n ? 0 : i + 1;
        triangle(inner[i], outer[i], outer[j]);
        triangle(inner[i], outer[j], inner[j]);
    };
#if defined(__GNUC__) || defined(__clang__)
    // What Triangle() finds out for each triangle holds for the whole ring when every point is
    // finite, without a second ramp and only the outer ring below full coverage (each triangle
    // has an outer point); then only rows, sorting, colour and width are left to check.
    const uint32_t colour = n ? ColourBits(inner[0].color) : 0;
    F32x4 notFinite{};
    bool ramps = true, oneColour = true;
    for (size_t i = 0; i < n; ++i) {
        const RVertex &in = inner[i], &out = outer[i];
        notFinite += NotFinite(in) + NotFinite(out);
        ramps = ramps && in.cov2 >= 1.0f && out.cov2 >= 1.0f && out.cov < 1.0f;
        oneColour = oneColour && ColourBits(in.color) == colour && ColourBits(out.color) == colour;
    }
    if (ramps && AllLanes(notFinite == F32x4{})) {
        if (oneColour && (n == 0 || inner[0].color.a == 0)) return;
        const uint32_t flat = oneColour ? FlatPixel(inner[0].color) : 0;
        for (size_t i = 0; i < edges; ++i)
            edge(i, [&](const RVertex& a, const RVertex& b, const RVertex& c) {
                FringeTriangle(a, b, c, oneColour, flat);
            });
        return;
    }
#endif
    for (size_t i = 0; i < edges; ++i)
        edge(i, [&](const RVertex& a, const RVertex& b, const RVertex& c) {
            Triangle(a, b, c, nullptr);
        });
}

void Rasterizer::FringedConvexFill(const RVertex* inner, const RVertex* outer, size_t n) {
    if (!m_pixels || m_clip.empty() || n < 3) return;
#if defined(__GNUC__) || defined(__clang__)
    // Finite, the ramps PathBuilder gives (1 inside, 0 outside), each point's two corners of
    // one colour: one walk.
    const uint32_t colour = ColourBits(inner[0].color);
    F32x4 notFinite{};
    bool plain = true, oneColour = true;
    for (size_t i = 0; i < n; ++i) {
        const RVertex &in = inner[i], &out = outer[i];
        notFinite += NotFinite(in) + NotFinite(out);
        const uint32_t c = ColourBits(in.color);
        plain = plain && in.cov == 1.0f && out.cov == 0.0f && in.cov2 >= 1.0f && out.cov2 >= 1.0f &&
                c == ColourBits(out.color);
        oneColour = oneColour && c == colour;
    }
    if (plain && AllLanes(notFinite == F32x4{})) {
        if (oneColour && inner[0].color.a == 0) return;
        const uint32_t flat = oneColour ? FlatPixel(inner[0].color) : 0;
        if (FringedRings(inner, outer, n, oneColour, flat)) return;
    }
#endif
    ConvexFill(inner, n);
    Fringe(inner, outer, n, true);
}

#if defined(__GNUC__) || defined(__clang__)
void Rasterizer::FringeTriangle(const RVertex& va, const RVertex& vb, const RVertex& vc,
                                bool flatRing, uint32_t flat) {
    const float top = std::min({va.y, vb.y, vc.y}), bottom = std::max({va.y, vb.y, vc.y});
    if (bottom < static_cast<float>(m_clip.y0) - 1.0f || top > static_cast<float>(m_clip.y1) + 1.0f)
        return;
    const RVertex* p[3] = {&va, &vb, &vc};
    SortByRow(p);
    const float x[3] = {p[0]->x, p[1]->x, p[2]->x}, y[3] = {p[0]->y, p[1]->y, p[2]->y};
    const float minX = std::min({x[0], x[1], x[2]}), maxX = std::max({x[0], x[1], x[2]});
    if (maxX < static_cast<float>(m_clip.x0) - 1.0f || minX > static_cast<float>(m_clip.x1) + 1.0f)
        return;
    bool flatColor = flatRing;
    if (!flatRing) {
        const uint32_t c0 = ColourBits(p[0]->color);
        flatColor = c0 == ColourBits(p[1]->color) && c0 == ColourBits(p[2]->color);
        if (flatColor && p[0]->color.a == 0) return;
        if (flatColor) flat = FlatPixel(p[0]->color);
    }
    if (maxX - minX >= kSmallFringe)
        GeneralTriangle(p, nullptr, flatColor, false, false);
    else if (flatColor)
        SmallFringe<true>(x, y, p, flat);
    else
        SmallFringe<false>(x, y, p, 0);
}
#endif

void Rasterizer::GeneralTriangle(const RVertex* const p[3], const Image* texture, bool flatColor,
                                 bool fullCoverage, bool secondRamp) {
    Setup s;
    for (int i = 0; i < 3; ++i) {
        s.x[i] = p[i]->x;
        s.y[i] = p[i]->y;
    }
    s.flatColor = flatColor;
    s.fullCoverage = fullCoverage;
    s.secondRamp = secondRamp;
    if (!Planes(s, p, texture)) return;
    ++m_triangles;
    Shade(s, texture, [&](auto&& row) { Spans(s.x, s.y, row); });
}

#if defined(__GNUC__) || defined(__clang__)
// A narrow flat triangle with one coverage ramp, as anti-aliased edges' fringes are: the
// general walker's bytes without its set-up, which costs more than their few pixels.
template <bool kFlat>
void Rasterizer::SmallFringe(const float x[3], const float y[3], const RVertex* const p[3],
                             uint32_t flat) {
    const float ex1 = x[1] - x[0], ey1 = y[1] - y[0], ex2 = x[2] - x[0], ey2 = y[2] - y[0];
    const float area = ex1 * ey2 - ex2 * ey1;
    if (!(std::fabs(area) > 1e-6f)) return;
    const float inv = 1.0f / area;
    const F32x4 covs = Clamp4(F32x4{p[0]->cov, p[1]->cov, p[2]->cov, 0.0f}, kCovLo, kCovHi);
    const float a[3] = {covs[0], covs[1], covs[2]};
    const Plane plane = MakePlane(a, ex1, ey1, ex2, ey2, inv);
    Plane4 colour{};
    U32x4 colSteps[4];
    if constexpr (!kFlat) {
        colour = MakePlane4(ColourLanes(p[0]->color), ColourLanes(p[1]->color),
                            ColourLanes(p[2]->color), ex1, ey1, ex2, ey2, inv);
        ColourSteps(reinterpret_cast<U32x4>(__builtin_convertvector(colour.dx * kFix, I32x4)),
                    colSteps);
    }
    ++m_triangles;
    const uint32_t d = static_cast<uint32_t>(static_cast<int32_t>(plane.dx * kFix));
    const U32x4 iota[2] = {U32x4{0, d, 2 * d, 3 * d}, U32x4{}};
    const U32x4 step4[2] = {Splat4(4 * d), U32x4{}};
    const float ox = x[0], oy = y[0];
    Spans(x, y, [&](int row, int xs, int xe) {
        const int n = xe - xs;
        const float fx = static_cast<float>(xs) + 0.5f - ox;
        const float fy = static_cast<float>(row) + 0.5f - oy;
        const int32_t c = static_cast<int32_t>(
            std::clamp(plane.base + plane.dx * fx + plane.dy * fy, kCovLo, kCovHi) * kFix);
        U32x4 col{};
        const U32x4* steps = colSteps;
        U32x4 own[4];
        if constexpr (!kFlat) RowColour(colour, fx, fy, n, col, steps, own);
        ShortRow<kFlat, false>(m_pixels + static_cast<size_t>(row) * m_pitch + xs, n, m_width - xs,
                               I32x4{c, 0, 0, 0}, iota, step4, col, steps, flat);
    });
}
#endif

void Rasterizer::Row(const Setup& s, int y, int xs, int xe, const Image* texture) {
    const int n = xe - xs;
    const float py = static_cast<float>(y) + 0.5f;
    const float fx = static_cast<float>(xs) + 0.5f - s.ox, fy = py - s.oy;
    auto at = [&](const Plane& p) { return p.base + p.dx * fx + p.dy * fy; };
    Span sp;
    sp.out = m_pixels + static_cast<size_t>(y) * m_pitch + xs;
    sp.room = m_width - xs;
#if defined(__GNUC__) || defined(__clang__)
    sp.iota = s.steps.iota;
    sp.step4 = s.steps.step4;
    RunSteps ownSteps;
    U32x4 ownColSteps[4];
#endif
    sp.cov2 = {static_cast<int32_t>(kCovHi * kFix), 0};
    int fullStart = 0, fullEnd = n;
    if (!s.fullCoverage) {
        // Coverage is clamped where it is used, so its runs need no end checks.
        sp.cov = {static_cast<int32_t>(std::clamp(at(s.cov), kCovLo, kCovHi) * kFix),
                  static_cast<int32_t>(s.cov.dx * kFix)};
        if (s.secondRamp)
            sp.cov2 = {static_cast<int32_t>(std::clamp(at(s.cov2), kCovLo, kCovHi) * kFix),
                       static_cast<int32_t>(s.cov2.dx * kFix)};
        // A short row (trails, fringes) costs less blended whole with its coverage than cut
        // into ramps and a full middle; full pixels come out the same either way.
        if (n <= kShortRow) {
            fullStart = fullEnd = n;
        } else {
            NarrowToFull(sp.cov, n, fullStart, fullEnd);
            if (s.secondRamp) NarrowToFull(sp.cov2, n, fullStart, fullEnd);
        }
    }
    if (!s.flatColor) {
        if (ColourRuns(s.colBase, s.colDx, s.colDy, fx, fy, n, sp)) {
#if defined(__GNUC__) || defined(__clang__)
            const int32_t steps[6] = {sp.a.step, sp.r.step,   sp.g.step,
                                      sp.b.step, sp.cov.step, sp.cov2.step};
            ownSteps.Set(steps);
            sp.iota = ownSteps.iota;
            sp.step4 = ownSteps.step4;
#endif
        }
#if defined(__GNUC__) || defined(__clang__)
        auto bgra = [&](auto field) {
            return U32x4{static_cast<uint32_t>(field(sp.b)), static_cast<uint32_t>(field(sp.g)),
                         static_cast<uint32_t>(field(sp.r)), static_cast<uint32_t>(field(sp.a))};
        };
        sp.col = bgra([](const Run& run) { return run.value; });
        ColourSteps(bgra([](const Run& run) { return run.step; }), ownColSteps);
        sp.colSteps = ownColSteps;
#endif
    }
    if (texture) {
        sp.u = MakeRun(at(s.u), s.u.dx, n, 0.0f, static_cast<float>(texture->width - 1));
        sp.v = MakeRun(at(s.v), s.v.dx, n, 0.0f, static_cast<float>(texture->height - 1));
        if (s.flatColor) {
            PaintRow<true, true>(sp, n, fullStart, fullEnd, s.flat, texture);
        } else {
            PaintRow<true, false>(sp, n, fullStart, fullEnd, s.flat, texture);
        }
    } else if (s.flatColor) {
        PaintRow<false, true>(sp, n, fullStart, fullEnd, s.flat, nullptr);
    } else {
        PaintRow<false, false>(sp, n, fullStart, fullEnd, s.flat, nullptr);
    }
}

#if defined(__GNUC__) || defined(__clang__)
// Row() without a texture, for one kind of shape: the compiler keeps what the shape's rows
// share out of the row loop.
template <bool kFlat, bool kCoverage>
[[gnu::always_inline]] inline void Rasterizer::PlainRow(const Setup& s, int y, int xs, int xe) {
    const int n = xe - xs;
    const float py = static_cast<float>(y) + 0.5f;
    const float fx = static_cast<float>(xs) + 0.5f - s.ox, fy = py - s.oy;
    uint32_t* const out = m_pixels + static_cast<size_t>(y) * m_pitch + xs;
    U32x4 col{};
    const U32x4* colSteps = s.colSteps;
    U32x4 ownColSteps[4];
    if constexpr (!kFlat)
        RowColour({s.colBase4, s.colDx4, s.colDy4}, fx, fy, n, col, colSteps, ownColSteps);
    I32x4 cov{};
    if constexpr (kCoverage) {
        // Both ramps at once; coverage is clamped where it is used, so no end checks.
        cov = __builtin_convertvector(
            Clamp4(s.covBase4 + s.covDx4 * fx + s.covDy4 * fy, kCovLo, kCovHi) * kFix, I32x4);
        if (n <= kShortRow) {
            ShortRow<kFlat>(out, n, m_width - xs, cov, s.steps.iota + 4, s.steps.step4 + 4, col,
                            colSteps, s.flat);
            return;
        }
    }
    Span sp;
    sp.out = out;
    sp.room = m_width - xs;
    sp.iota = s.steps.iota;
    sp.step4 = s.steps.step4;
    sp.col = col;
    sp.colSteps = colSteps;
    sp.opaque = s.opaque;
    if constexpr (kCoverage) {
        sp.cov = {cov[0], s.covStep};
        sp.cov2 = {cov[1], s.cov2Step};
        int fullStart = 0, fullEnd = n;
        NarrowToFull(sp.cov, n, fullStart, fullEnd);
        if (s.secondRamp) NarrowToFull(sp.cov2, n, fullStart, fullEnd);
        PaintRow<false, kFlat>(sp, n, fullStart, fullEnd, s.flat, nullptr);
    } else {
        PaintSpan<false, kFlat, false>(sp, 0, n, s.flat, nullptr);
    }
}
#endif

template <class RowFn>
[[gnu::always_inline]] inline void Rasterizer::Spans(const float x[3], const float y[3],
                                                     RowFn&& row) {
    int ys, ye;
    CeilInt2(y[0] - 0.5f, y[2] - 0.5f, ys, ye);
    ys = std::max(m_clip.y0, ys), ye = std::min(m_clip.y1, ye);
    if (ys >= ye) return;
    const float longSlope = (x[2] - x[0]) / (y[2] - y[0]);
    const float slope01 = y[1] > y[0] ? (x[1] - x[0]) / (y[1] - y[0]) : 0.0f;
    const float slope12 = y[2] > y[1] ? (x[2] - x[1]) / (y[2] - y[1]) : 0.0f;
    for (int r = ys; r < ye; ++r) {
        const float py = static_cast<float>(r) + 0.5f;
        float xa = x[0] + (py - y[0]) * longSlope;
        float xb = py < y[1] ? x[0] + (py - y[0]) * slope01 : x[1] + (py - y[1]) * slope12;
        if (xa > xb) std::swap(xa, xb);
        int xs, xe;
        CeilInt2(xa - 0.5f, xb - 0.5f, xs, xe);
        xs = std::max(m_clip.x0, xs), xe = std::min(m_clip.x1, xe);
        if (xs < xe) row(r, xs, xe);
    }
}

// Calls `walk` with the row painter that fits the shape.
template <class Walk>
void Rasterizer::Shade(const Setup& s, const Image* texture, Walk&& walk) {
#if defined(__GNUC__) || defined(__clang__)
    if (!texture) {
        if (s.flatColor && s.fullCoverage)
            walk([&](int y, int xs, int xe) { PlainRow<true, false>(s, y, xs, xe); });
        else if (s.flatColor)
            walk([&](int y, int xs, int xe) { PlainRow<true, true>(s, y, xs, xe); });
        else if (s.fullCoverage)
            walk([&](int y, int xs, int xe) { PlainRow<false, false>(s, y, xs, xe); });
        else
            walk([&](int y, int xs, int xe) { PlainRow<false, true>(s, y, xs, xe); });
        return;
    }
#endif
    walk([&](int y, int xs, int xe) { Row(s, y, xs, xe, texture); });
}

void Rasterizer::ConvexFill(const RVertex* pts, size_t count) {
    ConvexWalk(pts, count, nullptr);
}

void Rasterizer::ConvexWalk(const RVertex* pts, size_t count, const Image* texture) {
    if (!m_pixels || m_clip.empty() || count < 3 || (texture && texture->empty())) return;
    const int n = static_cast<int>(count);
    for (int i = 0; i < n; ++i)
        if (!Finite(pts[i])) return;
    int top, bottom;
    PolygonEnds(pts, n, top, bottom);
    const float y0 = pts[top].y, y1 = pts[bottom].y;
    if (y1 < static_cast<float>(m_clip.y0) || y0 > static_cast<float>(m_clip.y1)) return;
    const int ys = std::max(m_clip.y0, CeilInt(y0 - 0.5f));
    const int ye = std::min(m_clip.y1, CeilInt(y1 - 0.5f));
    if (ys >= ye) return;

    // Attributes are linear across the polygon: planes through three well spread points.
    Setup s;
    s.flatColor = true;
    float minCov = kCovHi, minCov2 = kCovHi;
    for (int i = 0; i < n; ++i) {
        s.flatColor = s.flatColor && pts[i].color == pts[0].color;
        minCov = std::min(minCov, pts[i].cov);
        minCov2 = std::min(minCov2, pts[i].cov2);
    }
    s.fullCoverage = minCov >= 1.0f && minCov2 >= 1.0f;
    s.secondRamp = minCov2 < 1.0f;
    if (s.flatColor && pts[0].color.a == 0) return;
    const RVertex* const tri[3] = {&pts[0], &pts[n / 3], &pts[(2 * n) / 3]};
    if (!Planes(s, tri, texture)) return;

    // Two chains from the top point to the bottom one, walked down row by row.
    Shade(s, texture, [&](auto&& row) {
        PolygonChain left{top, 1, pts, n}, right{top, -1, pts, n};
        for (int y = ys; y < ye; ++y) {
            const float py = static_cast<float>(y) + 0.5f;
            float xa = 0, xb = 0;
            if (!left.Edge(py, xa) || !right.Edge(py, xb)) continue;
            if (xa > xb) std::swap(xa, xb);
            int xs, xe;
            CeilInt2(xa - 0.5f, xb - 0.5f, xs, xe);
            xs = std::max(m_clip.x0, xs), xe = std::min(m_clip.x1, xe);
            if (xs < xe) row(y, xs, xe);
        }
    });
    ++m_triangles;
}

}  // namespace engine::render_detail
