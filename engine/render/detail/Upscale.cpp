#include "engine/render/detail/Upscale.h"

#include <algorithm>
#include <vector>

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

}  // namespace

void UpscaleRows(const PixelView& src, uint32_t* dst, int dstWidth, int dstHeight, int dstPitch,
                 int y0, int y1) {
    if (!src.pixels || src.width <= 0 || src.height <= 0 || dstWidth <= 0 || dstHeight <= 0) return;
    thread_local std::vector<Tap> columns, rows;
    Taps(src.width, dstWidth, columns);
    Taps(src.height, dstHeight, rows);
    for (int y = std::max(y0, 0); y < std::min(y1, dstHeight); ++y) {
        const Tap& ty = rows[static_cast<size_t>(y)];
        const uint32_t* r0 =
            src.pixels + static_cast<size_t>(ty.x0) * static_cast<size_t>(src.pitch);
        const uint32_t* r1 =
            src.pixels + static_cast<size_t>(ty.x1) * static_cast<size_t>(src.pitch);
        uint32_t* out = dst + static_cast<size_t>(y) * static_cast<size_t>(dstPitch);
        for (int x = 0; x < dstWidth; ++x) {
            const Tap& tx = columns[static_cast<size_t>(x)];
            const uint32_t top = Lerp(r0[tx.x0], r0[tx.x1], tx.w);
            const uint32_t bottom = Lerp(r1[tx.x0], r1[tx.x1], tx.w);
            out[x] = Lerp(top, bottom, ty.w);
        }
    }
}

}  // namespace engine::render_detail
