#pragma once
// A small anti-aliased vector painter for procedural sprites. Shapes are signed distance
// functions (negative inside) in design units, mapped to pixels by a uniform scale and offset;
// coverage comes from the distance in pixels, so every edge is smooth at any size.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/render/detail/Pixel.h"

namespace engine::render_detail {

namespace sdf {
float Circle(Vector2 p, Vector2 c, float r);
// Axis-aligned box from `min` to `max` with rounded corners of `radius`.
float Box(Vector2 p, Vector2 min, Vector2 max, float radius = 0.0f);
// Round-capped segment of full width `width`.
float Segment(Vector2 p, Vector2 a, Vector2 b, float width);
float Polygon(Vector2 p, const std::vector<Vector2>& pts);
// An arc of the circle (c, r) from angle a0 to a1 (degrees, clockwise on screen from +x),
// stroked `width` wide with round ends.
float Arc(Vector2 p, Vector2 c, float r, float a0, float a1, float width);
std::vector<Vector2> StarPoints(Vector2 c, float rOuter, float rInner, int points,
                                float rotationDeg);
}  // namespace sdf

class VectorCanvas {
public:
    VectorCanvas(int width, int height);

    int width() const { return m_image->width; }
    int height() const { return m_image->height; }
    // Design point = (pixel - offset) / scale.
    void SetTransform(float scale, Vector2 offset);
    // Fits a design box of `designW` x `designH` centred in the canvas.
    void FitDesign(float designW, float designH);
    float scale() const { return m_scale; }

    // Paints `shape` (a distance function over design points) in `color` inside the design
    // bounding box [min, max].
    template <class Sdf>
    void Paint(Vector2 min, Vector2 max, Color color, Sdf&& shape) {
        Apply(min, max, PremultipliedFromColor(color), false, shape);
    }
    // Clears what `shape` covers back towards transparent.
    template <class Sdf>
    void Erase(Vector2 min, Vector2 max, Sdf&& shape) {
        Apply(min, max, 0u, true, shape);
    }
    // Multiplies everything by the coverage of `shape` (rounded flag corners).
    template <class Sdf>
    void Mask(Sdf&& shape) {
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) {
                float c = Coverage(shape(ToDesign(x, y)));
                uint32_t& px = m_image->pixels[static_cast<size_t>(y) * width() + x];
                if (c < 1.0f) px = ScalePixel(px, static_cast<uint32_t>(c * 255.0f + 0.5f));
            }
    }

    // Convenience shapes.
    void Circle(Vector2 c, float r, Color color);
    void Box(Vector2 min, Vector2 max, float radius, Color color);
    void Line(Vector2 a, Vector2 b, float width, Color color);
    void Polygon(const std::vector<Vector2>& pts, Color color);
    void Ring(Vector2 c, float r, float width, Color color);
    void Arc(Vector2 c, float r, float a0, float a1, float width, Color color);

    std::shared_ptr<Image> Finish() { return std::move(m_image); }

private:
    Vector2 ToDesign(int x, int y) const {
        return {(static_cast<float>(x) + 0.5f - m_offset.x) / m_scale,
                (static_cast<float>(y) + 0.5f - m_offset.y) / m_scale};
    }
    float Coverage(float designDistance) const {
        return std::clamp(0.5f - designDistance * m_scale, 0.0f, 1.0f);
    }

    template <class Sdf>
    void Apply(Vector2 min, Vector2 max, uint32_t src, bool erase, Sdf& shape) {
        int x0 = std::max(0, static_cast<int>(std::floor(min.x * m_scale + m_offset.x)) - 1);
        int y0 = std::max(0, static_cast<int>(std::floor(min.y * m_scale + m_offset.y)) - 1);
        int x1 = std::min(width(), static_cast<int>(std::ceil(max.x * m_scale + m_offset.x)) + 1);
        int y1 = std::min(height(), static_cast<int>(std::ceil(max.y * m_scale + m_offset.y)) + 1);
        for (int y = y0; y < y1; ++y) {
            uint32_t* row = m_image->pixels.data() + static_cast<size_t>(y) * width();
            for (int x = x0; x < x1; ++x) {
                float c = Coverage(shape(ToDesign(x, y)));
                if (c <= 0.0f) continue;
                uint32_t k = static_cast<uint32_t>(c * 255.0f + 0.5f);
                if (erase) {
                    row[x] = ScalePixel(row[x], 255 - k);
                } else {
                    row[x] = BlendOver(row[x], k >= 255 ? src : ScalePixel(src, k));
                }
            }
        }
    }

    std::shared_ptr<Image> m_image;
    float m_scale = 1.0f;
    Vector2 m_offset;
};

}  // namespace engine::render_detail
