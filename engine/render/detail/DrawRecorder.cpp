/*
 * Records drawing calls for later instead of painting them. A call works out the rows it touches,
 * is dropped when those miss the clip, and otherwise appends a draw, with its vertices copied into
 * an array shared by the whole recording. Bind has to come before any draw, as they all write
 * through the recording it stores. Each draw carries its own copy of the clip, so a later SetClip
 * does not affect it.
 */
#include "engine/render/detail/DrawRecorder.h"

#include <algorithm>
#include <cmath>

namespace engine::render_detail {

namespace {
// Converting a float beyond int's range is undefined, hence the clamp; NaN and infinities give row
// 0. The cast cuts towards zero, so callers widen the range by a row or more at both ends.
int RowOf(float y) {
    return std::isfinite(y) ? static_cast<int>(std::clamp(y, -1e6f, 1e6f)) : 0;
}
}  // namespace

void DrawRecorder::Bind(DrawRecording* recording, int width, int height, const IntRect& clip) {
    m_recording = recording;
    m_width = width;
    m_height = height;
    m_clip = clip;
}

void DrawRecorder::Clear(Color color) {
    // Fills the current clip, which is the whole target only when no narrower one is set.
    RecordedDraw c{RecordedDraw::Kind::Fill, m_clip, m_clip.y0, m_clip.y1};
    // The framebuffer is opaque: a see-through clear colour is laid over black.
    c.fill = Premultiply(ToRgba8(color)) | 0xFF000000u;
    m_recording->draws.push_back(c);
}

void DrawRecorder::SetClip(const IntRect* clip) {
    IntRect full{0, 0, m_width, m_height};
    m_clip = clip ? full.Intersect(*clip) : full;
}

// Needs at least one vertex, as the bounds start from the first; callers return early on empty
// input.
bool DrawRecorder::Rows(const RVertex* vertices, size_t count, int& y0, int& y1) const {
    // Two running bounds each, so neighbouring vertices do not wait on one another.
    float lo[2] = {vertices[0].y, vertices[0].y}, hi[2] = {lo[0], lo[0]};
    size_t i = 1;
    for (; i + 1 < count; i += 2) {
        lo[0] = std::min(lo[0], vertices[i].y);
        hi[0] = std::max(hi[0], vertices[i].y);
        lo[1] = std::min(lo[1], vertices[i + 1].y);
        hi[1] = std::max(hi[1], vertices[i + 1].y);
    }
    if (i < count) {
        lo[0] = std::min(lo[0], vertices[i].y);
        hi[0] = std::max(hi[0], vertices[i].y);
    }
    // y1 is exclusive: vertices from 3.2 to 7.9 give 2 and 9, that is rows 2 to 8.
    y0 = RowOf(std::min(lo[0], lo[1])) - 1;
    y1 = RowOf(std::max(hi[0], hi[1])) + 2;
    return y1 > m_clip.y0 && y0 < m_clip.y1;
}

// Queues the vertices as one draw covering their rows; null when nothing of it is visible.
RecordedDraw* DrawRecorder::Queue(RecordedDraw::Kind kind, const RVertex* vertices, size_t count) {
    RecordedDraw c{kind, m_clip, 0, 0};
    if (!Rows(vertices, count, c.y0, c.y1)) return nullptr;
    auto& r = *m_recording;
    // Stored as an index because the array may move as it grows.
    c.first = r.vertices.size();
    c.count = count;
    r.vertices.insert(r.vertices.end(), vertices, vertices + count);
    r.draws.push_back(c);
    ++m_stats.batches;
    // Valid only until the next draw is added, so callers fill in the remaining fields at once.
    return &r.draws.back();
}

void DrawRecorder::Triangles(const RVertex* vertices, size_t count, const ImagePtr& texture) {
    // Drops an incomplete last triangle: 8 vertices become 6.
    count -= count % 3;
    if (count == 0 || m_clip.empty()) return;
    RecordedDraw* c = Queue(RecordedDraw::Kind::Triangles, vertices, count);
    if (!c) return;
    c->texture = texture.get();
    auto& keep = m_recording->keepAlive;
    // The draw holds a raw pointer, so the recording has to own the texture. Only the last entry
    // is compared: A, A, B, A stores A, B, A.
    if (texture && (keep.empty() || keep.back() != texture)) keep.push_back(texture);
    m_stats.triangles += count / 3;
}

void DrawRecorder::ConvexFill(const RVertex* points, size_t count) {
    if (count < 3 || m_clip.empty()) return;
    if (Queue(RecordedDraw::Kind::Convex, points, count)) m_stats.triangles += count - 2;
}

void DrawRecorder::ConvexFillRows(const RVertex* points, size_t count, int y0, int y1) {
    const IntRect clip = m_clip;
    // Narrowing the member limits the clip copied into the draw; it is put back afterwards for the
    // draws that follow.
    m_clip = clip.Intersect({clip.x0, y0, clip.x1, y1});
    ConvexFill(points, count);
    m_clip = clip;
}

RecordedDraw* DrawRecorder::QueueRings(RecordedDraw::Kind kind, const RVertex* inner,
                                       const RVertex* outer, size_t n) {
    // The two rings hold every corner of the triangles, so their rows are the triangles' rows.
    RecordedDraw c{kind, m_clip, 0, 0};
    int iy0, iy1;
    // The result is ignored because one ring may miss the clip while the pair spans it; the joint
    // range is tested below.
    Rows(inner, n, iy0, iy1);
    Rows(outer, n, c.y0, c.y1);
    c.y0 = std::min(c.y0, iy0);
    c.y1 = std::max(c.y1, iy1);
    if (c.y1 <= m_clip.y0 || c.y0 >= m_clip.y1) return nullptr;
    auto& r = *m_recording;
    c.first = r.vertices.size();
    // The first ring takes the first n vertices and the second the next n, so point i pairs with i
    // + n.
    c.count = 2 * n;
    r.vertices.insert(r.vertices.end(), inner, inner + n);
    r.vertices.insert(r.vertices.end(), outer, outer + n);
    r.draws.push_back(c);
    ++m_stats.batches;
    return &r.draws.back();
}

void DrawRecorder::Fringe(const RVertex* inner, const RVertex* outer, size_t n, bool closed) {
    const size_t edges = FringeEdges(n, closed);
    if (edges == 0 || m_clip.empty()) return;
    RecordedDraw* c = QueueRings(RecordedDraw::Kind::Fringe, inner, outer, n);
    if (!c) return;
    // For this kind the fill field holds the closed flag, not a colour.
    c->fill = closed ? 1 : 0;
    m_stats.triangles += 2 * edges;
}

void DrawRecorder::FringedConvexFill(const RVertex* inner, const RVertex* outer, size_t n) {
    if (n < 3 || m_clip.empty()) return;
    // The body has n - 2 triangles and the rim 2n: 10 for a four-point shape.
    if (QueueRings(RecordedDraw::Kind::FringedConvex, inner, outer, n))
        m_stats.triangles += 3 * n - 2;
}

void DrawRecorder::FringedConvexFillRows(const RVertex* inner, const RVertex* outer, size_t n,
                                         int y0, int y1) {
    // The rows asked for as one walk, the fringe alone on the rows above and below.
    const IntRect clip = m_clip;
    m_clip = clip.Intersect({clip.x0, y0, clip.x1, y1});
    FringedConvexFill(inner, outer, n);
    // Starts from the saved clip, since m_clip is already narrowed. For y0 <= y1 the three row
    // ranges meet without overlapping, so no rim pixel is blended twice.
    m_clip = clip.Intersect({clip.x0, clip.y0, clip.x1, y0});
    Fringe(inner, outer, n, true);
    m_clip = clip.Intersect({clip.x0, y1, clip.x1, clip.y1});
    Fringe(inner, outer, n, true);
    m_clip = clip;
}

void DrawRecorder::Band(const RVertex* outer, const RVertex* inner, size_t n, bool closed) {
    const size_t edges = FringeEdges(n, closed);
    if (edges == 0 || m_clip.empty()) return;
    // The outer ring is stored first here, the reverse of Fringe.
    RecordedDraw* c = QueueRings(RecordedDraw::Kind::Band, outer, inner, n);
    if (!c) return;
    c->fill = closed ? 1 : 0;
    m_stats.triangles += 2 * edges;
}

void DrawRecorder::Disc(float cx, float cy, float radius, Rgba8 color) {
    // The negated test also rejects a NaN radius.
    if (!(radius > 0) || !std::isfinite(cx) || !std::isfinite(cy) || m_clip.empty()) return;
    RecordedDraw c{RecordedDraw::Kind::Disc, m_clip, RowOf(cy - radius) - 1,
                   RowOf(cy + radius) + 2};
    if (c.y1 <= m_clip.y0 || c.y0 >= m_clip.y1) return;
    c.cx = cx;
    c.cy = cy;
    c.radius = radius;
    c.color = color;
    m_recording->draws.push_back(c);
}

void DrawRecorder::Ellipse(float cx, float cy, float ux, float uy, float vx, float vy,
                           Rgba8 color) {
    // Its rows: the half-height of the ellipse is |(uy, vy)|; the rasteriser adds at most a
    // pixel for the rim.
    const float h = std::sqrt(uy * uy + vy * vy) + 1.0f;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(h) || m_clip.empty()) return;
    RecordedDraw c{RecordedDraw::Kind::Ellipse, m_clip, RowOf(cy - h) - 1, RowOf(cy + h) + 2};
    if (c.y1 <= m_clip.y0 || c.y0 >= m_clip.y1) return;
    auto& r = *m_recording;
    c.first = r.vertices.size();
    c.count = 1;
    // One vertex carries the whole ellipse: centre, first axis, colour and second axis, in
    // RVertex's field order.
    r.vertices.push_back(RVertex{cx, cy, ux, uy, color, vx, vy});
    r.draws.push_back(c);
}

}  // namespace engine::render_detail
