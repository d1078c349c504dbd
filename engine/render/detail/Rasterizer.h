#pragma once
// The software rasteriser: filled triangles with per-vertex colour, an optional bilinear
// texture and a coverage ramp for anti-aliased edges, plus an anti-aliased disc, drawn into a
// 0xAARRGGBB framebuffer with premultiplied src-over blending. Pixel centres are sampled
// (top-left fill rule), so triangles sharing an edge never double-blend it.
#include <cstddef>
#include <cstdint>

#include "engine/render/Image.h"
#include "engine/render/detail/Pixel.h"

namespace engine::render_detail {

// A screen-space vertex (pixels, origin top-left, y down). `u`, `v` are normalised texture
// coordinates. `cov` and `cov2` are edge ramps in pixels: 0 on an outer boundary, >= 1 one pixel
// inside; coverage is clamp(min(cov, cov2), 0, 1), so 1 everywhere means no anti-aliasing. Two
// ramps let one quad of a band fade out at both of its long edges.
struct RVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    Rgba8 color;
    float cov = 1;
    float cov2 = 1;
};

class Rasterizer {
public:
    Rasterizer() = default;
    // `pixels` is not owned and must outlive the rasteriser's use; `pitch` counts pixels.
    void SetTarget(uint32_t* pixels, int width, int height, int pitch);
    // Limits drawing to `clip` (intersected with the target); null resets to the whole target.
    void SetClip(const IntRect* clip);
    const IntRect& clip() const { return m_clip; }

    void Fill(uint32_t argb);  // inside the clip, no blending
    void Triangle(const RVertex& a, const RVertex& b, const RVertex& c, const Image* texture);
    // `count` vertices, three per triangle.
    void Triangles(const RVertex* vertices, size_t count, const Image* texture);
    // The fringe along an anti-aliased outline: for each edge i -> j of the two rings (j = i + 1,
    // wrapping round when closed) the triangles (inner i, outer i, outer j) and
    // (inner i, outer j, inner j), with the bytes Triangle() gives them one by one.
    void Fringe(const RVertex* inner, const RVertex* outer, size_t n, bool closed);
    // A convex polygon (either winding) in one pass, one span per row, without texture.
    // Colours and coverage ramps vary linearly (planes through three of the points).
    void ConvexFill(const RVertex* points, size_t count);
    // ConvexFill(inner, n) and then Fringe(inner, outer, n, true), in one walk where it can: the
    // outline's rows once, each pixel's coverage the least of its edges' ramps.
    void FringedConvexFill(const RVertex* inner, const RVertex* outer, size_t n);
    // The band between two rings of `n` points (trails, outlines): per segment i -> j (j = i + 1,
    // and n - 1 -> 0 when closed) the quad (outer i, outer j, inner j, inner i) as ConvexFill
    // draws it, its ramps and colours through its first three corners; quads that are not
    // convex (ConvexQuad) as the triangles (outer i, outer j, inner j), (outer i, inner j,
    // inner i), after all the others. Rows are painted more cheaply than ConvexFill's, so
    // channels may differ from its by a step or two.
    void Band(const RVertex* outer, const RVertex* inner, size_t n, bool closed);
    static bool ConvexQuad(const RVertex& a, const RVertex& b, const RVertex& c, const RVertex& d);
    void Disc(float cx, float cy, float radius, Rgba8 color);
    // The anti-aliased ellipse c + u cos t + v sin t (u, v: conjugate half-axes, in pixels), as
    // smooth as the disc. Too thin or not finite draws nothing (RasterEllipse.cpp).
    void Ellipse(float cx, float cy, float ux, float uy, float vx, float vy, Rgba8 color);

    uint64_t trianglesDrawn() const { return m_triangles; }

private:
    struct Setup;
    // ConvexFill(), with a texture when one is given.
    void ConvexWalk(const RVertex* points, size_t count, const Image* texture);
    // Draws the two triangles at `v` as one quad where they make one with the texture mapped
    // linearly across it; false, drawing nothing, otherwise.
    bool TexturedQuad(const RVertex* v, const Image* texture);
    static bool Planes(Setup& s, const RVertex* const v[3], const Image* texture);
    // Calls row(y, xs, xe) for every row of the triangle with vertices sorted by (y, x).
    template <class RowFn>
    void Spans(const float x[3], const float y[3], RowFn&& row);
    // Triangle() for a finite fringe triangle with one coverage ramp; `flat` is its colour
    // premultiplied when `flatRing` says the whole ring has one.
    void FringeTriangle(const RVertex& a, const RVertex& b, const RVertex& c, bool flatRing,
                        uint32_t flat);
    // Set-up and walk for any triangle, sorted by (y, x), that SmallFringe does not take.
    [[gnu::noinline]] void GeneralTriangle(const RVertex* const p[3], const Image* texture,
                                           bool flatColor, bool fullCoverage, bool secondRamp);
    // FringedConvexFill() of rings with coverage 1 inside and 0 outside, each point's colours
    // alike, of one colour (`flat`, premultiplied) or shaded as ConvexFill() shades: false,
    // drawing nothing, where the one walk would not give the two draws' picture.
    bool FringedRings(const RVertex* inner, const RVertex* outer, size_t n, bool flatColour,
                      uint32_t flat);
    template <bool kFlat>
    void SmallFringe(const float x[3], const float y[3], const RVertex* const p[3], uint32_t flat);
    template <class Walk>
    void Shade(const Setup& s, const Image* texture, Walk&& walk);
    void Row(const Setup& s, int y, int xs, int xe, const Image* texture);
    template <bool kFlat, bool kCoverage>
    void PlainRow(const Setup& s, int y, int xs, int xe);

    // Premultiplied, for runs of triangles of one colour.
    uint32_t FlatPixel(Rgba8 c) {
        if (!(c == m_flatColor)) m_flatColor = c, m_flatPixel = Premultiply(c);
        return m_flatPixel;
    }

    uint32_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_pitch = 0;
    IntRect m_clip;
    uint64_t m_triangles = 0;
    Rgba8 m_flatColor;
    uint32_t m_flatPixel = Premultiply(Rgba8{});
};

}  // namespace engine::render_detail
