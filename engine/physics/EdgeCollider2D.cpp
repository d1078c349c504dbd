/*
 * Keeps a list of points and turns each neighbouring pair into a segment, shifted by the offset.
 */
#include "engine/physics/EdgeCollider2D.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/detail/ShapeSink.h"

namespace engine {

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    // Dropping a bad point joins its neighbours: A, NaN, B becomes the single segment A to B.
    std::erase_if(points, [](Vector2 p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
    if (points.size() < 2)
        Log::Warning(
            fmt::format("EdgeCollider2D on '{}': needs at least two finite points (got {})",
                        gameObject().name(), points.size()));
    m_points = std::move(points);
    ShapeChanged();
}

void EdgeCollider2D::AppendShapes(detail::ShapeSink& sink) const {
    const Vector2 o = offset();
    // Written as i + 1 because size() - 1 would wrap around on an empty list.
    for (size_t i = 0; i + 1 < m_points.size(); ++i)
        sink.AddSegment(m_points[i] + o, m_points[i + 1] + o);
}

}  // namespace engine
