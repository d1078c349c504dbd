// Rasterizer::Ellipse: the disc's rows and rims for a circle seen at a slant. Coverage comes
// from the distance to the rim estimated through the ellipse's quadratic form, which is the
// disc's exact distance when both axes are equal.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/detail/PixelBatch.h"
#include "engine/render/detail/RasterWalk.h"
#include "engine/render/detail/Rasterizer.h"

namespace engine::render_detail {

namespace {

// The ellipse as q(dx, dy) = m00 dx^2 + 2 m01 dx dy + m11 dy^2, 1 on the rim, (dx, dy) from
// the centre. For centre c and conjugate half-axes u, v: M = (u u^T + v v^T)^-1.
struct Form {
    float cx = 0, cy = 0;
    float m00 = 0, m01 = 0, m11 = 0;
    float sxy = 0, syy = 0;  // of S = M^-1: rows are centred on cx + dy * sxy / syy
    float rowScale = 0;      // sqrt(det S) / syy: a row's half-width per sqrt(k syy - dy^2)
    float minor = 0;         // the shortest half-axis
};

// Thinner than this draws nothing; longer than this is not an ellipse we draw.
constexpr float kMinAxis = 1e-3f, kMaxAxis = 1e7f;

bool MakeForm(float cx, float cy, float ux, float uy, float vx, float vy, Form& f) {
    const float j = ux * vy - uy * vx;
    const float sxx = ux * ux + vx * vx, sxy = ux * uy + vx * vy, syy = uy * uy + vy * vy;
    const float det = j * j;
    // The larger eigenvalue of S without cancellation; the smaller is det / it.
    const float half = 0.5f * (sxx - syy);
    const float major2 = 0.5f * (sxx + syy) + std::sqrt(half * half + sxy * sxy);
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(major2) ||
        !(major2 <= kMaxAxis * kMaxAxis) || !(det > 0.0f))
        return false;
    const float minor = std::fabs(j) / std::sqrt(major2);
    if (!(minor >= kMinAxis)) return false;
    f.cx = cx;
    f.cy = cy;
    f.m00 = syy / det;
    f.m01 = -sxy / det;
    f.m11 = sxx / det;
    f.sxy = sxy;
    f.syy = syy;
    f.rowScale = std::fabs(j) / syy;
    f.minor = minor;
    return std::isfinite(f.m00) && std::isfinite(f.m01) && std::isfinite(f.m11);
}

// Coverage of the pixel whose centre is (dx, dy) from the centre: half a pixel minus the
// distance outside the rim. The distance is (sqrt(q) - 1) times sqrt(q) / |M d|, first order
// in the normalised radius; sqrt(q) / |M d| lies between the half-axes, and at the very centre
// (where it is 0 / 0) the shortest one stands in.
float Cover(const Form& f, float dx, float dy) {
    const float gx = f.m00 * dx + f.m01 * dy, gy = f.m01 * dx + f.m11 * dy;
    const float q = std::max(dx * gx + dy * gy, 0.0f), g2 = gx * gx + gy * gy;
    const float scale = g2 > 0.0f ? std::sqrt(q / g2) : f.minor;
    return 0.5f - (std::sqrt(q) - 1.0f) * scale;
}

#if defined(__GNUC__) || defined(__clang__)
F32x4 Cover4(const Form& f, F32x4 dx, float dy) {
    const F32x4 gx = f.m00 * dx + f.m01 * dy, gy = f.m01 * dx + f.m11 * dy;
    const F32x4 q0 = dx * gx + dy * gy, g2 = gx * gx + gy * gy;
    const F32x4 q = Select4(q0 > 0.0f, q0, F32x4{});
    const I32x4 off = g2 > 0.0f;
    const F32x4 ratio = q / Select4(off, g2, F32x4{1, 1, 1, 1});
    const F32x4 scale = Select4(off, Sqrt4(ratio), F32x4{f.minor, f.minor, f.minor, f.minor});
    return 0.5f - (Sqrt4(q) - 1.0f) * scale;
}

#endif

// Pixels [x0, x1) of the row `dy` below the centre: those in [fs, fe) are fully covered, the
// others take their coverage.
void EllipseSpan(uint32_t* row, int x0, int x1, int fs, int fe, int width, const Form& f, float dy,
                 uint32_t src) {
    CoveredSpan(
        row, x0, x1, fs, fe, width, src, [&](float x) { return Cover(f, x - f.cx, dy); },
        [&](F32x4 x) { return Cover4(f, x - f.cx, dy); });
}

#if defined(__GNUC__) || defined(__clang__)
// Both rims of a row, [xs, fs) and [fe, xe), each at most two pixels, in one vector.
void EllipseRims(uint32_t* row, int xs, int fs, int fe, int xe, int width, const Form& f, float dy,
                 uint32_t src) {
    const I32x4 at = {xs, xs + 1, fe, fe + 1};
    const I32x4 rim = {xs < fs ? -1 : 0, xs + 1 < fs ? -1 : 0, fe < xe ? -1 : 0,
                       fe + 1 < xe ? -1 : 0};
    const F32x4 c = Cover4(f, __builtin_convertvector(at, F32x4) + 0.5f - f.cx, dy);
    const I32x4 draw = rim & (c > 0.0f);
    if (!AnyLane(draw)) return;
    const I32x4 k = CoverBytes4(c, I32x4{});
    BlendRimPairs(row, xs, fe, width, draw, ScalePixel4(Splat4(src), reinterpret_cast<U32x4>(k)));
}
#endif

// The fully covered middle of a row.
void FillMiddle(uint32_t* row, int fs, int fe, uint32_t src) {
    if ((src >> 24) == 255) {
#if defined(__GNUC__) || defined(__clang__)
        if (fe - fs >= 4) {
            // Four at a time, the last four overlapping the ones before.
            const U32x4 s4 = Splat4(src);
            int i = fs;
            for (; i + 4 <= fe; i += 4) Store4(row + i, s4);
            if (i < fe) Store4(row + fe - 4, s4);
            return;
        }
#endif
        std::fill(row + fs, row + fe, src);
        return;
    }
    int i = fs;
#if defined(__GNUC__) || defined(__clang__)
    for (; i + 4 <= fe; i += 4) Store4(row + i, BlendOver4(Load4(row + i), Splat4(src)));
#endif
    for (; i < fe; ++i) row[i] = BlendOver(row[i], src);
}

// Rows up to this many fully covered pixels are painted in one pass with their rims.
constexpr int kShortMiddle = 16;

}  // namespace

