#pragma once
// The built-in shaders, evaluated on the CPU: colours per vertex and the Field split.
#include "engine/render/Material.h"
#include "engine/render/detail/DrawContext.h"
#include "engine/render/detail/Pixel.h"

namespace engine::render_detail {

struct Shade {
    BuiltinShader shader = BuiltinShader::Unlit;
    Color base, bottom, top, line;
    float height = 0, lineWidth = 0;
    float minY = 0, maxY = 1;  // local bounds for Gradient
};

// Reads the material once per draw; logs an unknown shader once per material.
Shade PrepareShade(const Material& material, const Loop& localBounds);
// Colour at one vertex (Field picks a side by world height).
Rgba8 ShadeAt(const Shade& shade, Vector2 local, float worldY);
// True when the whole shape has one colour under this shade.
bool UniformShade(const Shade& shade, Rgba8& color);

// Fills a local loop with the shade, projected through the context; Field shapes are split at
// the height (exact for convex loops).
void FillShaded(DrawContext& ctx, const Shade& shade, const Loop& local, bool antiAlias);

}  // namespace engine::render_detail
