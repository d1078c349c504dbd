#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/detail/DrawContext.h"
#include "engine/render/detail/PixelBatch.h"

namespace engine {

namespace {
struct Sample {
    Vector2 px;
    float halfPx;
    Color color;
};

// The straight line from `a` to `b`, with its width and colour blending between theirs: the
// parts Between needs for every point tested against it.
struct Line {
    explicit Line(const Sample& from, const Sample& to)
        : a(from),
          ab(to.px - from.px),
          len2(ab.sqrMagnitude()),
          dHalf(to.halfPx - from.halfPx),
          dColor{to.color.r - from.color.r, to.color.g - from.color.g, to.color.b - from.color.b,
                 to.color.a - from.color.a} {}
    bool degenerate() const { return len2 < 1e-6f; }
    Sample a;
    Vector2 ab;
    float len2;
    float dHalf;
    Color dColor;
};

// True when `mid` lies on the line (within a third of a pixel) with the width and colour a
// blend along it would give it (about one colour step).
inline bool Between(const Line& line, const Sample& mid) {
    float t = Vector2::Dot(mid.px - line.a.px, line.ab) / line.len2;
    if (t <= 0.0f || t >= 1.0f) return false;
    constexpr float kStep = 1.5f / 255.0f;
#if defined(__GNUC__) || defined(__clang__)
    // The same arithmetic with x, y and the half width side by side, and the four channels.
    using render_detail::F32x4;
    using render_detail::I32x4;
    auto load = [](const float* p) { return render_detail::LoadF4(p); };
    static_assert(sizeof(Sample) == 7 * sizeof(float) && offsetof(Sample, color) == 12);
    const F32x4 tt{t, t, t, t};
    const F32x4 off =
        load(&mid.px.x) - (load(&line.a.px.x) + F32x4{line.ab.x, line.ab.y, line.dHalf, 0} * tt);
    if (off[0] * off[0] + off[1] * off[1] > 0.1f) return false;
    if (std::fabs(off[2]) > 0.3f) return false;
    const F32x4 d{line.dColor.r, line.dColor.g, line.dColor.b, line.dColor.a};
    const F32x4 miss = load(&line.a.color.r) + d * tt - load(&mid.color.r);
    const F32x4 size = reinterpret_cast<F32x4>(reinterpret_cast<I32x4>(miss) & 0x7FFFFFFF);
    return render_detail::AllLanes(size < kStep);
#else
    Vector2 onLine = line.a.px + line.ab * t;
    if ((mid.px - onLine).sqrMagnitude() > 0.1f) return false;
    if (std::fabs(mid.halfPx - (line.a.halfPx + line.dHalf * t)) > 0.3f) return false;
    const Color& a = line.a.color;
    const Color& d = line.dColor;
    return std::fabs(a.r + d.r * t - mid.color.r) < kStep &&
           std::fabs(a.g + d.g * t - mid.color.g) < kStep &&
           std::fabs(a.b + d.b * t - mid.color.b) < kStep &&
           std::fabs(a.a + d.a * t - mid.color.a) < kStep;
#endif
}
}  // namespace

void TrailRenderer::Ring::push_back(const Point& p) {
    if (m_count == m_slots.size()) {
        std::vector<Point> grown;
        grown.reserve(std::max<size_t>(8, 2 * m_slots.size()));
        for (size_t i = 0; i < m_count; ++i) grown.push_back((*this)[i]);
        grown.resize(grown.capacity());
        m_slots.swap(grown);
        m_first = 0;
    }
    m_slots[Wrap(m_first + m_count)] = p;
    ++m_count;
}

TrailRenderer::TrailRenderer()
    : m_gradient({{Color::white(), 0}, {Color::white(), 1}}, {{1, 0}, {0, 1}}) {}

void TrailRenderer::SetTime(float seconds) {
    m_time = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
}

void TrailRenderer::SetWidth(float start, float end) {
    m_startWidth = std::max(0.0f, start);
    m_endWidth = std::max(0.0f, end);
}

float TrailRenderer::WidthAt(float t) const {
    if (m_widthCurve.length() > 0) return m_startWidth * m_widthCurve.Evaluate(t);
    return m_startWidth + (m_endWidth - m_startWidth) * t;
}

void TrailRenderer::OnEnable() {
    Drawable::OnEnable();
    // A pooled object comes back somewhere else: no streak from where it was.
    Clear();
    m_hasHead = false;
}

void TrailRenderer::Expire(double now) {
    while (!m_points.empty() && now - m_points.front().bornAt > static_cast<double>(m_time)) {
        m_points.pop_front();
        if (m_projected > 0) --m_projected;
    }
}

void TrailRenderer::LateUpdate() {
    if (const RenderSystem* render = renderSystem(); render && render->simulationOnly()) return;
    const double now = scene().time().timeAsDouble();
    Expire(now);
    m_head = renderPose().position;
    m_hasHead = true;
    if (!m_emitting) return;
    if (m_points.empty() ||
        Vector3::Distance(m_points.back().position, m_head) >= m_minVertexDistance)
        m_points.push_back({now, m_head, {}, 0});
}

void TrailRenderer::PrefetchForDraw() const {
#if defined(__GNUC__) || defined(__clang__)
    // The rest of the trail past what the render system asked for, then the points (newest
    // first, as drawn) and the gradient's keys, which live apart from it.
    const char* self = reinterpret_cast<const char*>(this);
    for (size_t at = kPrefetchedBytes; at < sizeof(*this); at += 64) __builtin_prefetch(self + at);
    const size_t n = m_points.size();
    const char* slots = reinterpret_cast<const char*>(m_points.slots());
    for (size_t i = 0; i < n && i < 16; i += 2) {
        size_t at = m_points.first() + n - 1 - i;
        if (at >= m_points.capacity()) at -= m_points.capacity();
        __builtin_prefetch(slots + at * sizeof(Point));
    }
    __builtin_prefetch(m_gradient.colorKeys().data());
    __builtin_prefetch(m_gradient.alphaKeys().data());
#endif
}

void TrailRenderer::Project(Point& p, const render_detail::DrawContext& ctx) {
    float depth;
    p.pixelsPerUnit =
        ctx.ProjectWorld(p.position, p.px, depth) ? ctx.camera().PixelsPerUnit(depth) : kBehind;
}

void TrailRenderer::Draw(render_detail::DrawContext& ctx) {
    const RenderQuality& quality = ctx.quality();
    if (!DrawsAt(quality)) return;
    const double now = scene().time().timeAsDouble();
    // Shorter trails on the lower presets: the same taper over a shorter stretch.
    const double span = static_cast<double>(m_time) * std::clamp(quality.trailLength, 0.05f, 1.0f);
    if (ctx.projectionId() == 0 || ctx.projectionId() != m_projectionId) {
        m_projectionId = ctx.projectionId();
        m_projected = 0;
    }
    for (; m_projected < m_points.size(); ++m_projected) Project(m_points[m_projected], ctx);
    // Scratch kept between draws: a thousand trails a frame would otherwise allocate five
    // lists each.
    struct Scratch {
        std::vector<Sample> kept, skipped;
        render_detail::Loop outer, inner;
        std::vector<render_detail::Rgba8> colors;
    };
    thread_local Scratch scratch;
    std::vector<Sample>& kept = scratch.kept;
    std::vector<Sample>& skipped = scratch.skipped;
    kept.clear();
    skipped.clear();
    const Color tint = MaterialAt(0).color();
    // A straight stretch of a ball's flight changes width and colour evenly along its length:
    // the points inside it add nothing, so one segment spans the whole stretch.
    auto add = [&](const Sample& s) {
        if (kept.empty()) {
            kept.push_back(s);
            return;
        }
        // Points on the previous one have no direction.
        if ((s.px - kept.back().px).sqrMagnitude() <= 0.04f) return;
        if (kept.size() >= 2) {
            const Line line(kept[kept.size() - 2], s);
            bool straight = !line.degenerate() && Between(line, kept.back());
            for (size_t k = 0; straight && k < skipped.size(); ++k)
                straight = Between(line, skipped[k]);
            if (straight) {
                skipped.push_back(kept.back());
                kept.back() = s;
                return;
            }
        }
        skipped.clear();
        kept.push_back(s);
    };
    // Newest first: the head at the object, then recorded points back to the oldest.
    Point head{now, m_head, {}, kBehind};
    if (m_emitting && m_hasHead) Project(head, ctx);
    for (size_t i = m_points.size() + 1; i-- > 0;) {
        const Point& p = i == m_points.size() ? head : m_points[i];
        if (now - p.bornAt > span || p.pixelsPerUnit == kBehind) continue;
        float t = static_cast<float>(std::clamp((now - p.bornAt) / span, 0.0, 1.0));
        float half = 0.5f * WidthAt(t) * p.pixelsPerUnit;
        add({p.px, half, m_gradient.Evaluate(t) * tint});
    }
    if (kept.size() < 2) return;
    const size_t n = kept.size();
    render_detail::Loop& outer = scratch.outer;
    render_detail::Loop& inner = scratch.inner;
    std::vector<render_detail::Rgba8>& colors = scratch.colors;
    outer.resize(n);
    inner.resize(n);
    colors.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = kept[i == 0 ? 0 : i - 1].px, b = kept[i + 1 < n ? i + 1 : i].px;
        Vector2 dir = (b - a).normalized();
        Vector2 normal{-dir.y, dir.x};
        outer[i] = kept[i].px + normal * kept[i].halfPx;
        inner[i] = kept[i].px - normal * kept[i].halfPx;
        colors[i] = render_detail::ToRgba8(kept[i].color);
    }
    if (!ctx.OnScreen(outer)) return;
    ctx.paths().FillBand(outer, inner, colors.data(), colors.data(), colors[0], false,
                         quality.antiAliasing);
}

}  // namespace engine
