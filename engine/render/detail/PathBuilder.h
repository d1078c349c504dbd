#pragma once
// Screen-space shape filling with anti-aliased edges, on top of a backend. With per-pixel
// coverage (our rasteriser) edges get a coverage ramp inside the triangles themselves; on SDL
// renderers they get a one-pixel soft fringe. All coordinates are pixels, origin top-left.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/render/detail/Geometry.h"
#include "engine/render/detail/RenderBackend.h"

namespace engine::render_detail {

class PathBuilder {
public:
    explicit PathBuilder(RenderBackend& backend) : m_backend(backend) {}

    RenderBackend& backend() { return m_backend; }

    // A filled polygon, either winding. `colors` (one per point) may be null for `color`
    // everywhere. Concave polygons are triangulated.
    void Fill(const Loop& points, const Rgba8* colors, Rgba8 color, bool antiAlias = true);
    // Fill() in one colour with the inside, not the smoothed edge, on rows [y0, y1) only: for a
    // shape whose other rows something opaque drawn next covers all but its edge of.
    void FillRows(const Loop& points, Rgba8 color, int y0, int y1, bool antiAlias = true);
    // A polygon that is star-shaped around `centre` (pie slices of radial fills): a fan from the
    // centre, its two sides and outer boundary anti-aliased.
    void FillFan(Vector2 centre, const Loop& rim, Rgba8 color, bool antiAlias = true);
    // The band between two loops of equal length (rings, outlines, trails). `closed` joins the
    // last points to the first. Colours per point may be null.
    void FillBand(const Loop& outer, const Loop& inner, const Rgba8* outerColors,
                  const Rgba8* innerColors, Rgba8 color, bool closed, bool antiAlias = true);
    void Disc(Vector2 centre, float radius, Rgba8 color);
    // The ellipse centre + u cos t + v sin t, anti-aliased (u, v: conjugate half-axes).
    void Ellipse(Vector2 centre, Vector2 u, Vector2 v, Rgba8 color);
    // A textured convex polygon: `uvs` per point, colour tint, no edge smoothing (images carry
    // their own soft edges).
    void FillTextured(const Loop& points, const std::vector<Vector2>& uvs, Rgba8 tint,
                      const ImagePtr& image);

private:
    // `rows`: the rows [y0, y1) of the inside, all when null.
    void FillConvex(const Loop& pts, const Rgba8* colors, Rgba8 color, bool antiAlias,
                    const int* rows = nullptr);
    void FillGeneral(const Loop& pts, const Rgba8* colors, Rgba8 color, bool antiAlias);
    // The fringe's inner and outer rings into m_inset and m_outset.
    void Rings(const Loop& pts, const Rgba8* colors, Rgba8 color);
    void Fringe(const Loop& pts, const Rgba8* colors, Rgba8 color, bool closed);
    void Emit(const RVertex& a, const RVertex& b, const RVertex& c) {
        m_tris.insert(m_tris.end(), {a, b, c});
    }
    void Submit(const ImagePtr& image = nullptr);

    RenderBackend& m_backend;
    std::vector<RVertex> m_tris;
    Loop m_scratch, m_normals;
    std::vector<RVertex> m_inset, m_outset;
    std::vector<int> m_indices;
};

}  // namespace engine::render_detail
