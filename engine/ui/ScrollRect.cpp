/*
 * Scrolls by rewriting the content's anchored position, with every measurement taken in the
 * viewport's local space. Geometry reads both boxes, Offset turns them into the correction that
 * restores the bounds, and MoveContent applies a move. The drag handlers place the content
 * directly from the pointer, while LateUpdate runs Glide when no drag is active. During a drag
 * LateUpdate also samples the content's speed into m_velocity, which Glide uses after release.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

// Axis 0 is x and any other value is y. This overload returns a reference so that per-axis loops
// can write through it.
float& At(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// How far content pulled `overStretch` past its bound actually goes: less and less the further.
float RubberDelta(float overStretch, float viewSize) {
    // The negated test also turns away a NaN size, and it prevents a division by zero below.
    if (!(viewSize > 0)) return 0;
    // The result approaches viewSize but never reaches it. With a 400-unit view, a pull of 100
    // gives (1 - 1 / 1.1375) * 400, about 48 units.
    return (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::Sign(overStretch);
}

// Critically damped spring towards `target`, without overshoot.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // An elasticity of zero is accepted by the setter, so this floor keeps omega finite.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step reached or passed the target from either side. Landing on it with zero
    // velocity prevents a swing back.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

}  // namespace

void ScrollRect::SetContent(RectTransform* content) {
    // The stored minimum belongs to the previous content; comparing the new one with it would read
    // as a huge speed.
    m_content = content;
    m_hasPrev = false;
}

RectTransform* ScrollRect::viewport() const {
    // Once a viewport was set explicitly, its loss yields null here and scrolling stops, instead
    // of falling back to the object's own rect.
    if (m_viewportSet) return m_viewport.get();
    return GetComponent<RectTransform>();
}

void ScrollRect::SetViewport(RectTransform* viewport) {
    m_viewport = viewport;
    m_viewportSet = viewport != nullptr;
}

bool ScrollRect::clipsObject(const RectTransform& rect) const {
    return viewport() == &rect;
}

void ScrollRect::SetElasticity(float seconds) {
    // The comparison is negated so that NaN is rejected along with negative values.
    if (!(seconds >= 0) || !std::isfinite(seconds)) {
        Log::Warning(fmt::format("ScrollRect '{}': ignored elasticity {}", name(), seconds));
        return;
    }
    m_elasticity = seconds;
}

void ScrollRect::SetDecelerationRate(float rate) {
    // Glide multiplies the velocity by a power of this rate, so a value above 1 would speed the
    // content up. NaN fails the range test too.
    if (!(rate >= 0 && rate <= 1)) {
        Log::Warning(fmt::format("ScrollRect '{}': ignored deceleration rate {}", name(), rate));
        return;
    }
    m_decelerationRate = rate;
}

// ---------------------------------------------------------------- geometry

bool ScrollRect::Geometry(Bounds& view, Bounds& content) const {
    // Both boxes come out in the viewport's local units. On false the outputs may be unset or
    // partly filled, so callers must not use them.
    const RectTransform* v = viewport();
    const RectTransform* c = m_content.get();
    if (!v || !c) return false;
    const Rect vr = v->rect();
    view = {vr.min(), vr.max()};
    const Rect cr = c->rect();
    // All four corners are mapped because the content may be rotated or scaled relative to the
    // viewport; two opposite corners would not give its full bounding box.
    const Vector2 corners[4] = {
        cr.min(), {cr.x + cr.width, cr.y}, cr.max(), {cr.x, cr.y + cr.height}};
    for (int i = 0; i < 4; ++i) {
        Vector2 p;
        if (!c->LocalToOtherLocal(corners[i], *v, p)) return false;
        if (i == 0) content = {p, p};
        content.min = {std::min(content.min.x, p.x), std::min(content.min.y, p.y)};
        content.max = {std::max(content.max.x, p.x), std::max(content.max.y, p.y)};
    }
    return true;
}

// The move (viewport units) that brings the content back within bounds. Content smaller than the
// viewport sits where its pivot puts it (a top pivot keeps a short list at the top).
Vector2 ScrollRect::Offset(const Bounds& view, const Bounds& content) const {
    Vector2 offset;
    const Vector2 pivot = m_content ? m_content->pivot() : Vector2{0.5f, 0.5f};
    for (int a = 0; a < 2; ++a) {
        if (!AxisEnabled(a)) continue;
        float cmin = At(content.min, a), cmax = At(content.max, a);
        const float vmin = At(view.min, a), vmax = At(view.max, a);
        const float excess = (vmax - vmin) - (cmax - cmin);
        // Short content is padded to the viewport's size, split by its pivot. With a 400-unit
        // view, content 100 tall and pivot y 1, all 300 spare units go below, so the checks that
        // follow align the tops.
        if (excess > 0) {
            cmin -= excess * At(pivot, a);
            cmax += excess * (1.0f - At(pivot, a));
        }
        // After padding the box is at least as large as the view, so a gap can exist on one side
        // only. A gap at the upper end moves the content up, one at the lower end moves it down.
        if (cmax < vmax)
            At(offset, a) = vmax - cmax;
        else if (cmin > vmin)
            At(offset, a) = vmin - cmin;
    }
    return offset;
}

void ScrollRect::MoveContent(Vector2 viewDelta) {
    RectTransform* c = m_content.get();
    const RectTransform* v = viewport();
    if (!c || !v) return;
    Vector2 delta = viewDelta;
    // Anchored positions are in the parent's units. Mapping the origin as well as the delta and
    // subtracting cancels the translation between the spaces, leaving rotation and scale.
    if (const RectTransform* parent = c->parentRect(); parent && parent != v) {
        Vector2 p0, p1;
        if (!v->LocalToOtherLocal({}, *parent, p0) || !v->LocalToOtherLocal(viewDelta, *parent, p1))
            return;
        delta = p1 - p0;
    }
    c->SetAnchoredPosition(c->anchoredPosition() + delta);
}

float ScrollRect::NormalizedPosition(int axis) const {
    Bounds view, content;
    if (!Geometry(view, content)) return 0;
    const float hidden =
        (At(content.max, axis) - At(content.min, axis)) - (At(view.max, axis) - At(view.min, axis));
    if (hidden <= 0) return axis == 1 ? 1.0f : 0.0f;
    // For a view of 0..400 and content of -600..400, 600 units are hidden and the result is 600 /
    // 600 = 1, the top. It is not clamped, so overstretched content reads outside 0..1.
    return (At(view.min, axis) - At(content.min, axis)) / hidden;
}

void ScrollRect::SetNormalizedPosition(int axis, float value) {
    if (!std::isfinite(value)) {
        Log::Warning(fmt::format("ScrollRect '{}': ignored non-finite position", name()));
        return;
    }
    Bounds view, content;
    if (!Geometry(view, content)) return;
    const float hidden =
        (At(content.max, axis) - At(content.min, axis)) - (At(view.max, axis) - At(view.min, axis));
    if (hidden <= 0) return;
    Vector2 delta;
    // Solves NormalizedPosition for the content's minimum. In that example 0.5 gives 0 - 300 +
    // 600, a move of 300 up.
    At(delta, axis) = At(view.min, axis) - Mathf::Clamp01(value) * hidden - At(content.min, axis);
    MoveContent(delta);
    // Otherwise a running glide would carry the content away from the requested position.
    At(m_velocity, axis) = 0;
}

float ScrollRect::verticalNormalizedPosition() const {
    return NormalizedPosition(1);
}
void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalizedPosition(1, value);
}
float ScrollRect::horizontalNormalizedPosition() const {
    return NormalizedPosition(0);
}
void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedPosition(0, value);
}

// ---------------------------------------------------------------- dragging

void ScrollRect::OnInitializePotentialDrag(const PointerEventData& /*e*/) {
    // Stops a glide before any drag has begun. m_dragging stays false, so an elastic spring can
    // still run.
    m_velocity = {};
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    const RectTransform* v = viewport();
    if (!v || !m_content) return;
    // m_dragging is set only after both start points can be recorded, since OnDrag relies on them.
    if (!v->ScreenToLocal(e.position, m_pointerStart)) return;
    m_contentStart = m_content->anchoredPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    const RectTransform* v = viewport();
    if (!m_dragging || !v || !m_content) return;
    Vector2 local;
    if (!v->ScreenToLocal(e.position, local)) return;
    Vector2 pull = local - m_pointerStart;
    for (int a = 0; a < 2; ++a)
        if (!AxisEnabled(a)) At(pull, a) = 0;
    // Each event restarts from the position at drag begin and applies the whole pull, so rubber
    // resistance never accumulates from event to event.
    m_content->SetAnchoredPosition(m_contentStart);
    MoveContent(pull);

    Bounds view, content;
    if (!Geometry(view, content)) return;
    const Vector2 offset = Offset(view, content);
    // Clamped movement cancels the whole overshoot. Elastic leaves the damped part: an offset of
    // -100 in a 400-unit view is corrected by about -52, so 48 units stay visible.
    Vector2 fix = offset;
    if (m_movementType == MovementType::Elastic)
        for (int a = 0; a < 2; ++a)
            if (At(offset, a) != 0)
                At(fix, a) =
                    At(offset, a) - RubberDelta(At(offset, a), At(view.max, a) - At(view.min, a));
    if (fix != Vector2{}) MoveContent(fix);
}

