#pragma once
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

// An open chain of two-sided segments through the points (local space, plus the offset).
class EdgeCollider2D final : public Collider2D {
public:
    const std::vector<Vector2>& points() const { return m_points; }
    // Needs at least two points; fewer are logged and leave the collider without a shape.
    void SetPoints(std::vector<Vector2> points);

    void AppendShapes(detail::ShapeSink& sink) const override;

private:
    std::vector<Vector2> m_points{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

}  // namespace engine
