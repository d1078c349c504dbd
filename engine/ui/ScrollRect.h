#pragma once
// A dragged list: moves its content rect inside a viewport (its own rect by default, or a child
// of its object), which clips the content for drawing and pointer hits. The content must be a
// child of the viewport; put a raycast target (a transparent Image will do) on the ScrollRect's
// object so drags between items are caught. Once a drag moved past the EventSystem's threshold
// the item under it gets no click. Motion runs on unscaled time, so lists keep working while the
// game is paused.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

class RectTransform;

class ScrollRect final : public Behaviour, public IDragHandler {
public:
    enum class MovementType : uint8_t { Clamped, Elastic };

    RectTransform* content() const { return m_content.get(); }
    void SetContent(RectTransform* content);
    // Null: this object's own rect.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* viewport);
    bool clipsObject(const RectTransform& rect) const;

    bool vertical() const { return m_vertical; }
    void SetVertical(bool on) { m_vertical = on; }
    bool horizontal() const { return m_horizontal; }
    void SetHorizontal(bool on) { m_horizontal = on; }
    MovementType movementType() const { return m_movementType; }
    void SetMovementType(MovementType type) { m_movementType = type; }
    // Elastic: seconds to spring back into bounds.
    float elasticity() const { return m_elasticity; }
    void SetElasticity(float seconds);
    bool inertia() const { return m_inertia; }
    void SetInertia(bool on) { m_inertia = on; }
    // Fraction of the velocity left after one second of gliding.
    float decelerationRate() const { return m_decelerationRate; }
    void SetDecelerationRate(float rate);

    // Canvas units per second, in the viewport's space.
    Vector2 velocity() const { return m_velocity; }
    void StopMovement() { m_velocity = {}; }
    bool isDragging() const { return m_dragging; }

    // 1 at the top (also when the content fits), 0 at the bottom.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    // 0 at the left, 1 at the right.
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);

    void OnInitializePotentialDrag(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Vector2 min, max;
    };
    bool Geometry(Bounds& view, Bounds& content) const;
    Vector2 Offset(const Bounds& view, const Bounds& content) const;
    Vector2 ContentMin() const;
    void MoveContent(Vector2 viewDelta);
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(int axis, float value);
    void Glide(float dt);
    bool AxisEnabled(int axis) const { return axis == 0 ? m_horizontal : m_vertical; }

    Ref<RectTransform> m_content;
    Ref<RectTransform> m_viewport;
    bool m_viewportSet = false;
    bool m_vertical = true;
    bool m_horizontal = false;
    MovementType m_movementType = MovementType::Elastic;
    float m_elasticity = 0.1f;
    bool m_inertia = true;
    float m_decelerationRate = 0.135f;

    bool m_dragging = false;
    Vector2 m_velocity;
    Vector2 m_pointerStart;  // viewport local
    Vector2 m_contentStart;  // content anchored position
    Vector2 m_prevContentMin;
    bool m_hasPrev = false;
};

}  // namespace engine::ui
