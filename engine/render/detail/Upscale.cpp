#include "engine/render/detail/Upscale.h"

#include <algorithm>
#include <vector>

#include "engine/render/detail/PixelBatch.h"
#include "engine/render/detail/WidePixels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define CC_UPSCALE_AVX2 1
#endif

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

#if defined(CC_UPSCALE_AVX2)
// Lerp4 eight lanes at a time where the processor has AVX2: the same 16-bit arithmetic, so the
// same bytes.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Lerp8(__m256i a, __m256i b, __m256i w,
                                                                 __m256i iw) {
    const __m256i lo = _mm256_set1_epi32(0x00FF00FF);
    const __m256i rb = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(a, lo), iw),
                                        _mm256_mullo_epi16(_mm256_and_si256(b, lo), w));
    const __m256i ag = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(a, 8), iw),
                                        _mm256_mullo_epi16(_mm256_srli_epi16(b, 8), w));
    return _mm256_or_si256(_mm256_srli_epi16(rb, 8), _mm256_andnot_si256(lo, ag));
}

// out[x] = Lerp(top[x], bottom[x], w) for x in [0, n) eight at a time; returns where it stopped.
[[gnu::target("avx2"), gnu::noinline]] int Down8(const uint32_t* top, const uint32_t* bottom,
                                                 uint32_t* out, int n, uint32_t w) {
    const __m256i w16 = _mm256_set1_epi16(static_cast<short>(w));
    const __m256i iw16 = _mm256_set1_epi16(static_cast<short>(256 - w));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), Lerp8(a, b, w16, iw16));
    }
    return x;
}

// The doubling of Across for k in [from, to), eight source pixels at a time; returns where it
// stopped. Unpacks work within halves, so the halves are put in order after them.
[[gnu::target("avx2"), gnu::noinline]] int Doubled8(const uint32_t* row, int from, int to,
                                                    uint32_t* out) {
    const __m256i w192 = _mm256_set1_epi16(192), w64 = _mm256_set1_epi16(64);
    int k = from;
    for (; k + 8 <= to; k += 8) {
        const __m256i mid = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + k));
        const __m256i left = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + k - 1));
        const __m256i right = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + k + 1));
        const __m256i even = Lerp8(left, mid, w192, w64);
        const __m256i odd = Lerp8(mid, right, w64, w192);
        const __m256i a = _mm256_unpacklo_epi32(even, odd), b = _mm256_unpackhi_epi32(even, odd);
        __m256i* at = reinterpret_cast<__m256i*>(out + 2 * k);
        _mm256_storeu_si256(at, _mm256_permute2x128_si256(a, b, 0x20));
        _mm256_storeu_si256(at + 1, _mm256_permute2x128_si256(a, b, 0x31));
    }
    return k;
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
        int k = from;
#if defined(CC_UPSCALE_AVX2)
        if (WidePixels()) k = Doubled8(row, from, to, out);
#endif
        for (; k < to; k += 4) {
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
#if defined(CC_UPSCALE_AVX2)
        if (WidePixels()) x = Down8(top, bottom, out, dstWidth, ty.w);
#endif
#if defined(__GNUC__) || defined(__clang__)
        const U32x4 w = Splat4(ty.w | (ty.w << 16));
        for (; x + 4 <= dstWidth; x += 4)
            Store4(out + x, Lerp4(Load4(top + x), Load4(bottom + x), w));
#endif
        for (; x < dstWidth; ++x) out[x] = Lerp(top[x], bottom[x], ty.w);
    }
}

}  // namespace engine::render_detail
