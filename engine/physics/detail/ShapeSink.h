#pragma once
// Engine-side description of a collider's convex pieces, filled by Collider2D::AppendShapes.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine::detail {

struct ShapeDesc {
    enum class Kind : uint8_t { Circle, Polygon, Segment };
    Kind kind = Kind::Circle;
    int count = 0;                    // polygon points (3..8); 2 for a segment; 1 for a circle
    std::array<Vector2, 8> points{};  // a circle's centre is points[0]
    float radius = 0;
};

class ShapeSink {
public:
    void AddCircle(Vector2 center, float radius);
    // A convex outline of 3 to 8 points; extra points are dropped.
    void AddPolygon(const Vector2* points, int count);
    void AddSegment(Vector2 a, Vector2 b);

    const std::vector<ShapeDesc>& shapes() const { return m_shapes; }
    void Clear() { m_shapes.clear(); }

private:
    std::vector<ShapeDesc> m_shapes;
};

}  // namespace engine::detail