void Rasterizer::Ellipse(float cx, float cy, float ux, float uy, float vx, float vy, Rgba8 color) {
    if (!m_pixels || m_clip.empty()) return;
    Form f;
    if (!MakeForm(cx, cy, ux, uy, vx, vy, f)) return;
    const uint32_t src = Premultiply(color);
    if (src == 0) return;
    // Coverage is above 0 only inside the ellipse scaled by 1 + 0.5 / minor, and 1 inside the
    // one scaled by 1 - 0.5 / minor (the distance per unit of normalised radius is at least
    // the shortest half-axis): a disc's radius +- 0.5.
    const float outer = 1.0f + 0.5f / f.minor, inner = 1.0f - 0.5f / f.minor;
    const float ko = outer * outer * f.syy, ki = inner > 0.0f ? inner * inner * f.syy : 0.0f;
    // The recorder's rows allow a pixel beyond the rim.
    const float height = std::min(std::sqrt(ko), std::sqrt(f.syy) + 1.0f);
    const int ys = std::max(m_clip.y0, FloorInt(cy - height));
    const int ye = std::min(m_clip.y1, CeilInt(cy + height));
    const float slope = f.sxy / f.syy;
    for (int y = ys; y < ye; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - cy;
        const float h2 = ko - dy * dy;
        if (h2 <= 0.0f) continue;
        const float xc = cx + slope * dy;
        const float i2 = ki - dy * dy;
        const bool inside = i2 > 0.0f;
        int xs, xe, fs, fe;
#if defined(__SSE2__)
        // Both square roots and the row's four bounds at once; floor(v) is -ceil(-v).
        const __m128 roots = _mm_mul_ps(_mm_sqrt_ps(_mm_setr_ps(h2, inside ? i2 : 0.0f, 0, 0)),
                                        _mm_set1_ps(f.rowScale));
        const float half = _mm_cvtss_f32(roots);
        const float ih = _mm_cvtss_f32(_mm_shuffle_ps(roots, roots, 1));
        const I32x4 bounds = reinterpret_cast<I32x4>(
            CeilInt4(_mm_setr_ps(-(xc - half), xc + half, xc - ih - 0.5f, -(xc + ih - 0.5f))));
        xs = std::max(m_clip.x0, -bounds[0]);
        xe = std::min(m_clip.x1, bounds[1]);
        if (xs >= xe) continue;
        fs = fe = xe;
        if (inside) {
            fs = std::max(xs, bounds[2]);
            fe = std::min(xe, 1 - bounds[3]);
            if (fs > fe) fs = fe = xe;
        }
#else
        const float half = f.rowScale * std::sqrt(h2);
        xs = std::max(m_clip.x0, FloorInt(xc - half));
        xe = std::min(m_clip.x1, CeilInt(xc + half));
        if (xs >= xe) continue;
        fs = fe = xe;
        if (inside) {
            const float ih = f.rowScale * std::sqrt(i2);
            fs = std::max(xs, CeilInt(xc - ih - 0.5f));
            fe = std::min(xe, FloorInt(xc + ih - 0.5f) + 1);
            if (fs > fe) fs = fe = xe;
        }
#endif
        uint32_t* row = m_pixels + static_cast<size_t>(y) * m_pitch;
#if defined(__GNUC__) || defined(__clang__)
        const bool thinRims = fs < fe && fs - xs <= 2 && xe - fe <= 2;
        if (thinRims) EllipseRims(row, xs, fs, fe, xe, m_width, f, dy, src);
#else
        const bool thinRims = false;
#endif
        if (!thinRims && fe - fs <= kShortMiddle) {
            EllipseSpan(row, xs, xe, fs, fe, m_width, f, dy, src);
            continue;
        }
        if (!thinRims) EllipseSpan(row, xs, fs, fs, fe, m_width, f, dy, src);
        FillMiddle(row, fs, fe, src);
        if (!thinRims) EllipseSpan(row, fe, xe, fs, fe, m_width, f, dy, src);
    }
}

}  // namespace engine::render_detail
