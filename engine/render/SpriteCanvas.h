#pragma once
// What a sprite painter registered by the application draws on: a 100x100 design box, y down,
// shapes painted anti-aliased in call order. The painter runs each time the sprite is drawn at
// a new size, so it must depend on nothing but its own captured data.
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

namespace render_detail {
class VectorCanvas;
}

class SpriteCanvas {
public:
    explicit SpriteCanvas(render_detail::VectorCanvas& canvas) : m_canvas(canvas) {}

    void Circle(Vector2 centre, float radius, Color color);
    // A circle stroked `width` wide, centred on `radius`.
    void Ring(Vector2 centre, float radius, float width, Color color);
    void Box(Vector2 min, Vector2 max, float cornerRadius, Color color);
    // A round-capped segment `width` wide.
    void Line(Vector2 a, Vector2 b, float width, Color color);
    // A simple polygon; `inset` > 0 paints it shrunk by that much (the fill inside an outline).
    void Polygon(const std::vector<Vector2>& points, Color color, float inset = 0);

private:
    render_detail::VectorCanvas& m_canvas;
};

using SpritePainter = std::function<void(SpriteCanvas&)>;

}  // namespace engine
