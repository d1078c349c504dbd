// Enlarging a reduced-scale world: each source row is stretched once and reused by the
// destination rows that blend it; the result must be what blending row by row gives, whatever
// the bands the rows are asked for in.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/detail/Upscale.h"

using namespace engine::render_detail;

TEST(Upscale, BandsOfRowsMatchRowByRow) {
    const int sw = 37, sh = 23;
    std::vector<uint32_t> source(static_cast<size_t>(sw) * sh);
    uint32_t seed = 12345;
    for (uint32_t& p : source) p = seed = seed * 1664525u + 1013904223u;
    const PixelView view{source.data(), sw, sh, sw};
    struct Size {
        int w, h;
    } sizes[] = {{74, 46}, {61, 40}, {37, 23}, {50, 90}};
    for (const Size& d : sizes) {
        std::vector<uint32_t> rowByRow(static_cast<size_t>(d.w) * d.h), banded(rowByRow.size());
        for (int y = 0; y < d.h; ++y) UpscaleRows(view, rowByRow.data(), d.w, d.h, d.w, y, y + 1);
        // Bands out of order, one reaching past the bottom.
        for (int y0 : {14, 0, 7, 35, 21, 28, 42, 49, 56, 63, 70, 77, 84})
            UpscaleRows(view, banded.data(), d.w, d.h, d.w, y0, y0 + 7);
        EXPECT_TRUE(banded == rowByRow) << d.w << "x" << d.h;
        std::vector<uint32_t> whole(rowByRow.size());
        UpscaleRows(view, whole.data(), d.w, d.h, d.w, 0, d.h);
        EXPECT_TRUE(whole == rowByRow) << d.w << "x" << d.h;
    }
}

TEST(Upscale, TwiceTheSizeBlendsNeighboursByQuarters) {
    // 2x2 to 4x4: destination pixel centres fall at -1/4, 1/4, 3/4 and 5/4 source pixels.
    const uint32_t source[4] = {0xFF0000FFu, 0x80FF0000u, 0x4000FF00u, 0x00808080u};
    const PixelView view{source, 2, 2, 2};
    uint32_t out[16] = {};
    UpscaleRows(view, out, 4, 4, 4, 0, 4);
    const int from[4] = {0, 0, 0, 1}, to[4] = {1, 1, 1, 1};
    const uint32_t weight[4] = {0, 64, 192, 0};
    auto blend = [](uint32_t a, uint32_t b, uint32_t w) {
        uint32_t r = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t ca = (a >> shift) & 255, cb = (b >> shift) & 255;
            r |= ((ca * (256 - w) + cb * w) >> 8) << shift;
        }
        return r;
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            auto at = [&](int sy, int sx) { return source[sy * 2 + sx]; };
            const uint32_t top = blend(at(from[y], from[x]), at(from[y], to[x]), weight[x]);
            const uint32_t bottom = blend(at(to[y], from[x]), at(to[y], to[x]), weight[x]);
            EXPECT_EQ(out[y * 4 + x], blend(top, bottom, weight[y])) << x << "," << y;
        }
}
