#include "engine/render/ShapeRenderer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/detail/DrawContext.h"
#include "engine/render/detail/Shading.h"

namespace engine {

using render_detail::Loop;
using render_detail::Rgba8;
using render_detail::ToRgba8;

namespace {
float Positive(float v) {
    return std::isfinite(v) && v > 0 ? v : 0.0f;
}

// A circle seen by the camera: its centre `o` and two radii at right angles `a`, `b`, in view
// space.
struct ViewCircle {
    Vector3 o, a, b;
};

// The ellipse the camera makes of the circle scaled by `k`: its centre `c` and two conjugate
// half-axes, in pixels. False when it is not all in front of the near plane.
bool ProjectCircle(const CameraProjection& cam, const ViewCircle& circle, float k, Vector2& c,
                   Vector2& u, Vector2& v) {
    const Vector3 o = circle.o, a = circle.a * k, b = circle.b * k;
    if (!(o.z - std::sqrt(a.z * a.z + b.z * b.z) >= cam.nearClip) && !cam.orthographic)
        return false;
    const Vector2 p = cam.ViewToPixel(o);
    if (cam.orthographic) {
        c = p;
        u = cam.ViewToPixel(o + a) - p;
        v = cam.ViewToPixel(o + b) - p;
        return true;
    }
    // Pixels are q + s (x / z, y / z). The image's dual conic, h1 h1^T + h2 h2^T - h3 h3^T for
    // the columns of the map from the unit circle (here about the projected centre, times z),
    // gives the centre and shape without an inverse; in doubles, since the centre's offset is a
    // small difference.
    const Vector2 s = cam.ViewToPixel({1, 1, 1}) - cam.ViewToPixel({0, 0, 1});
    const double z = o.z;
    auto column = [&](Vector3 d, double h[3]) {
        h[0] = s.x * (static_cast<double>(d.x) * z - static_cast<double>(o.x) * d.z);
        h[1] = s.y * (static_cast<double>(d.y) * z - static_cast<double>(o.y) * d.z);
        h[2] = static_cast<double>(d.z) * z;
    };
    double h1[3], h2[3];
    column(a, h1);
    column(b, h2);
    const double d33 = h1[2] * h1[2] + h2[2] * h2[2] - z * z * z * z;
    if (!(d33 < 0)) return false;
    const double cx = (h1[0] * h1[2] + h2[0] * h2[2]) / d33;
    const double cy = (h1[1] * h1[2] + h2[1] * h2[2]) / d33;
    const double sxx = cx * cx - (h1[0] * h1[0] + h2[0] * h2[0]) / d33;
    const double sxy = cx * cy - (h1[0] * h1[1] + h2[0] * h2[1]) / d33;
    const double syy = cy * cy - (h1[1] * h1[1] + h2[1] * h2[1]) / d33;
    // Half-axes from the shape u u^T + v v^T = S, by Cholesky.
    if (!(sxx > 0)) return false;
    const double l11 = std::sqrt(sxx), l21 = sxy / l11, l22 = syy - l21 * l21;
    if (!(l22 > 0)) return false;
    c = {p.x + static_cast<float>(cx), p.y + static_cast<float>(cy)};
    u = {static_cast<float>(l11), static_cast<float>(l21)};
    v = {0, static_cast<float>(std::sqrt(l22))};
    return true;
}

// A circle of `color` seen at a slant, as the ellipse it makes; outlined, one of `rim` under
// one `inner` times the size. False when it is seen steeper than 60 degrees (its shortest
// half-axis under half the longest) or too near: the polygon way then.
bool TryEllipse(render_detail::DrawContext& ctx, const ViewCircle& circle, Rgba8 color,
                bool outlined, Rgba8 rim, float inner) {
    const CameraProjection& cam = ctx.camera();
    Vector2 c, u, v;
    if (!ProjectCircle(cam, circle, 1.0f, c, u, v)) return false;
    const float reach = std::max(u.sqrMagnitude(), v.sqrMagnitude());
    if (!(std::fabs(u.x * v.y - u.y * v.x) >= 0.5f * reach)) return false;
    const float hx = std::sqrt(u.x * u.x + v.x * v.x), hy = std::sqrt(u.y * u.y + v.y * v.y);
    if (c.x + hx < 0 || c.y + hy < 0 || c.x - hx > cam.width || c.y - hy > cam.height) return true;
    if (!outlined) {
        ctx.paths().Ellipse(c, u, v, color);
        return true;
    }
    ctx.paths().Ellipse(c, u, v, rim);
    if (ProjectCircle(cam, circle, inner, c, u, v)) ctx.paths().Ellipse(c, u, v, color);
    return true;
}
}  // namespace

void ShapeRenderer::SetRectangle(Vector2 size) {
    m_kind = ShapeKind::Rectangle;
    m_size = {Positive(size.x), Positive(size.y)};
    m_loopDetail = -1;
}

void ShapeRenderer::SetRoundedRectangle(Vector2 size, float cornerRadius) {
    m_kind = ShapeKind::RoundedRectangle;
    m_size = {Positive(size.x), Positive(size.y)};
    m_cornerRadius = Positive(cornerRadius);
    m_loopDetail = -1;
}

void ShapeRenderer::SetCircle(float radius) {
    m_kind = ShapeKind::Circle;
    m_radius = Positive(radius);
    m_size = {m_radius * 2, m_radius * 2};
    m_loopDetail = -1;
}

void ShapeRenderer::SetRing(float outerRadius, float innerRadius) {
    m_kind = ShapeKind::Ring;
    m_radius = Positive(outerRadius);
    m_innerRadius = std::clamp(Positive(innerRadius), 0.0f, m_radius);
    m_size = {m_radius * 2, m_radius * 2};
    m_loopDetail = -1;
}

void ShapeRenderer::SetPolygon(std::vector<Vector2> points) {
    m_kind = ShapeKind::Polygon;
    if (points.size() < 3)
        Log::Warning(fmt::format("Shape \"{}\": a polygon needs three points", name()));
    m_points = std::move(points);
    m_loopDetail = -1;
}

void ShapeRenderer::SetCapsule(Vector2 size) {
    m_kind = ShapeKind::Capsule;
    m_size = {Positive(size.x), Positive(size.y)};
    m_loopDetail = -1;
}

void ShapeRenderer::SetOffset(Vector2 offset) {
    m_offset = offset;
    m_loopDetail = -1;
}

void ShapeRenderer::SetOutline(float width, Color color) {
    m_outlineWidth = Positive(width);
    m_outlineColor = color;
}

const std::vector<Vector2>& ShapeRenderer::LocalOutline(float ppu) {
    // Curves get finer as they grow on screen; the loop is rebuilt only when that changes.
    int detail = 0;
    switch (m_kind) {
        case ShapeKind::Circle:
        case ShapeKind::Ring:
            detail = render_detail::CircleSegments(m_radius * ppu);
            break;
        case ShapeKind::RoundedRectangle:
            detail = std::clamp(render_detail::CircleSegments(m_cornerRadius * ppu) / 4, 2, 24);
            break;
        case ShapeKind::Capsule:
            detail = render_detail::CircleSegments(std::min(m_size.x, m_size.y) * 0.5f * ppu);
            break;
        default:
            detail = 0;
    }
    if (detail == m_loopDetail) return m_loop;
    m_loopDetail = detail;
    m_loop.clear();
    m_inner.clear();
    switch (m_kind) {
        case ShapeKind::Rectangle:
            render_detail::AppendRect(m_loop, m_offset, m_size);
            break;
        case ShapeKind::RoundedRectangle:
            render_detail::AppendRoundedRect(m_loop, m_offset, m_size, m_cornerRadius, detail);
            break;
        case ShapeKind::Circle:
            render_detail::AppendCircle(m_loop, m_offset, m_radius, detail);
            break;
        case ShapeKind::Ring:
            render_detail::AppendCircle(m_loop, m_offset, m_radius, detail);
            render_detail::AppendCircle(m_inner, m_offset, m_innerRadius, detail);
            break;
        case ShapeKind::Polygon:
            for (const Vector2& p : m_points) m_loop.push_back(p + m_offset);
            if (m_loop.size() >= 3) render_detail::MakeCounterClockwise(m_loop);
            break;
        case ShapeKind::Capsule:
            render_detail::AppendCapsule(m_loop, m_offset, m_size, detail);
            break;
    }
    return m_loop;
}

bool ShapeRenderer::TryDisc(render_detail::DrawContext& ctx) {
    // A small circle facing the camera is drawn as one anti-aliased disc. Outlined, with both
    // colours opaque, it is a disc of the outline colour under a smaller one of the fill: what
    // the polygon and its band show, at a third of the cost, so every preset that outlines
    // balls draws them this way (plain balls are discs on all of them too).
    if (m_kind != ShapeKind::Circle || !m_antiAlias) return false;
    const bool outlined = Outlined(ctx);
    Rgba8 rim;
    if (outlined) {
        if (!(m_outlineWidth < m_radius)) return false;
        rim = ToRgba8(OutlineColor());
        if (rim.a != 255) return false;
    }
    Rgba8 color;
    Loop none;
    if (!render_detail::UniformShade(render_detail::PrepareShade(MaterialAt(0), none), color))
        return false;
    if (outlined && color.a != 255) return false;
    // Anything near the camera plane goes the clipped polygon way.
    const CameraProjection& cam = ctx.camera();
    const Vector3 o = cam.ToView(ctx.LocalToWorld(m_offset));
    const Vector3 ox = cam.ToView(ctx.LocalToWorld(m_offset + Vector2{m_radius, 0}));
    const Vector3 oy = cam.ToView(ctx.LocalToWorld(m_offset + Vector2{0, m_radius}));
    if (!cam.orthographic && (o.z < cam.nearClip || ox.z < cam.nearClip || oy.z < cam.nearClip))
        return false;
    const Vector2 c = cam.ViewToPixel(o), u = cam.ViewToPixel(ox) - c, v = cam.ViewToPixel(oy) - c;
    float rx = u.magnitude(), ry = v.magnitude();
    float r = 0.5f * (rx + ry);
    // A big one shows its polygon less than a disc's cost would save: it goes the polygon way.
    if (r > 48.0f) return false;
    // Round when its radii are as long and at right angles (u.v / r is how far the axes of
    // the ellipse of equal radii differ).
    const float inner = 1.0f - m_outlineWidth / m_radius, slack = 0.04f * r + 0.05f;
    if (std::fabs(rx - ry) > slack || std::fabs(Vector2::Dot(u, v)) > slack * r)
        return TryEllipse(ctx, {o, ox - o, oy - o}, color, outlined, rim, inner);
    if (c.x + r < 0 || c.y + r < 0 || c.x - r > ctx.camera().width || c.y - r > ctx.camera().height)
        return true;
    if (outlined) {
        ctx.paths().Disc(c, r, rim);
        ctx.paths().Disc(c, r * inner, color);
        return true;
    }
    ctx.paths().Disc(c, r, color);
    return true;
}

Color ShapeRenderer::OutlineColor() const {
    return sharedMaterials().size() > 1 ? MaterialAt(1).color() : m_outlineColor;
}

void ShapeRenderer::DrawShadow(render_detail::DrawContext& ctx) {
    // Light from the upper left of the field, whatever way the shape itself is turned: the
    // shadow falls a little down and to the right in the world.
    const Vector3 centre = ctx.LocalToWorld(m_offset);
    const float rw = (ctx.LocalToWorld(m_offset + Vector2{m_radius, 0}) - centre).magnitude();
    const Vector3 at = centre + Vector3{0.35f * rw, -0.55f * rw, 0};
    Vector2 c, e;
    float depth;
    if (!ctx.ProjectWorld(at, c, depth) || !ctx.ProjectWorld(at + Vector3{rw, 0, 0}, e, depth))
        return;
    const float r = (e - c).magnitude();
    if (!(r > 0.2f) || c.x + 2 * r < 0 || c.y + 2 * r < 0 || c.x - 2 * r > ctx.camera().width ||
        c.y - 2 * r > ctx.camera().height)
        return;
    if (ctx.quality().shadowDetail >= 2) {
        ctx.paths().Disc(c, 1.25f * r, ToRgba8(Color{0, 0, 0, 0.1f}));
        ctx.paths().Disc(c, 1.05f * r, ToRgba8(Color{0, 0, 0, 0.14f}));
        ctx.paths().Disc(c, 0.85f * r, ToRgba8(Color{0, 0, 0, 0.12f}));
    } else {
        ctx.paths().Disc(c, r, ToRgba8(Color{0, 0, 0, 0.3f}));
    }
}

void ShapeRenderer::Draw(render_detail::DrawContext& ctx) {
    if (m_castsShadow && m_kind == ShapeKind::Circle && ctx.quality().shadowDetail > 0)
        DrawShadow(ctx);
    if (TryDisc(ctx)) return;
    const float ppu = ctx.PixelsPerLocalUnit();
    if (m_kind == ShapeKind::Ring) {
        DrawRing(ctx, ppu);
        return;
    }
    const Loop& loop = LocalOutline(ppu);
    if (loop.size() < 3) return;
    render_detail::Shade shade = render_detail::PrepareShade(MaterialAt(0), loop);
    render_detail::FillShaded(ctx, shade, loop, Smooth(ctx));
    if (Outlined(ctx)) DrawOutline(ctx, loop);
}

bool ShapeRenderer::Smooth(const render_detail::DrawContext& ctx) const {
    return m_antiAlias && ctx.quality().antiAliasing;
}

bool ShapeRenderer::Outlined(const render_detail::DrawContext& ctx) const {
    return m_outlineWidth > 0 && ctx.quality().outlineDetail > 0;
}

void ShapeRenderer::DrawRing(render_detail::DrawContext& ctx, float ppu) {
    LocalOutline(ppu);
    if (m_loop.size() < 3 || m_inner.size() != m_loop.size()) return;
    Loop outer, inner;
    if (!ctx.ProjectLoopStrict(m_loop, outer) || !ctx.ProjectLoopStrict(m_inner, inner)) return;
    render_detail::Shade shade = render_detail::PrepareShade(MaterialAt(0), m_loop);
    std::vector<Rgba8> oc(m_loop.size()), ic(m_inner.size());
    for (size_t i = 0; i < m_loop.size(); ++i) {
        oc[i] = render_detail::ShadeAt(shade, m_loop[i], ctx.LocalToWorld(m_loop[i]).y);
        ic[i] = render_detail::ShadeAt(shade, m_inner[i], ctx.LocalToWorld(m_inner[i]).y);
    }
    ctx.paths().FillBand(outer, inner, oc.data(), ic.data(), oc[0], true, Smooth(ctx));
}

void ShapeRenderer::DrawOutline(render_detail::DrawContext& ctx, const Loop& loop) {
    Loop inset, outer, inner;
    Loop ccw = loop;
    render_detail::MakeCounterClockwise(ccw);
    render_detail::OffsetLoop(ccw, -m_outlineWidth, inset);
    if (!ctx.ProjectLoopStrict(ccw, outer) || !ctx.ProjectLoopStrict(inset, inner)) return;
    const Color c = OutlineColor();
    // Simple outlines (the lower presets) go without the smoothing fringe.
    const bool smooth = Smooth(ctx) && ctx.quality().outlineDetail >= 2;
    ctx.paths().FillBand(outer, inner, nullptr, nullptr, ToRgba8(c), true, smooth);
}

}  // namespace engine
