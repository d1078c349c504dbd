// Enlarging a reduced-scale frame: every destination pixel is the bilinear blend of its four
// source pixels, across first and then down, whichever rows a band asks for.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/detail/Upscale.h"
#include "engine/render/detail/WidePixels.h"

using namespace engine::render_detail;

namespace {
uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t ca = (a >> shift) & 255, cb = (b >> shift) & 255;
        out |= ((ca * (256 - w) + cb * w) >> 8) << shift;
    }
    return out;
}

// The taps as the enlargement defines them: pixel centres aligned, held inside the source.
struct Tap {
    int i0, i1;
    uint32_t w;
};
Tap TapAt(int i, int srcSize, int dstSize) {
    const float ratio = static_cast<float>(srcSize) / static_cast<float>(dstSize);
    float s = (static_cast<float>(i) + 0.5f) * ratio - 0.5f;
    s = s < 0 ? 0 : s > static_cast<float>(srcSize - 1) ? static_cast<float>(srcSize - 1) : s;
    const int s0 = static_cast<int>(s);
    return {s0, s0 + 1 < srcSize ? s0 + 1 : srcSize - 1,
            static_cast<uint32_t>((s - static_cast<float>(s0)) * 256.0f)};
}
}  // namespace

TEST(Upscale, EveryPixelBlendsItsFourSourcesInAnyBand) {
    struct Case {
        int sw, sh, dw, dh;
    };
    // Widths off the four-pixel step, half and three-quarter scales, a shrink, a single row,
    // doublings whose regular middle is not a whole number of four- or eight-pixel steps.
    const Case cases[] = {{270, 480, 540, 960}, {13, 9, 27, 17}, {31, 40, 41, 53}, {40, 30, 23, 19},
                          {7, 1, 14, 3},        {11, 6, 22, 12}, {15, 4, 30, 8}};
    uint32_t seed = 99u;
    // The eight-pixel loops (where the processor has them) and the four-pixel ones.
    for (const bool wide : {true, false})
        for (const Case& c : cases) {
            AllowWidePixels(wide);
            const int pitch = c.sw + 3;
            std::vector<uint32_t> src(static_cast<size_t>(pitch) * c.sh);
            for (uint32_t& p : src) p = seed = seed * 1664525u + 1013904223u;
            std::vector<uint32_t> dst(static_cast<size_t>(c.dw) * c.dh, 0);
            // Bands of uneven heights, drawn out of order.
            const int cuts[] = {0, c.dh / 3, c.dh / 3 + 1, c.dh};
            for (int b : {2, 0, 1})
                UpscaleRows({src.data(), c.sw, c.sh, pitch}, dst.data(), c.dw, c.dh, c.dw, cuts[b],
                            cuts[b + 1]);
            for (int y = 0; y < c.dh; ++y) {
                const Tap ty = TapAt(y, c.sh, c.dh);
                for (int x = 0; x < c.dw; ++x) {
                    const Tap tx = TapAt(x, c.sw, c.dw);
                    auto at = [&](int sx, int sy) {
                        return src[static_cast<size_t>(sy) * pitch + sx];
                    };
                    const uint32_t top = Lerp(at(tx.i0, ty.i0), at(tx.i1, ty.i0), tx.w);
                    const uint32_t bottom = Lerp(at(tx.i0, ty.i1), at(tx.i1, ty.i1), tx.w);
                    ASSERT_EQ(dst[static_cast<size_t>(y) * c.dw + x], Lerp(top, bottom, ty.w))
                        << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " at " << x
                        << "," << y << (wide ? "" : ", four-pixel loops");
                }
            }
        }
    AllowWidePixels(true);
}
