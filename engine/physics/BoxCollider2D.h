#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// An axis-aligned box in the collider's local space, centred on the offset.
class BoxCollider2D final : public Collider2D {
public:
    Vector2 size() const { return m_size; }
    // Sides below 0.0001 are logged and raised to it.
    void SetSize(Vector2 size);

    void AppendShapes(detail::ShapeSink& sink) const override;

private:
    Vector2 m_size{1.0f, 1.0f};
};

}  // namespace engine
