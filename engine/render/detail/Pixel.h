#pragma once
// Packing colours into pixels and blending premultiplied pixels, shared by the rasteriser,
// the vector painter and the backends.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine::render_detail {

// Straight-alpha colour bytes, as vertices carry them.
struct Rgba8 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba8&) const = default;
};

inline uint8_t ToByte(float v) {
    // NaN compares false both ways and lands on 0.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

inline Rgba8 ToRgba8(const Color& c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

inline Color ToColor(Rgba8 c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// x / 255, rounded, for x in [0, 255 * 255].
inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t PackArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Straight colour to a premultiplied 0xAARRGGBB pixel.
inline uint32_t Premultiply(Rgba8 c) {
    return PackArgb(c.a, Div255(c.r * c.a), Div255(c.g * c.a), Div255(c.b * c.a));
}

inline uint32_t PremultipliedFromColor(const Color& c) {
    return Premultiply(ToRgba8(c));
}

// Premultiplied pixel back to straight bytes (for PNGs and SDL textures).
inline Rgba8 Unpremultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 0) return {0, 0, 0, 0};
    auto un = [a](uint32_t v) {
        return static_cast<uint8_t>(v * 255 >= a * 255 ? 255 : (v * 255 + a / 2) / a);
    };
    return {un((p >> 16) & 255), un((p >> 8) & 255), un(p & 255), static_cast<uint8_t>(a)};
}

// Premultiplied `src` over `dst`.
inline uint32_t BlendOver(uint32_t dst, uint32_t src) {
    uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0 && (src & 0xFFFFFFu) == 0) return dst;
    uint32_t ia = 255 - sa;
    uint32_t rb = (dst & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((dst >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    uint32_t scaled = rb | ag;
    // Channels cannot overflow: premultiplied src channels are <= sa.
    return scaled + src;
}

// Scales every channel of a premultiplied pixel by k / 255.
inline uint32_t ScalePixel(uint32_t p, uint32_t k) {
    uint32_t rb = (p & 0x00FF00FFu) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((p >> 8) & 0x00FF00FFu) * k + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Integer pixel rectangle, half open: [x0, x1) x [y0, y1).
struct IntRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    IntRect Intersect(const IntRect& o) const {
        IntRect r{x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1,
                  y1 < o.y1 ? y1 : o.y1};
        if (r.empty()) r = {r.x0, r.y0, r.x0, r.y0};
        return r;
    }
    bool operator==(const IntRect&) const = default;
};

}  // namespace engine::render_detail
