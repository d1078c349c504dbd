#pragma once
// Where triangles end up: our own rasteriser on a CPU framebuffer (offscreen, software windows,
// tests) or SDL_RenderGeometry on an accelerated SDL_Renderer (device windows).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/detail/Pixel.h"
#include "engine/render/detail/Rasterizer.h"

namespace engine::render_detail {

struct BackendStats {
    uint64_t triangles = 0;
    uint64_t batches = 0;  // texture or clip runs handed to the device
};

class WorkerPool;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // True when the coverage ramp of vertices is applied per pixel. Otherwise shapes bring
    // their own soft fringe (vertex alpha) for anti-aliasing.
    virtual bool perPixelCoverage() const = 0;
    // Threads that draw a frame (the software rasteriser's bands).
    virtual int threads() const { return 1; }

    virtual void BeginFrame() {}
    virtual void Clear(Color color) = 0;
    // Null: the whole target.
    virtual void SetClip(const IntRect* clip) = 0;
    // Three vertices per triangle; `texture` may be null. The image must stay alive until the
    // frame ends (callers hold it through their caches).
    virtual void Triangles(const RVertex* vertices, size_t count, const ImagePtr& texture) = 0;
    virtual void Disc(float cx, float cy, float radius, Rgba8 color) = 0;
    // The anti-aliased ellipse c + u cos t + v sin t (u, v: conjugate half-axes). By default a
    // polygon of it with its soft edge, finer as it grows (RenderBackend.cpp).
    virtual void Ellipse(float cx, float cy, float ux, float uy, float vx, float vy, Rgba8 color);
    // A convex polygon's inside, colours linear across it, edges not smoothed (callers add a
    // fringe). By default a fan of triangles.
    virtual void ConvexFill(const RVertex* points, size_t count) {
        std::vector<RVertex> fan;
        for (size_t i = 1; i + 1 < count; ++i)
            fan.insert(fan.end(), {points[0], points[i], points[i + 1]});
        Triangles(fan.data(), fan.size(), nullptr);
    }
    // ConvexFill() on rows [y0, y1) only, for an inside whose other rows are covered by what is
    // drawn next; by default all of it.
    virtual void ConvexFillRows(const RVertex* points, size_t count, int /*y0*/, int /*y1*/) {
        ConvexFill(points, count);
    }
    // The soft edge along an outline of `n` points: per edge i -> j (j = i + 1, and n - 1 -> 0
    // when `closed`) the triangles (inner i, outer i, outer j) and (inner i, outer j, inner j).
    // By default those triangles.
    virtual void Fringe(const RVertex* inner, const RVertex* outer, size_t n, bool closed) {
        std::vector<RVertex> tris(6 * FringeEdges(n, closed));
        for (size_t i = 0; i * 6 < tris.size(); ++i) FringeEdge(inner, outer, n, i, &tris[i * 6]);
        Triangles(tris.data(), tris.size(), nullptr);
    }
    // ConvexFill(inner, n) and then Fringe(inner, outer, n, true): a convex polygon with its
    // soft edge, which a backend may draw in one go.
    virtual void FringedConvexFill(const RVertex* inner, const RVertex* outer, size_t n) {
        ConvexFill(inner, n);
        Fringe(inner, outer, n, true);
    }
    // FringedConvexFill() with the inside, not the soft edge, on rows [y0, y1) only (as
    // ConvexFillRows).
    virtual void FringedConvexFillRows(const RVertex* inner, const RVertex* outer, size_t n, int y0,
                                       int y1) {
        ConvexFillRows(inner, n, y0, y1);
        Fringe(inner, outer, n, true);
    }
    // The anti-aliased band between two rings of `n` points, for backends with per-pixel
    // coverage: per segment i -> j (as a fringe's edges) the quad (outer i, outer j, inner j,
    // inner i), or when it is not convex its triangles (outer i, outer j, inner j) and
    // (outer i, inner j, inner i) after all the quads. By default those ConvexFills and
    // triangles.
    virtual void Band(const RVertex* outer, const RVertex* inner, size_t n, bool closed) {
        std::vector<RVertex> tris;
        for (size_t i = 0; i < FringeEdges(n, closed); ++i) {
            const size_t j = i + 1 == n ? 0 : i + 1;
            const RVertex quad[4] = {outer[i], outer[j], inner[j], inner[i]};
            if (Rasterizer::ConvexQuad(quad[0], quad[1], quad[2], quad[3]))
                ConvexFill(quad, 4);
            else
                tris.insert(tris.end(), {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]});
        }
        if (!tris.empty()) Triangles(tris.data(), tris.size(), nullptr);
    }
    static size_t FringeEdges(size_t n, bool closed) { return n < 2 ? 0 : closed ? n : n - 1; }
    // The six vertices of fringe edge `i` into `out`.
    static void FringeEdge(const RVertex* inner, const RVertex* outer, size_t n, size_t i,
                           RVertex* out) {
        const size_t j = i + 1 == n ? 0 : i + 1;
        out[0] = inner[i];
        out[1] = outer[i];
        out[2] = outer[j];
        out[3] = inner[i];
        out[4] = outer[j];
        out[5] = inner[j];
    }
    // Draws what follows, until EndScaledPass, into a target `scale` times the size, which
    // EndScaledPass then enlarges over the whole target; width() and height() report the small
    // size meanwhile. False (nothing changes) where the backend cannot.
    virtual bool BeginScaledPass(float /*scale*/) { return false; }
    virtual void EndScaledPass() {}
    virtual void EndFrame() {}
    virtual void Present() {}
    // Draws everything recorded so far and shows a present that waited for it, now.
    virtual void Finish() {}

    // Recording a frame's draws on several threads, where the backend replays them later (the
    // software one with worker threads): the threads to use, null when draws must all come
    // from the calling thread.
    virtual WorkerPool* recordingWorkers() { return nullptr; }
    // `count` recorders taking draws like this backend, each from one thread at a time; what they
    // get goes into the frame in recorder order, after everything drawn so far and before
    // anything drawn next. Valid until the next call or the frame's end; empty where the backend
    // cannot.
    virtual std::span<RenderBackend* const> OpenRecorders(int /*count*/) { return {}; }

    // The target as straight RGBA bytes, top row first; false when it cannot be read.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba) = 0;
    virtual BackendStats stats() const = 0;
};

}  // namespace engine::render_detail
