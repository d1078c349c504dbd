#pragma once
// Bilinear enlargement of a 0xAARRGGBB framebuffer, for drawing the world at a reduced render
// scale. Works on a range of destination rows so bands can run on several threads.
#include <cstdint>

namespace engine::render_detail {

struct PixelView {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;  // in pixels
};

// Fills destination rows [y0, y1) of `dst` (dstWidth x dstHeight, pitch in pixels) from `src`
// stretched over the whole destination, pixel centres aligned.
void UpscaleRows(const PixelView& src, uint32_t* dst, int dstWidth, int dstHeight, int dstPitch,
                 int y0, int y1);

}  // namespace engine::render_detail
