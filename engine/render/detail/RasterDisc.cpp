// Anti-aliased discs, row by row: each row's rims get coverage from their pixels' distance to
// the centre, the middle is filled.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/detail/PixelBatch.h"
#include "engine/render/detail/RasterWalk.h"
#include "engine/render/detail/Rasterizer.h"

namespace engine::render_detail {

namespace {

// Rows whose full middle is at most this wide are painted in one pass.
constexpr int kShortMiddle = 16;

// Pixels [x0, x1) of a disc's row `dy` from its centre: those in [fs, fe) are fully covered,
// the others get coverage from the distance of their centre to the rim.
void DiscSpan(uint32_t* row, int x0, int x1, int fs, int fe, int width, float cx, float dy,
              float radius, uint32_t src) {
    CoveredSpan(
        row, x0, x1, fs, fe, width, src,
        [&](float x) {
            const float ddx = x - cx;
            return radius + 0.5f - std::sqrt(ddx * ddx + dy * dy);
        },
        [&](F32x4 x) {
            const F32x4 ddx = x - cx;
            return (radius + 0.5f) - Sqrt4(ddx * ddx + dy * dy);
        });
}

#if defined(__GNUC__) || defined(__clang__)
// Both rims of a disc's row, [xs, fs) and [fe, xe), each at most two pixels, in one vector.
void DiscRims(uint32_t* row, int xs, int fs, int fe, int xe, int width, float cx, float dy,
              float radius, uint32_t src) {
    const I32x4 at = {xs, xs + 1, fe, fe + 1};
    const I32x4 rim = at < I32x4{fs, fs, xe, xe};
    const F32x4 ddx = __builtin_convertvector(at, F32x4) + 0.5f - cx;
    const F32x4 c = (radius + 0.5f) - Sqrt4(ddx * ddx + dy * dy);
    const I32x4 draw = rim & (c > 0.0f);
    if (!AnyLane(draw)) return;
    // Coverage of 1 or more scales to 255 or more.
    const I32x4 k = Min4(__builtin_convertvector(c * 255.0f, I32x4), I32x4{255, 255, 255, 255});
    BlendRimPairs(row, xs, fe, width, draw, ScalePixel4(Splat4(src), reinterpret_cast<U32x4>(k)));
}
#endif

// A disc row's pixels: [xs, xe) touched (none when xs >= xe), [fs, fe) fully covered (both xe
// when none is).
struct DiscRow {
    int xs, xe, fs, fe;
};

#if defined(__SSE2__)
inline I32x4 Max4(I32x4 a, I32x4 b) {
    const I32x4 more = a > b;
    return (a & more) | (b & ~more);
}
inline I32x4 Ceil4(F32x4 v) {
    return reinterpret_cast<I32x4>(CeilInt4(reinterpret_cast<__m128>(v)));
}

// The spans of four rows from `y` on, lane by lane the arithmetic of the one-row bounds.
void DiscRows4(int y, float cx, float cy, float outer, float innerR, const IntRect& clip,
               DiscRow rows[4]) {
    const F32x4 dy = (__builtin_convertvector(Iota4(y, 1), F32x4) + 0.5f) - cy;
    const F32x4 h2 = outer * outer - dy * dy, i2 = innerR * innerR - dy * dy;
    // Pixels whose centre is within radius - 0.5 are fully covered.
    const I32x4 inner = (i2 > 0.0f) & (innerR > 0.0f ? -1 : 0);
    const F32x4 half = Sqrt4(Select4(h2 > 0.0f, h2, F32x4{})),
                ih = Sqrt4(Select4(inner, i2, F32x4{}));
    // floor(v) is -ceil(-v).
    const I32x4 xs = Max4(I32x4{} + clip.x0, -Ceil4(-(cx - half)));
    const I32x4 xe = Min4(I32x4{} + clip.x1, Ceil4(cx + half));
    const I32x4 fs = Max4(xs, Ceil4(cx - ih - 0.5f));
    const I32x4 fe = Min4(xe, 1 - Ceil4(-(cx + ih - 0.5f)));
    const I32x4 full = inner & (fs <= fe), on = h2 > 0.0f;
    const I32x4 first = xs & on, last = xe & on;
    const I32x4 fullFirst = (fs & full) | (xe & ~full), fullLast = (fe & full) | (xe & ~full);
    for (int k = 0; k < 4; ++k) rows[k] = {first[k], last[k], fullFirst[k], fullLast[k]};
}
#endif

// The same, one row.
[[maybe_unused]] DiscRow OneDiscRow(int y, float cx, float cy, float outer, float innerR,
                                    const IntRect& clip) {
    const float dy = static_cast<float>(y) + 0.5f - cy;
    const float h2 = outer * outer - dy * dy;
    if (h2 <= 0.0f) return {0, 0, 0, 0};
    const float i2 = innerR * innerR - dy * dy;
    const float half = std::sqrt(h2);
    DiscRow r{std::max(clip.x0, FloorInt(cx - half)), std::min(clip.x1, CeilInt(cx + half)), 0, 0};
    r.fs = r.fe = r.xe;
    if (innerR > 0.0f && i2 > 0.0f) {
        const float ih = std::sqrt(i2);
        r.fs = std::max(r.xs, CeilInt(cx - ih - 0.5f));
        r.fe = std::min(r.xe, FloorInt(cx + ih - 0.5f) + 1);
        if (r.fs > r.fe) r.fs = r.fe = r.xe;
    }
    return r;
}

}  // namespace

void Rasterizer::Disc(float cx, float cy, float radius, Rgba8 color) {
    if (!m_pixels || m_clip.empty()) return;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !(radius > 0.0f) || !std::isfinite(radius))
        return;
    const uint32_t src = Premultiply(color);
    if (src == 0) return;
    const float outer = radius + 0.5f;
    int ys = std::max(m_clip.y0, FloorInt(cy - outer));
    int ye = std::min(m_clip.y1, CeilInt(cy + outer));
    const float innerR = radius - 0.5f;
    auto paint = [&](int y, const DiscRow& r) {
        if (r.xs >= r.xe) return;
        const int xs = r.xs, xe = r.xe, fs = r.fs, fe = r.fe;
        const float dy = static_cast<float>(y) + 0.5f - cy;
        uint32_t* row = m_pixels + static_cast<size_t>(y) * m_pitch;
#if defined(__GNUC__) || defined(__clang__)
        const bool thinRims = fs < fe && fs - xs <= 2 && xe - fe <= 2;
        if (thinRims) DiscRims(row, xs, fs, fe, xe, m_width, cx, dy, radius, src);
#else
        const bool thinRims = false;
#endif
        if (!thinRims && fe - fs <= kShortMiddle) {
            // Small discs: rims and middle in one pass.
            DiscSpan(row, xs, xe, fs, fe, m_width, cx, dy, radius, src);
            return;
        }
        if (!thinRims) DiscSpan(row, xs, fs, fs, fe, m_width, cx, dy, radius, src);
        if ((src >> 24) == 255) {
#if defined(__GNUC__) || defined(__clang__)
            if (fe - fs >= 4) {
                // Four at a time, the last four overlapping the ones before.
                const U32x4 s4 = Splat4(src);
                int i = fs;
                for (; i + 4 <= fe; i += 4) Store4(row + i, s4);
                if (i < fe) Store4(row + fe - 4, s4);
            } else {
                std::fill(row + fs, row + fe, src);
            }
#else
            std::fill(row + fs, row + fe, src);
#endif
        } else {
            int i = fs;
#if defined(__GNUC__) || defined(__clang__)
            for (; i + 4 <= fe; i += 4) Store4(row + i, BlendOver4(Load4(row + i), Splat4(src)));
#endif
            for (; i < fe; ++i) row[i] = BlendOver(row[i], src);
        }
        if (!thinRims) DiscSpan(row, fe, xe, fs, fe, m_width, cx, dy, radius, src);
    };
#if defined(__SSE2__)
    // Four rows' bounds at a time.
    for (int y = ys; y < ye; y += 4) {
        DiscRow rows[4];
        DiscRows4(y, cx, cy, outer, innerR, m_clip, rows);
        for (int k = 0; k < 4 && y + k < ye; ++k) paint(y + k, rows[k]);
    }
#else
    for (int y = ys; y < ye; ++y) paint(y, OneDiscRow(y, cx, cy, outer, innerR, m_clip));
#endif
}

}  // namespace engine::render_detail
