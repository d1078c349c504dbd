#pragma once
// Flat shapes in the object's local xy plane (the stand-in for meshes): rectangle, rounded
// rectangle, circle, ring, polygon (convex or simple concave) and capsule. Sizes are local
// units, centred on the object plus `offset`. Slot 0 of the material list paints the fill;
// slot 1, when present, paints the outline (otherwise `outlineColor`).
#include <vector>

#include "engine/render/Drawable.h"

namespace engine {

enum class ShapeKind { Rectangle, RoundedRectangle, Circle, Ring, Polygon, Capsule };

class ShapeRenderer : public Drawable {
public:
    void SetRectangle(Vector2 size);
    void SetRoundedRectangle(Vector2 size, float cornerRadius);
    void SetCircle(float radius);
    void SetRing(float outerRadius, float innerRadius);
    // A simple polygon, either winding; fewer than three points draws nothing (logged).
    void SetPolygon(std::vector<Vector2> points);
    void SetCapsule(Vector2 size);

    ShapeKind kind() const { return m_kind; }
    Vector2 size() const { return m_size; }
    float radius() const { return m_radius; }
    float innerRadius() const { return m_innerRadius; }
    float cornerRadius() const { return m_cornerRadius; }
    const std::vector<Vector2>& points() const { return m_points; }

    Vector2 offset() const { return m_offset; }
    void SetOffset(Vector2 offset);
    // Outline drawn inside the edge, in local units; 0 for none.
    float outlineWidth() const { return m_outlineWidth; }
    Color outlineColor() const { return m_outlineColor; }
    void SetOutline(float width, Color color);
    // A round shadow under circles, on the presets that draw shadows: one blob, or a soft
    // two-layer one on the best presets.
    bool castsShadow() const { return m_castsShadow; }
    void SetCastsShadow(bool on) { m_castsShadow = on; }
    bool antiAliasing() const { return m_antiAlias; }
    void SetAntiAliasing(bool on) { m_antiAlias = on; }

    void Draw(render_detail::DrawContext& ctx) override;
    bool drawsOffThread() const override { return true; }

private:
    const std::vector<Vector2>& LocalOutline(float pixelsPerUnit);
    void DrawRing(render_detail::DrawContext& ctx, float ppu);
    void DrawOutline(render_detail::DrawContext& ctx, const std::vector<Vector2>& loop);
    bool TryDisc(render_detail::DrawContext& ctx);
    // Edge smoothing and outlines as this shape and the frame's quality switches allow.
    bool Smooth(const render_detail::DrawContext& ctx) const;
    bool Outlined(const render_detail::DrawContext& ctx) const;
    Color OutlineColor() const;
    void DrawShadow(render_detail::DrawContext& ctx);

    ShapeKind m_kind = ShapeKind::Rectangle;
    Vector2 m_size{1, 1};
    float m_radius = 0.5f;
    float m_innerRadius = 0.25f;
    float m_cornerRadius = 0.1f;
    std::vector<Vector2> m_points;
    Vector2 m_offset;
    float m_outlineWidth = 0;
    Color m_outlineColor = Color::black();
    bool m_antiAlias = true;
    bool m_castsShadow = false;

    std::vector<Vector2> m_loop, m_inner;
    int m_loopDetail = -1;  // segment count the cached loop was built with
};

}  // namespace engine
