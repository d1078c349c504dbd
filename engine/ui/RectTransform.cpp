/*
 * Works out where a UI rectangle lies from its anchors, pivot and offsets within the nearest
 * RectTransform above it. The result is cached as a rect measured from the pivot, plus an affine
 * map from that local space to canvas units with y up. Setters reject non-finite values, store the
 * rest and mark the layout dirty; nothing is recomputed until a query asks. Queries call
 * EnsureLayout, which refreshes the chain from the root down, and the variants ending in Now read
 * the cache as it stands, so the layout must already be current when they are called.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

namespace {

bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Rejects NaN and infinities, which would poison every rect below this one.
bool Accept(const RectTransform& rt, Vector2 v, const char* what) {
    if (Finite(v)) return true;
    Log::Warning(fmt::format("RectTransform '{}': ignored non-finite {}", rt.name(), what));
    return false;
}

Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

// Smallest upright rect around four corners, needed because rotation can make any of them the
// extreme one.
Rect BoundsOf(const Vector2 (&p)[4]) {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vector2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

RectTransform& RectTransform::Ensure(GameObject& go) {
    if (auto* rt = go.GetComponent<RectTransform>()) return *rt;
    return go.AddComponent<RectTransform>();
}

RectTransform& RectTransform::Create(Scene& scene, std::string name, RectTransform* parent) {
    GameObject& go =
        scene.CreateGameObject(std::move(name), parent ? &parent->transform() : nullptr);
    return go.AddComponent<RectTransform>();
}

// ---------------------------------------------------------------- properties

void RectTransform::SetAnchorMin(Vector2 v) {
    if (!Accept(*this, v, "anchorMin")) return;
    m_anchorMin = v;
    MarkDirty();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    if (!Accept(*this, v, "anchorMax")) return;
    m_anchorMax = v;
    MarkDirty();
}

// Each corner is checked on its own, so a rejected minimum does not stop the maximum from being
// applied.
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
}

void RectTransform::SetPivot(Vector2 v) {
    if (!Accept(*this, v, "pivot")) return;
    m_pivot = v;
    MarkDirty();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (!Accept(*this, v, "anchoredPosition")) return;
    m_anchoredPosition = v;
    MarkDirty();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (!Accept(*this, v, "sizeDelta")) return;
    m_sizeDelta = v;
    MarkDirty();
}

// The offsets are the distances from the anchor corners to the rect's own corners. With position
// 10, size delta 100 and pivot 0.5 on one axis, offsetMin is -40 and offsetMax is 60.
Vector2 RectTransform::offsetMin() const {
    return m_anchoredPosition - Mul(m_sizeDelta, m_pivot);
}

Vector2 RectTransform::offsetMax() const {
    return m_anchoredPosition + Mul(m_sizeDelta, Vector2{1 - m_pivot.x, 1 - m_pivot.y});
}

void RectTransform::SetOffsetMin(Vector2 v) {
    if (!Accept(*this, v, "offsetMin")) return;
    // Moves the lower corner while the upper one stays put. Going from -40 to -20 at pivot 0.5 is
    // a shift of 20: size delta 100 becomes 80, position 10 becomes 20, and offsetMax is still 20
    // + 40 = 60.
    const Vector2 shift = v - offsetMin();
    m_sizeDelta -= shift;
    m_anchoredPosition += Mul(shift, Vector2{1 - m_pivot.x, 1 - m_pivot.y});
    MarkDirty();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    if (!Accept(*this, v, "offsetMax")) return;
    const Vector2 shift = v - offsetMax();
    m_sizeDelta += shift;
    // The position moves by the pivot's share of the growth, which keeps offsetMin unchanged.
    m_anchoredPosition += Mul(shift, m_pivot);
    MarkDirty();
}

void RectTransform::SetSize(Vector2 size) {
    if (!Accept(*this, size, "size")) return;
    Vector2 parentSize;
    if (const RectTransform* p = parentRect()) {
        const Rect pr = p->rect();
        parentSize = {pr.width, pr.height};
    }
    // Solves size = anchor span + sizeDelta for sizeDelta: a width of 300 in a 400 wide parent
    // with anchors 0 to 1 needs -100. The result holds for the parent's present size only;
    // stretched anchors still follow later changes.
    SetSizeDelta(size - Mul(parentSize, m_anchorMax - m_anchorMin));
}

void RectTransform::Set(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                        Vector2 anchoredPosition, Vector2 sizeDelta) {
    SetAnchors(anchorMin, anchorMax);
    SetPivot(pivot);
    SetAnchoredPosition(anchoredPosition);
    SetSizeDelta(sizeDelta);
}

// ---------------------------------------------------------------- layout

RectTransform* RectTransform::parentRect() const {
    // Objects without a RectTransform are stepped over, so the parent rect may be several levels
    // up.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* rt = t->gameObject().GetComponent<RectTransform>()) return rt;
    return nullptr;
}

Canvas* RectTransform::canvas() const {
    EnsureLayout();
    return m_canvas.get();
}

// Ancestors go first, because UpdateFrom compares against the parent's generation and reads its
// cached rect and map.
void RectTransform::EnsureLayout() const {
    const RectTransform* parent = parentRect();
    if (parent) parent->EnsureLayout();
    UpdateFrom(parent);
}

void RectTransform::UpdateFrom(const RectTransform* parent) const {
    // A Canvas is looked up only when no rect lies above, so one nested deeper is laid out like
    // any other rect.
    const Canvas* rootCanvas = parent ? nullptr : gameObject().GetComponent<Canvas>();
    const uint32_t parentGeneration =
        parent ? parent->m_generation : (rootCanvas ? rootCanvas->layoutGeneration() : 0);
    const uint32_t worldVersion = transform().worldVersion();
    // The cache stands only if nothing it was built from has changed: own properties, parent
    // identity, parent layout and the transform.
    if (!m_dirty && parent == m_seenParent && parentGeneration == m_seenParentGeneration &&
        worldVersion == m_seenWorldVersion)
        return;
    m_dirty = false;
    m_seenParent = parent;
    m_seenParentGeneration = parentGeneration;
    m_seenWorldVersion = worldVersion;
    // Tells children to recompute: a child that last saw generation 6 finds 7 at its next query.
    // No downward walk is needed.
    ++m_generation;

    if (rootCanvas) {
        // The canvas root covers the whole canvas; its own anchors and scale do not apply.
        const Vector2 size = rootCanvas->size();
        // For a 1920 x 1080 canvas with pivot 0.5 the rect starts at (-960, -540) and the map adds
        // (960, 540), so canvas space has its origin at the bottom left whatever the pivot.
        m_rect = {-size.x * m_pivot.x, -size.y * m_pivot.y, size.x, size.y};
        m_toCanvas = detail::Affine2::Translation(Mul(size, m_pivot));
        m_canvas = const_cast<Canvas*>(rootCanvas);
        m_canvasScale = rootCanvas->scaleFactor();
        m_screenHeight = rootCanvas->screenSize().y;
        return;
    }
    // Without a parent the zero rect collapses the anchors to the origin, leaving sizeDelta as the
    // size and anchoredPosition as the pivot's place.
    const Rect pr = parent ? parent->m_rect : Rect{};
    // Anchors are fractions of the parent rect. For a parent from -200 to 200, anchors 0.25 and
    // 0.75 give -100 and 100; a size delta of -20 then makes the width 180, and pivot 0.5 puts the
    // pivot at 0 plus the anchored position.
    const Vector2 aMin{pr.x + pr.width * m_anchorMin.x, pr.y + pr.height * m_anchorMin.y};
    const Vector2 aMax{pr.x + pr.width * m_anchorMax.x, pr.y + pr.height * m_anchorMax.y};
    const Vector2 span = aMax - aMin;
    const Vector2 size = span + m_sizeDelta;
    const Vector2 pivotAt = aMin + Mul(span, m_pivot) + m_anchoredPosition;
    m_rect = {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};

    const Transform& t = transform();
    const Vector3 scale = t.localScale();
    // Only the in-plane direction of the turned x axis is kept, since the layout is flat.
    const Vector3 xAxis = t.localRotation() * Vector3::right();
    const float angle = std::atan2(xAxis.y, xAxis.x);
    const detail::Affine2 local = detail::Affine2::TRS(pivotAt, angle, {scale.x, scale.y});
    // The local map applies first, taking points into the parent's pivot space, and the parent's
    // map carries them on to the canvas.
    m_toCanvas = parent ? parent->m_toCanvas * local : local;
    m_canvas = parent ? parent->m_canvas : Ref<Canvas>();
    m_canvasScale = parent ? parent->m_canvasScale : 1.0f;
    m_screenHeight = parent ? parent->m_screenHeight : 0.0f;
}

// ---------------------------------------------------------------- queries

// Outside a canvas, canvas units are pixels with y flipped about the top edge.
Vector2 RectTransform::CanvasToScreen(Vector2 p) const {
    // At scale 2 on a screen 1080 high, canvas point (100, 50) becomes pixel (200, 980).
    return {p.x * m_canvasScale, m_screenHeight - p.y * m_canvasScale};
}

Vector2 RectTransform::ScreenToCanvas(Vector2 p) const {
    return {p.x / m_canvasScale, (m_screenHeight - p.y) / m_canvasScale};
}

Rect RectTransform::rect() const {
    EnsureLayout();
    return m_rect;
}

Rect RectTransform::canvasRect() const {
    EnsureLayout();
    const Rect& r = m_rect;
    const Vector2 corners[4] = {m_toCanvas.Apply(r.min()), m_toCanvas.Apply({r.x + r.width, r.y}),
                                m_toCanvas.Apply(r.max()), m_toCanvas.Apply({r.x, r.y + r.height})};
    return BoundsOf(corners);
}

Rect RectTransform::screenRect() const {
    EnsureLayout();
    return ScreenRectNow();
}

// The box encloses the rotated shape: a 100 pixel square turned 45 degrees gives about 141 by 141.
Rect RectTransform::ScreenRectNow() const {
    const Rect& r = m_rect;
    const auto toScreen = [&](Vector2 p) { return CanvasToScreen(m_toCanvas.Apply(p)); };
    const Vector2 corners[4] = {toScreen(r.min()), toScreen({r.x + r.width, r.y}),
                                toScreen(r.max()), toScreen({r.x, r.y + r.height})};
    return BoundsOf(corners);
}

ScreenQuad RectTransform::screenQuad() const {
    EnsureLayout();
    return ScreenQuadNow();
}

// Splits the map into an unrotated pixel rect and a turn about the pivot, the form a draw command
// takes.
ScreenQuad RectTransform::ScreenQuadNow() const {
    const detail::Affine2& m = m_toCanvas;
    const float k = m_canvasScale;
    // The lengths of the mapped axes are the accumulated scales, free of rotation.
    const float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
    ScreenQuad q;
    q.pivot = CanvasToScreen(m.origin());
    // Local y points up, so the top edge on screen comes from the rect's upper y.
    q.rect = {q.pivot.x + m_rect.x * sx * k, q.pivot.y - (m_rect.y + m_rect.height) * sy * k,
              m_rect.width * sx * k, m_rect.height * sy * k};
    // Counter-clockwise with y up is counter-clockwise on screen too, i.e. negative clockwise.
    const float deg = -std::atan2(m.b, m.a) * Mathf::Rad2Deg;
    // Snapping tiny angles to exactly zero keeps rounding noise from making an upright quad count
    // as rotated.
    q.rotationDeg = std::fabs(deg) < 1e-3f ? 0.0f : deg;
    // One factor for radii and outlines when the axes differ: scales 4 and 1 give 2.
    q.pixelScale = k * std::sqrt(sx * sy);
    return q;
}

bool RectTransform::ScreenToLocal(Vector2 screenPos, Vector2& local) const {
    EnsureLayout();
    return ScreenToLocalNow(screenPos, local);
}

bool RectTransform::ScreenToLocalNow(Vector2 screenPos, Vector2& local) const {
    detail::Affine2 inverse;
    // A map flattened by a zero scale has no inverse; `local` is then left unset, so callers must
    // check the result.
    if (!m_toCanvas.TryInverse(inverse)) return false;
    local = inverse.Apply(ScreenToCanvas(screenPos));
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPos) const {
    EnsureLayout();
    return ContainsScreenPointNow(screenPos);
}

bool RectTransform::ContainsScreenPointNow(Vector2 screenPos) const {
    Vector2 local;
    // Testing in local space follows the rotated shape itself, not its larger screen bounds.
    return ScreenToLocalNow(screenPos, local) && m_rect.Contains(local);
}

Vector2 RectTransform::LocalToScreen(Vector2 local) const {
    EnsureLayout();
    return CanvasToScreen(m_toCanvas.Apply(local));
}

bool RectTransform::LocalToOtherLocal(Vector2 local, const RectTransform& other,
                                      Vector2& out) const {
    // Screen pixels are the common ground, so the two rects may belong to different canvases.
    return other.ScreenToLocal(LocalToScreen(local), out);
}

}  // namespace engine::ui
