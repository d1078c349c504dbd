/*
 * Validates a circle's radius and passes it on, with the offset as centre, when shapes are
 * requested.
 */
#include "engine/physics/CircleCollider2D.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/detail/ShapeSink.h"

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
    constexpr float kMin = 1e-4f;
    if (!std::isfinite(radius) || radius < kMin) {
        Log::Warning(fmt::format("CircleCollider2D on '{}': radius {} is below {}; using {}",
                                 gameObject().name(), radius, kMin, kMin));
        // NaN and infinity also end up here, replacing the previous radius instead of keeping it.
        radius = kMin;
    }
    m_radius = radius;
    ShapeChanged();
}

void CircleCollider2D::AppendShapes(detail::ShapeSink& sink) const {
    sink.AddCircle(offset(), m_radius);
}

}  // namespace engine
