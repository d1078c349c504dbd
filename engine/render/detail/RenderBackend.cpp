#include "engine/render/detail/RenderBackend.h"

#include <algorithm>
#include <cmath>

namespace engine::render_detail {

void RenderBackend::Ellipse(float cx, float cy, float ux, float uy, float vx, float vy,
                            Rgba8 color) {
    // Rings half a pixel either side of the rim, along its normal, as a disc's fringe.
    const float j = ux * vy - uy * vx;
    const float reach = std::sqrt(std::max(ux * ux + uy * uy, vx * vx + vy * vy));
    if (!(std::fabs(j) > 1e-6f) || !std::isfinite(reach) || !std::isfinite(cx) ||
        !std::isfinite(cy))
        return;
    const size_t n = static_cast<size_t>(
        std::clamp(static_cast<int>(std::min(reach, 1e4f) * 1.5f) + 8, 12, 128));
    // Outward is to the right of the rim's tangent for a counter-clockwise turn from u to v.
    const float out = j > 0 ? 0.5f : -0.5f;
    Rgba8 clear = color;
    clear.a = 0;
    const bool coverage = perPixelCoverage();
    std::vector<RVertex> inner(n), outer(n);
    for (size_t i = 0; i < n; ++i) {
        const float t = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
        const float c = std::cos(t), s = std::sin(t);
        const float px = cx + ux * c + vx * s, py = cy + uy * c + vy * s;
        // The normal from the tangent -u sin t + v cos t.
        const float tx = vx * c - ux * s, ty = vy * c - uy * s;
        const float len = std::sqrt(tx * tx + ty * ty);
        const float nx = len > 0 ? ty / len * out : 0, ny = len > 0 ? -tx / len * out : 0;
        inner[i] = {px - nx, py - ny, 0, 0, color, 1};
        outer[i] = {px + nx, py + ny, 0, 0, coverage ? color : clear, coverage ? 0.0f : 1.0f};
    }
    FringedConvexFill(inner.data(), outer.data(), n);
}

}  // namespace engine::render_detail
