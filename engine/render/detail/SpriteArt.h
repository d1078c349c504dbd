#pragma once
// The drawings behind procedural sprites: icons and basic shapes on a 100x100 design box, and
// flags from their table designs.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/FlagTable.h"
#include "engine/render/StyleGuide.h"
#include "engine/render/detail/VectorCanvas.h"

namespace engine::render_detail {

// Icon ids without the "icon/" prefix, in a stable order.
const std::vector<std::string>& IconIds();
// Draws icon `id` (aliases accepted: "gear", "x", "camera"); false when unknown.
bool DrawIcon(std::string_view id, VectorCanvas& canvas, const StyleGuide& style);

// Basic white shapes without the "shape/" prefix: circle, soft, square, rounded, ring.
const std::vector<std::string>& ShapeIds();
bool DrawShape(std::string_view id, VectorCanvas& canvas);

// Paints the flag over the whole canvas (pixel space), corners slightly rounded.
void DrawFlag(const FlagDesign& flag, VectorCanvas& canvas);

}  // namespace engine::render_detail
