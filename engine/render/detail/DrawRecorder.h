#pragma once
// Draws taken down for the software rasteriser to replay later: commands with their vertices and
// the images they use (a DrawRecording), and the backend face that fills one (DrawRecorder).
// A recorder is used by one thread at a time, so a frame can be recorded in stretches on several
// threads, each into its own recording, and replayed in order.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/detail/RenderBackend.h"

namespace engine::render_detail {

struct RecordedDraw {
    // Fringe, FringedConvex: `count` vertices, the inner ring then the outer one; for Fringe
    // `fill` is 1 when closed. Band: the same with the outer ring first, `fill` as Fringe's.
    // Ellipse: one vertex, the centre at (x, y), the half-axes (u, v) and (cov, cov2).
    enum class Kind {
        Fill,
        Triangles,
        Disc,
        Convex,
        Fringe,
        FringedConvex,
        Upscale,
        Band,
        Ellipse
    } kind;
    IntRect clip;
    int y0, y1;                   // rows touched, for skipping bands
    size_t first = 0, count = 0;  // vertices; for Upscale, `first` is the source pass
    const Image* texture = nullptr;
    float cx = 0, cy = 0, radius = 0;
    Rgba8 color;
    uint32_t fill = 0;
};

struct DrawRecording {
    std::vector<RecordedDraw> draws;
    std::vector<RVertex> vertices;
    std::vector<ImagePtr> keepAlive;  // images used by the draws
    void Clear() {
        draws.clear();
        vertices.clear();
        keepAlive.clear();
    }
};

class DrawRecorder final : public RenderBackend {
public:
    // Later draws go into `recording` (not owned), for a target of the given size, clipped.
    void Bind(DrawRecording* recording, int width, int height, const IntRect& clip);
    const IntRect& clip() const { return m_clip; }
    void Add(const RecordedDraw& draw) { m_recording->draws.push_back(draw); }

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    bool perPixelCoverage() const override { return true; }
    void Clear(Color color) override;
    void SetClip(const IntRect* clip) override;
    void Triangles(const RVertex* vertices, size_t count, const ImagePtr& texture) override;
    void Disc(float cx, float cy, float radius, Rgba8 color) override;
    void Ellipse(float cx, float cy, float ux, float uy, float vx, float vy, Rgba8 color) override;
    void ConvexFill(const RVertex* points, size_t count) override;
    void ConvexFillRows(const RVertex* points, size_t count, int y0, int y1) override;
    void Fringe(const RVertex* inner, const RVertex* outer, size_t n, bool closed) override;
    void Band(const RVertex* outer, const RVertex* inner, size_t n, bool closed) override;
    void FringedConvexFill(const RVertex* inner, const RVertex* outer, size_t n) override;
    void FringedConvexFillRows(const RVertex* inner, const RVertex* outer, size_t n, int y0,
                               int y1) override;
    bool ReadPixels(std::vector<uint8_t>&) override { return false; }
    BackendStats stats() const override { return m_stats; }

private:
    RecordedDraw* Queue(RecordedDraw::Kind kind, const RVertex* vertices, size_t count);
    // Queues both rings of `n` points as one draw; null when nothing of it is visible.
    RecordedDraw* QueueRings(RecordedDraw::Kind kind, const RVertex* inner, const RVertex* outer,
                             size_t n);
    // The rows `count` vertices touch, for skipping bands; false when none is in the clip.
    bool Rows(const RVertex* vertices, size_t count, int& y0, int& y1) const;

    DrawRecording* m_recording = nullptr;
    int m_width = 0, m_height = 0;
    IntRect m_clip;
    BackendStats m_stats;
};

}  // namespace engine::render_detail
