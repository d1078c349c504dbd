/*
 * Keeps a value within a range and shows it through the anchors of a fill and a handle rect. Value
 * changes pass through Assign, which clamps, rounds, updates the visuals and then notifies.
 * Pointer input is converted to a 0..1 fraction along the track and takes the same path.
 */
#include "engine/ui/Slider.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
float& At(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
}  // namespace

void Slider::SetRange(float minValue, float maxValue) {
    if (!std::isfinite(minValue) || !std::isfinite(maxValue)) {
        Log::Warning(fmt::format("Slider '{}': ignored non-finite range", name()));
        return;
    }
    // Reversed ends are accepted: (10, 0) becomes 0..10.
    if (minValue > maxValue) std::swap(minValue, maxValue);
    m_min = minValue;
    m_max = maxValue;
    // Fits the current value into the new range, which can raise onValueChanged.
    Assign(m_value, true);
}

void Slider::SetWholeNumbers(bool on) {
    m_wholeNumbers = on;
    Assign(m_value, true);
}

void Slider::SetValue(float value) {
    Assign(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Assign(value, false);
}

float Slider::Normalize(float value) const {
    // An empty range yields 0 instead of dividing by zero.
    return m_max > m_min ? (value - m_min) / (m_max - m_min) : 0.0f;
}

float Slider::normalizedValue() const {
    return Normalize(m_value);
}

void Slider::SetNormalizedValue(float t) {
    if (!std::isfinite(t)) {
        Log::Warning(fmt::format("Slider '{}': ignored non-finite value", name()));
        return;
    }
    SetValue(Mathf::LerpUnclamped(m_min, m_max, Mathf::Clamp01(t)));
}

void Slider::SetDirection(Direction d) {
    m_direction = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    m_fillRect = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    m_handleRect = rect;
    UpdateVisuals();
}

void Slider::Assign(float value, bool notify) {
    if (!std::isfinite(value)) {
        Log::Warning(fmt::format("Slider '{}': ignored non-finite value", name()));
        return;
    }
    value = Mathf::Clamp(value, m_min, m_max);
    // Rounding can leave the range, hence the second clamp: with a maximum of 2.7, 2.7 rounds to 3
    // and returns to 2.7, so a fractional bound can still give a fractional value.
    if (m_wholeNumbers) value = Mathf::Clamp(Mathf::RoundToEven(value), m_min, m_max);
    const bool changed = value != m_value;
    m_value = value;
    // Runs even for an unchanged value, since a new range moves the handle too.
    UpdateVisuals();
    // Comes last so listeners see the new value and visuals. A listener that sets the same value
    // again causes no further event.
    if (changed && notify) onValueChanged.Invoke(m_value);
}

int Slider::axis() const {
    return m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom;
}

void Slider::UpdateVisuals() {
    const int a = axis();
    // Anchors count from the left or bottom, so reversed directions mirror the fraction.
    // RightToLeft at 0.25 gives t = 0.75: the fill spans 0.75..1 and the handle sits at 0.75.
    const float t = reversed() ? 1.0f - normalizedValue() : normalizedValue();
    if (RectTransform* fill = m_fillRect.get()) {
        Vector2 min = Vector2::zero(), max = Vector2::one();
        if (reversed())
            At(min, a) = t;
        else
            At(max, a) = t;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = m_handleRect.get()) {
        // The other axis keeps its 0..1 anchors, so the handle stretches across the track.
        Vector2 min = Vector2::zero(), max = Vector2::one();
        At(min, a) = At(max, a) = t;
        handle->SetAnchors(min, max);
    }
}

RectTransform* Slider::Track() const {
    // The anchors are fractions of the parent's rect, so the pointer has to be measured against
    // that same rect.
    if (RectTransform* handle = m_handleRect.get()) return handle->parentRect();
    if (RectTransform* fill = m_fillRect.get()) return fill->parentRect();
    return GetComponent<RectTransform>();
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // Checked again because the base handler returns nothing when it refuses a press.
    if (!IsInteractable()) return;
    // An offset left from an earlier grab would shift a press on the bare track.
    m_grabOffset = {};
    RectTransform* handle = m_handleRect.get();
    if (handle && handle->ContainsScreenPoint(e.position)) {
        // Grabbing the handle keeps it under the finger instead of jumping to its centre.
        m_grabOffset = e.position - handle->LocalToScreen(handle->rect().center());
        // The value stays as it is until the pointer is dragged.
        return;
    }
    UpdateFromPointer(e.position);
}

// Nothing to prepare, as OnPointerDown has already set the grab offset.
void Slider::OnBeginDrag(const PointerEventData& /*e*/) {}

void Slider::OnDrag(const PointerEventData& e) {
    // Tested on each move, so a slider disabled during a drag stops following.
    if (IsInteractable()) UpdateFromPointer(e.position);
}

void Slider::UpdateFromPointer(Vector2 screenPos) {
    RectTransform* track = Track();
    Vector2 local;
    if (!track || !track->ScreenToLocal(screenPos - m_grabOffset, local)) return;
    const Rect r = track->rect();
    const int a = axis();
    const float length = At(Vector2{r.width, r.height}, a);
    // A track without length has no fraction to compute.
    if (!(length > 0)) return;
    // Local coordinates are relative to the pivot, so the rect's minimum is subtracted. On a
    // 200-unit track with a centred pivot, local 50 gives (50 + 100) / 200 = 0.75, or 0.25 when
    // reversed.
    float t = Mathf::Clamp01((At(local, a) - At(r.min(), a)) / length);
    if (reversed()) t = 1.0f - t;
    SetNormalizedValue(t);
}

}  // namespace engine::ui
