/*
 * Validates a box's size and hands the physics module its four corners, built afresh from the
 * current size and offset on each request.
 */
#include "engine/physics/BoxCollider2D.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/detail/ShapeSink.h"

namespace engine {

void BoxCollider2D::SetSize(Vector2 size) {
    constexpr float kMin = 1e-4f;
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || size.x < kMin || size.y < kMin) {
        Log::Warning(fmt::format("BoxCollider2D on '{}': size ({}, {}) has a side below {}; raised",
                                 gameObject().name(), size.x, size.y, kMin));
        // Each side is repaired separately: (NaN, 2) becomes (0.0001, 2).
        size.x = std::isfinite(size.x) ? std::max(size.x, kMin) : kMin;
        size.y = std::isfinite(size.y) ? std::max(size.y, kMin) : kMin;
    }
    m_size = size;
    ShapeChanged();
}

void BoxCollider2D::AppendShapes(detail::ShapeSink& sink) const {
    const Vector2 c = offset();
    const Vector2 h = m_size * 0.5f;
    // Corners run counter-clockwise from the lower left; size (2, 1) at offset (0, 0) starts at
    // (-1, -0.5).
    const Vector2 corners[4] = {{c.x - h.x, c.y - h.y},
                                {c.x + h.x, c.y - h.y},
                                {c.x + h.x, c.y + h.y},
                                {c.x - h.x, c.y + h.y}};
    sink.AddPolygon(corners, 4);
}

}  // namespace engine
