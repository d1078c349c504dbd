/*
 * Passes shape calls on to the wrapped canvas after dropping circles, rings, lines and boxes
 * without a positive size; a polygon is painted through a distance function instead.
 */
#include "engine/render/SpriteCanvas.h"

#include <algorithm>

#include "engine/render/detail/VectorCanvas.h"

namespace engine {

void SpriteCanvas::Circle(Vector2 centre, float radius, Color color) {
    if (radius > 0) m_canvas.Circle(centre, radius, color);
}

void SpriteCanvas::Ring(Vector2 centre, float radius, float width, Color color) {
    if (radius > 0 && width > 0) m_canvas.Ring(centre, radius, width, color);
}

void SpriteCanvas::Box(Vector2 min, Vector2 max, float cornerRadius, Color color) {
    if (max.x > min.x && max.y > min.y) m_canvas.Box(min, max, std::max(cornerRadius, 0.0f), color);
}

void SpriteCanvas::Line(Vector2 a, Vector2 b, float width, Color color) {
    if (width > 0) m_canvas.Line(a, b, width, color);
}

void SpriteCanvas::Polygon(const std::vector<Vector2>& points, Color color, float inset) {
    if (points.size() < 3) return;
    Vector2 lo = points[0], hi = points[0];
    for (const Vector2& q : points) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    // The box around the points is area enough for an inset of zero or more. Adding the inset
    // moves the edge inward: a spot at distance -3 with inset 5 becomes 2, which is outside.
    m_canvas.Paint(lo, hi, color,
                   [&](Vector2 p) { return render_detail::sdf::Polygon(p, points) + inset; });
}

}  // namespace engine
