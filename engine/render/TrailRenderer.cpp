#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/detail/DrawContext.h"

namespace engine {

namespace {
struct Sample {
    Vector2 px;
    float halfPx;
    Color color;
};

// True when `mid` lies on the straight line from `a` to `b` with the width and colour a blend
// between theirs would give it (within a third of a pixel and about one colour step).
bool Between(const Sample& a, const Sample& mid, const Sample& b) {
    Vector2 ab = b.px - a.px;
    float len2 = ab.sqrMagnitude();
    if (len2 < 1e-6f) return false;
    float t = Vector2::Dot(mid.px - a.px, ab) / len2;
    if (t <= 0.0f || t >= 1.0f) return false;
    Vector2 onLine = a.px + ab * t;
    if ((mid.px - onLine).sqrMagnitude() > 0.1f) return false;
    if (std::fabs(mid.halfPx - (a.halfPx + (b.halfPx - a.halfPx) * t)) > 0.3f) return false;
    Color c = Color::Lerp(a.color, b.color, t);
    constexpr float kStep = 1.5f / 255.0f;
    return std::fabs(c.r - mid.color.r) < kStep && std::fabs(c.g - mid.color.g) < kStep &&
           std::fabs(c.b - mid.color.b) < kStep && std::fabs(c.a - mid.color.a) < kStep;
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
    m_points.clear();
    m_hasHead = false;
}

void TrailRenderer::Expire(double now) {
    while (!m_points.empty() && now - m_points.front().bornAt > static_cast<double>(m_time))
        m_points.pop_front();
}

void TrailRenderer::LateUpdate() {
    if (const auto* render = scene().FindSystem<RenderSystem>(); render && render->simulationOnly())
        return;
    const double now = scene().time().timeAsDouble();
    Expire(now);
    m_head = renderPose().position;
    m_hasHead = true;
    if (!m_emitting) return;
    if (m_points.empty() ||
        Vector3::Distance(m_points.back().position, m_head) >= m_minVertexDistance)
        m_points.push_back({m_head, now});
}

void TrailRenderer::Draw(render_detail::DrawContext& ctx) {
    const RenderQuality& quality = ctx.quality();
    if (m_time <= 0 || m_points.empty() || !quality.trails) return;
    const double now = scene().time().timeAsDouble();
    // Shorter trails on the lower presets: the same taper over a shorter stretch.
    const double span = static_cast<double>(m_time) * std::clamp(quality.trailLength, 0.05f, 1.0f);
    // Scratch kept between draws: a thousand trails a frame would otherwise allocate six
    // lists each.
    struct Scratch {
        std::vector<Sample> samples, kept, skipped;
        render_detail::Loop outer, inner;
        std::vector<render_detail::Rgba8> colors;
    };
    thread_local Scratch scratch;
    // Newest first: the head at the object, then recorded points back to the oldest.
    std::vector<Sample>& samples = scratch.samples;
    samples.clear();
    const Color tint = MaterialAt(0).color();
    auto add = [&](Vector3 world, double bornAt) {
        if (now - bornAt > span) return;
        float t = static_cast<float>(std::clamp((now - bornAt) / span, 0.0, 1.0));
        Vector2 px;
        float depth;
        if (!ctx.ProjectWorld(world, px, depth)) return;
        float half = 0.5f * WidthAt(t) * ctx.camera().PixelsPerUnit(depth);
        samples.push_back({px, half, m_gradient.Evaluate(t) * tint});
    };
    if (m_emitting && m_hasHead) add(m_head, now);
    for (size_t i = m_points.size(); i-- > 0;) add(m_points[i].position, m_points[i].bornAt);
    // A straight stretch of a ball's flight changes width and colour evenly along its length:
    // the points inside it add nothing, so one segment spans the whole stretch.
    std::vector<Sample>& kept = scratch.kept;
    std::vector<Sample>& skipped = scratch.skipped;
    kept.clear();
    skipped.clear();
    for (const Sample& s : samples) {
        if (kept.empty()) {
            kept.push_back(s);
            continue;
        }
        // Points on the previous one have no direction.
        if ((s.px - kept.back().px).sqrMagnitude() <= 0.04f) continue;
        if (kept.size() >= 2) {
            const Sample& anchor = kept[kept.size() - 2];
            bool straight = Between(anchor, kept.back(), s);
            for (size_t k = 0; straight && k < skipped.size(); ++k)
                straight = Between(anchor, skipped[k], s);
            if (straight) {
                skipped.push_back(kept.back());
                kept.back() = s;
                continue;
            }
        }
        skipped.clear();
        kept.push_back(s);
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
