#pragma once
// A value picked by dragging along a track. The track is the handle's parent rect (or the fill's
// parent, or the slider's own rect); pressing the track jumps the value there, pressing the
// handle keeps the grab offset. The fill rect's and handle's anchors follow the value.
#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class RectTransform;

class Slider final : public Selectable, public IDragHandler {
public:
    enum class Direction : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Event<float> onValueChanged;

    float minValue() const { return m_min; }
    float maxValue() const { return m_max; }
    // Logged and ignored when not finite; a reversed range is put in order.
    void SetRange(float minValue, float maxValue);
    bool wholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool on);
    float value() const { return m_value; }
    // Clamped to the range and rounded when whole numbers; raises onValueChanged if it changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    Direction direction() const { return m_direction; }
    void SetDirection(Direction d);

    RectTransform* fillRect() const { return m_fillRect.get(); }
    void SetFillRect(RectTransform* rect);
    RectTransform* handleRect() const { return m_handleRect.get(); }
    void SetHandleRect(RectTransform* rect);

    void OnPointerDown(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& /*e*/) override {}
    bool usesDragThreshold() const override { return false; }

private:
    void Assign(float value, bool notify);
    float Normalize(float value) const;
    void UpdateVisuals();
    void UpdateFromPointer(Vector2 screenPos);
    RectTransform* Track() const;
    int axis() const;
    bool reversed() const;

    float m_min = 0;
    float m_max = 1;
    float m_value = 0;
    bool m_wholeNumbers = false;
    Direction m_direction = Direction::LeftToRight;
    Ref<RectTransform> m_fillRect;
    Ref<RectTransform> m_handleRect;
    Vector2 m_grabOffset;  // handle-local, when the press began on the handle
};

}  // namespace engine::ui
