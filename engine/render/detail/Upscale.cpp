#include "engine/render/detail/Upscale.h"

#include <algorithm>
#include <vector>

#include "engine/render/detail/PixelBatch.h"

namespace engine::render_detail {

namespace {

// Source column pair and the weight of the right one (0..256) for each destination column.
struct Tap {
    int x0, x1;
    uint32_t w;
};

inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
    // Two channels at a time: 0x00RR00BB and 0xAA00GG00 lanes.
    const uint32_t rbA = a & 0x00FF00FFu, rbB = b & 0x00FF00FFu;
    const uint32_t agA = (a >> 8) & 0x00FF00FFu, agB = (b >> 8) & 0x00FF00FFu;
    const uint32_t rb = ((rbA * (256 - w) + rbB * w) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (agA * (256 - w) + agB * w) & 0xFF00FF00u;
    return rb | ag;
}

#if defined(__GNUC__) || defined(__clang__)
// Lerp lane by lane, `w16` holding each lane's weight in both halves: the 16-bit halves hold
// the sums exactly (at most 255 * 256).
inline U32x4 Lerp4(U32x4 a, U32x4 b, U32x4 w16) {
    const U32x4 lo = Splat4(0x00FF00FFu);
    const U16x8 w = reinterpret_cast<U16x8>(w16);
    const U16x8 iw = U16x8{256, 256, 256, 256, 256, 256, 256, 256} - w;
    auto mix = [&](U32x4 x, U32x4 y) {
        return reinterpret_cast<U32x4>(reinterpret_cast<U16x8>(x) * iw +
                                       reinterpret_cast<U16x8>(y) * w);
    };
    return ((mix(a & lo, b & lo) >> 8) & lo) | (mix((a >> 8) & lo, (b >> 8) & lo) & ~lo);
}
#endif

void Taps(int srcSize, int dstSize, std::vector<Tap>& out) {
    out.resize(static_cast<size_t>(dstSize));
    const float ratio = static_cast<float>(srcSize) / static_cast<float>(dstSize);
    for (int i = 0; i < dstSize; ++i) {
        const float s = std::clamp((static_cast<float>(i) + 0.5f) * ratio - 0.5f, 0.0f,
                                   static_cast<float>(srcSize - 1));
        const int s0 = static_cast<int>(s);
        out[static_cast<size_t>(i)] = {
            s0, std::min(s0 + 1, srcSize - 1),
            static_cast<uint32_t>((s - static_cast<float>(s0)) * 256.0f)};
    }
}

// The taps for one pair of sizes, kept while the sizes stay (every band of every frame asks).
// At exactly twice the width, destination columns 2k and 2k + 1 blend source columns k - 1, k
// and k, k + 1 with fixed weights: [doubledFrom, doubledTo) holds the k where the taps say so.
struct Columns {
    int srcSize = -1, dstSize = -1;
    std::vector<Tap> taps;
    int doubledFrom = 0, doubledTo = 0;

