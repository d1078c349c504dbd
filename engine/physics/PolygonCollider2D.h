#pragma once
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

// A simple polygon (one outline, either winding, convex or not) in local space, plus the offset.
// Concave outlines are split into convex pieces; a self-crossing one falls back to its hull.
class PolygonCollider2D final : public Collider2D {
public:
    PolygonCollider2D();

    const std::vector<Vector2>& points() const { return m_points; }
    // Needs at least three points not all in a line; others leave the collider without a shape.
    void SetPoints(std::vector<Vector2> points);

    void AppendShapes(detail::ShapeSink& sink) const override;

private:
    // False when the outline crosses itself (its hull is used).
    bool Decompose();

    std::vector<Vector2> m_points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    std::vector<std::vector<Vector2>> m_pieces;  // convex, at most 8 points each
};

}  // namespace engine
