#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// A circle; its radius scales with the larger of the transform's x and y scales.
class CircleCollider2D final : public Collider2D {
public:
    float radius() const { return m_radius; }
    // Radii below 0.0001 are logged and raised to it.
    void SetRadius(float radius);

    void AppendShapes(detail::ShapeSink& sink) const override;

private:
    float m_radius = 0.5f;
};

}  // namespace engine