    void For(int src, int dst) {
        if (src == srcSize && dst == dstSize) return;
        srcSize = src, dstSize = dst;
        Taps(src, dst, taps);
        doubledFrom = doubledTo = 0;
        if (dst != 2 * src) return;
        auto doubled = [&](int k) {
            const Tap& even = taps[static_cast<size_t>(2 * k)];
            const Tap& odd = taps[static_cast<size_t>(2 * k + 1)];
            return even.x0 == k - 1 && even.x1 == k && even.w == 192 && odd.x0 == k &&
                   odd.x1 == k + 1 && odd.w == 64;
        };
        int k = 0;
        while (k < src && !doubled(k)) ++k;
        doubledFrom = k;
        while (k < src && doubled(k)) ++k;
        doubledTo = k;
    }
};

void AcrossTaps(const uint32_t* row, const std::vector<Tap>& columns, int from, int to,
                uint32_t* out) {
    int x = from;
#if defined(__GNUC__) || defined(__clang__)
    for (; x + 4 <= to; x += 4) {
        const Tap* t = &columns[static_cast<size_t>(x)];
        const U32x4 a = {row[t[0].x0], row[t[1].x0], row[t[2].x0], row[t[3].x0]};
        const U32x4 b = {row[t[0].x1], row[t[1].x1], row[t[2].x1], row[t[3].x1]};
        const U32x4 w = {t[0].w, t[1].w, t[2].w, t[3].w};
        Store4(out + x, Lerp4(a, b, w | (w << 16)));
    }
#endif
    for (; x < to; ++x) {
        const Tap& t = columns[static_cast<size_t>(x)];
        out[x] = Lerp(row[t.x0], row[t.x1], t.w);
    }
}

// One source row enlarged across the destination's width.
void Across(const uint32_t* row, const Columns& columns, uint32_t* out) {
    int x = 0;
#if defined(__GNUC__) || defined(__clang__)
    // Doubling: neighbouring loads instead of gathers, the same blends.
    const int from = columns.doubledFrom, to = from + (columns.doubledTo - from) / 4 * 4;
    if (from < to) {
        AcrossTaps(row, columns.taps, 0, 2 * from, out);
        const U32x4 w192 = Splat4(192u | 192u << 16), w64 = Splat4(64u | 64u << 16);
        for (int k = from; k < to; k += 4) {
            const U32x4 mid = Load4(row + k);
            const U32x4 even = Lerp4(Load4(row + k - 1), mid, w192);
            const U32x4 odd = Lerp4(mid, Load4(row + k + 1), w64);
            Store4(out + 2 * k, U32x4{even[0], odd[0], even[1], odd[1]});
            Store4(out + 2 * k + 4, U32x4{even[2], odd[2], even[3], odd[3]});
        }
        x = 2 * to;
    }
#endif
    AcrossTaps(row, columns.taps, x, static_cast<int>(columns.taps.size()), out);
}

}  // namespace

void UpscaleRows(const PixelView& src, uint32_t* dst, int dstWidth, int dstHeight, int dstPitch,
                 int y0, int y1) {
    if (!src.pixels || src.width <= 0 || src.height <= 0 || dstWidth <= 0 || dstHeight <= 0) return;
    thread_local Columns columns, down;
    thread_local std::vector<uint32_t> lines;
    columns.For(src.width, dstWidth);
    down.For(src.height, dstHeight);
    const std::vector<Tap>& rows = down.taps;
    // Each source row is enlarged across once for all the destination rows that blend it
    // (across first, then down, as one pixel at a time would).
    lines.resize(2 * static_cast<size_t>(dstWidth));
    uint32_t* line[2] = {lines.data(), lines.data() + dstWidth};
    int held[2] = {-1, -1};
    auto across = [&](int sy, int keep) -> const uint32_t* {
        for (int k = 0; k < 2; ++k)
            if (held[k] == sy) return line[k];
        const int k = held[0] == keep ? 1 : 0;
        Across(src.pixels + static_cast<size_t>(sy) * static_cast<size_t>(src.pitch), columns,
               line[k]);
        held[k] = sy;
        return line[k];
    };
    for (int y = std::max(y0, 0); y < std::min(y1, dstHeight); ++y) {
        const Tap& ty = rows[static_cast<size_t>(y)];
        const uint32_t* top = across(ty.x0, ty.x1);
        const uint32_t* bottom = across(ty.x1, ty.x0);
        uint32_t* out = dst + static_cast<size_t>(y) * static_cast<size_t>(dstPitch);
        int x = 0;
#if defined(__GNUC__) || defined(__clang__)
        const U32x4 w = Splat4(ty.w | (ty.w << 16));
        for (; x + 4 <= dstWidth; x += 4)
            Store4(out + x, Lerp4(Load4(top + x), Load4(bottom + x), w));
#endif
        for (; x < dstWidth; ++x) out[x] = Lerp(top[x], bottom[x], ty.w);
    }
}

}  // namespace engine::render_detail
