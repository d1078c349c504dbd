#include "engine/render/detail/Shading.h"

#include <algorithm>
#include <cmath>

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
    // Field: the bottom colour everywhere, the top colour above the height, then the line.
    const HeightFn h = HeightOf(ctx.pose());
    const Vector2 normal{h.a, h.b};
    if (ctx.ProjectLoop(local, pixels))
        ctx.paths().Fill(pixels, nullptr, ToRgba8(s.bottom), antiAlias);
    Loop part, band;
    if (normal.sqrMagnitude() < 1e-12f) {
        // The shape lies flat across heights: all one side.
        if (h.y0 >= s.height && ctx.ProjectLoop(local, pixels))
            ctx.paths().Fill(pixels, nullptr, ToRgba8(s.top), antiAlias);
        return;
    }
    ClipHalfPlane(local, -normal, -(s.height - h.y0), part);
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
