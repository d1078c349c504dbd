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
    // Each source row stretched across once and kept while destination rows still blend it
    // (an enlarged row pair serves two or more destination rows): the same blends, done once.
    thread_local std::vector<uint32_t> stretched[2];
    int held[2] = {-1, -1};
    auto line = [&](int sy, int keep) -> const uint32_t* {
        for (int k = 0; k < 2; ++k)
            if (held[k] == sy) return stretched[k].data();
        const int k = held[0] == keep ? 1 : 0;
        std::vector<uint32_t>& out = stretched[k];
        out.resize(static_cast<size_t>(dstWidth));
        const uint32_t* r = src.pixels + static_cast<size_t>(sy) * static_cast<size_t>(src.pitch);
        for (int x = 0; x < dstWidth; ++x) {
            const Tap& tx = columns[static_cast<size_t>(x)];
            out[static_cast<size_t>(x)] = Lerp(r[tx.x0], r[tx.x1], tx.w);
        }
        held[k] = sy;
        return out.data();
    };
    for (int y = std::max(y0, 0); y < std::min(y1, dstHeight); ++y) {
        const Tap& ty = rows[static_cast<size_t>(y)];
        const uint32_t* top = line(ty.x0, ty.x1);
        const uint32_t* bottom = line(ty.x1, ty.x0);
        uint32_t* out = dst + static_cast<size_t>(y) * static_cast<size_t>(dstPitch);
        for (int x = 0; x < dstWidth; ++x) out[x] = Lerp(top[x], bottom[x], ty.w);
    }
}

}  // namespace engine::render_detail