void ScrollRect::OnEndDrag(const PointerEventData& /*e*/) {
    // m_velocity is kept, so the next LateUpdate glides on from the sampled speed.
    m_dragging = false;
}

void ScrollRect::OnDisable() {
    m_dragging = false;
    m_velocity = {};
    m_hasPrev = false;
}

// ---------------------------------------------------------------- motion

void ScrollRect::Glide(float dt) {
    Bounds view, content;
    if (!Geometry(view, content)) return;
    const Vector2 offset = Offset(view, content);
    Vector2 move;
    for (int a = 0; a < 2; ++a) {
        // A reference, so the spring and the decay below write straight into m_velocity.
        float& v = At(m_velocity, a);
        const float off = At(offset, a);
        if (!AxisEnabled(a)) {
            v = 0;
        } else if (m_movementType == MovementType::Elastic && off != 0) {
            // The offset is measured anew each frame, so the spring starts at 0 and its target is
            // the remaining distance. The release velocity feeds into it, even with inertia off.
            float step = SmoothDamp(0, off, v, m_elasticity, dt);
            // Closes the last hundredth of a unit at once, ending the spring's long tail.
            if (std::fabs(off - step) < 0.01f) {
                step = off;
                v = 0;
            }
            At(move, a) = step;
        } else if (m_inertia) {
            // The power makes the decay independent of frame rate: at rate 0.135, half a second
            // leaves about 0.37 of the speed in one step or in thirty.
            v *= std::pow(m_decelerationRate, dt);
            if (std::fabs(v) < 1) v = 0;
            At(move, a) = v * dt;
        } else {
            v = 0;
        }
    }
    if (move != Vector2{}) MoveContent(move);
    if (m_movementType != MovementType::Clamped) return;
    // Measured again because the move above may have crossed a bound. This also runs when nothing
    // moved, so content that was resized out of bounds is brought back.
    if (!Geometry(view, content)) return;
    const Vector2 back = Offset(view, content);
    if (back == Vector2{}) return;
    MoveContent(back);
    // Only the axis that hit its bound loses its speed.
    for (int a = 0; a < 2; ++a)
        if (At(back, a) != 0) At(m_velocity, a) = 0;
}

void ScrollRect::LateUpdate() {
    if (!m_content) return;
    const float dt = time().unscaledDeltaTime();
    if (!m_dragging && dt > 0) Glide(dt);
    // Taken after Glide so that the stored minimum includes this frame's motion.
    Bounds view, content;
    if (!Geometry(view, content)) return;
    // While dragging, follow the content's speed so a release glides on.
    if (m_dragging && m_inertia && m_hasPrev && dt > 0) {
        const Vector2 speed = (content.min - m_prevContentMin) / dt;
        // Smooths out jitter between frames: at 0.02 s the new speed counts for 0.2, and from 0.1
        // s on it replaces the old one.
        const float blend = Mathf::Clamp01(dt * 10.0f);
        for (int a = 0; a < 2; ++a)
            At(m_velocity, a) = AxisEnabled(a)
                                    ? Mathf::LerpUnclamped(At(m_velocity, a), At(speed, a), blend)
                                    : 0.0f;
    }
    // Stored on frames without a drag too, so the first sample of a drag spans a single frame.
    m_prevContentMin = content.min;
    m_hasPrev = true;
}

}  // namespace engine::ui
