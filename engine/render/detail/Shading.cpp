#include "engine/render/detail/Shading.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine::render_detail {

namespace {
Color AddEmission(Color base, Color emission) {
    return {std::min(1.0f, base.r + emission.r), std::min(1.0f, base.g + emission.g),
            std::min(1.0f, base.b + emission.b), base.a};
}

// World height as a linear function of local (x, y): y0 + a x + b y.
struct HeightFn {
    float y0, a, b;
};

HeightFn HeightOf(const RenderPose& pose) {
    Vector3 ax = pose.rotation * Vector3{pose.scale.x, 0, 0};
    Vector3 ay = pose.rotation * Vector3{0, pose.scale.y, 0};
    return {pose.position.y, ax.y, ay.y};
}

// The rows [y0, y1) the bottom colour's inside needs under an opaque top part `top` (local) of
// `field` (pixels), split where normal . p = limit: the top's own inside covers every pixel
// more than half a pixel on its side of the split, so rows a pixel and a half clear of it are
// left to the top. False when the split is steep on screen (nothing is left out then).
bool BottomRows(DrawContext& ctx, const Loop& top, Vector2 normal, float limit, const Loop& field,
                int& y0, int& y1) {
    // The split's two ends are the top part's corners on it.
    const float tolerance = 1e-4f * (std::fabs(limit) + normal.magnitude());
    Vector2 l{1e30f, 0}, r{-1e30f, 0}, mid;
    for (const Vector2& p : top) {
        Vector2 px;
        float depth;
        if (!ctx.ProjectWorld(ctx.LocalToWorld(p), px, depth)) return false;
        mid = mid + px / static_cast<float>(top.size());
        if (!(std::fabs(Vector2::Dot(normal, p) - limit) <= tolerance)) continue;
        if (px.x < l.x) l = px;
        if (px.x > r.x) r = px;
    }
    if (!(r.x - l.x >= 1.0f)) return false;
    const float slope = (r.y - l.y) / (r.x - l.x);
    if (!(std::fabs(slope) <= 1.0f)) return false;
    float x0 = field[0].x, x1 = field[0].x;
    for (const Vector2& p : field) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    // The split's height on screen across the whole field.
    const float a = l.y + slope * (x0 - l.x), b = l.y + slope * (x1 - l.x);
    const float lineAtMid = l.y + slope * (mid.x - l.x);
    y0 = std::numeric_limits<int>::min();
    y1 = std::numeric_limits<int>::max();
    if (mid.y < lineAtMid) {
        y0 = static_cast<int>(std::floor(std::clamp(std::min(a, b) - 1.5f, -1e9f, 1e9f))) + 1;
    } else {
        y1 = static_cast<int>(std::ceil(std::clamp(std::max(a, b) + 0.5f, -1e9f, 1e9f)));
    }
    return true;
}
}  // namespace

Shade PrepareShade(const Material& m, const Loop& localBounds) {
    Shade s;
    s.shader = m.builtinShader();
    if (!m.knownShader() && !m.warnedUnknownShader() && m.MarkWarnedUnknownShader()) {
        Log::Warning(fmt::format("Material \"{}\": unknown shader \"{}\"; drawn as Unlit", m.name(),
                                 m.shader()));
    }
    using C = Material::KnownColor;
    using F = Material::KnownFloat;
    s.base = AddEmission(m.color(), m.Known(C::Emission, Color::clear()));
    s.bottom = m.Known(C::Bottom, s.base);
    s.top = m.Known(C::Top, s.base);
    s.line = m.Known(C::Line, Color::white());
    s.height = m.Known(F::Height, 0.0f);
    s.lineWidth = std::max(0.0f, m.Known(F::LineWidth, 0.08f));
    if (!localBounds.empty()) {
        s.minY = s.maxY = localBounds[0].y;
        for (const Vector2& p : localBounds) {
            s.minY = std::min(s.minY, p.y);
            s.maxY = std::max(s.maxY, p.y);
        }
    }
    return s;
}

Rgba8 ShadeAt(const Shade& s, Vector2 local, float worldY) {
    switch (s.shader) {
        case BuiltinShader::Gradient: {
            float span = s.maxY - s.minY;
            float t = span > 1e-6f ? (local.y - s.minY) / span : 0.5f;
            return ToRgba8(Color::Lerp(s.bottom, s.top, t));
        }
        case BuiltinShader::Field:
            return ToRgba8(worldY < s.height ? s.bottom : s.top);
        case BuiltinShader::Unlit:
        default:
            return ToRgba8(s.base);
    }
}

bool UniformShade(const Shade& s, Rgba8& color) {
    if (s.shader == BuiltinShader::Unlit ||
        (s.shader == BuiltinShader::Gradient && s.bottom == s.top)) {
        color = ToRgba8(s.shader == BuiltinShader::Unlit ? s.base : s.bottom);
        return true;
    }
    return false;
}

void FillShaded(DrawContext& ctx, const Shade& s, const Loop& local, bool antiAlias) {
    Loop pixels, clippedLocal;
    Rgba8 uniform;
    if (UniformShade(s, uniform)) {
        if (ctx.ProjectLoop(local, pixels)) ctx.paths().Fill(pixels, nullptr, uniform, antiAlias);
        return;
    }
    if (s.shader == BuiltinShader::Gradient) {
        if (!ctx.ProjectLoop(local, pixels, &clippedLocal)) return;
        std::vector<Rgba8> colors(clippedLocal.size());
        for (size_t i = 0; i < clippedLocal.size(); ++i) colors[i] = ShadeAt(s, clippedLocal[i], 0);
        ctx.paths().Fill(pixels, colors.data(), uniform, antiAlias);
        return;
    }
    // Field: the bottom colour everywhere (its inside only where the top leaves any of it to
    // see), the top colour above the height, then the line.
    const HeightFn h = HeightOf(ctx.pose());
    const Vector2 normal{h.a, h.b};
    Loop part, band;
    const bool flat = normal.sqrMagnitude() < 1e-12f;
    if (!flat) ClipHalfPlane(local, -normal, -(s.height - h.y0), part);
    if (ctx.ProjectLoop(local, pixels)) {
        int y0, y1;
        if (!flat && part.size() >= 3 && ToRgba8(s.top).a == 255 &&
            BottomRows(ctx, part, normal, s.height - h.y0, pixels, y0, y1))
            ctx.paths().FillRows(pixels, ToRgba8(s.bottom), y0, y1, antiAlias);
        else
            ctx.paths().Fill(pixels, nullptr, ToRgba8(s.bottom), antiAlias);
    }
    if (flat) {
        // The shape lies flat across heights: all one side.
        if (h.y0 >= s.height && ctx.ProjectLoop(local, pixels))
            ctx.paths().Fill(pixels, nullptr, ToRgba8(s.top), antiAlias);
        return;
    }
    if (part.size() >= 3 && ctx.ProjectLoop(part, pixels))
        ctx.paths().Fill(pixels, nullptr, ToRgba8(s.top), antiAlias);
    if (s.lineWidth > 0 && s.line.a > 0) {
        ClipHalfPlane(local, normal, s.height + s.lineWidth * 0.5f - h.y0, part);
        ClipHalfPlane(part, -normal, -(s.height - s.lineWidth * 0.5f - h.y0), band);
        if (band.size() >= 3 && ctx.ProjectLoop(band, pixels))
            ctx.paths().Fill(pixels, nullptr, ToRgba8(s.line), antiAlias);
    }
}

}  // namespace engine::render_detail
