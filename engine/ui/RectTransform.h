#pragma once
// The layout box of a UI object. It sits next to the object's Transform, whose local scale and
// local rotation (about z) it uses; the Transform's position is ignored.
//
// Canvas space is in canvas units (reference pixels), origin at the canvas's bottom-left, y up:
// anchors (0,0) are the parent's bottom-left corner and (1,1) its top-right, and a positive
// anchored y moves up. Screen space is in pixels, origin top-left, y down, as the draw list uses.
//
// The parent rect is the nearest ancestor with a RectTransform; a root RectTransform with a
// Canvas is sized to the canvas. Layout is recomputed lazily when something it depends on changed.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/detail/Affine2.h"
#include "engine/ui/detail/ComponentCache.h"

namespace engine::ui {

class Canvas;

// Where a UI element lands on screen: its rect before rotation, the rotation (clockwise on
// screen, degrees) about the pivot, and the pixels per local unit (for sizes such as fonts).
struct ScreenQuad {
    Rect rect;
    float rotationDeg = 0;
    Vector2 pivot;
    float pixelScale = 1;
};

namespace detail {
class UIWalker;
}

class RectTransform final : public Component {
public:
    // The object's RectTransform, added when it has none.
    static RectTransform& Ensure(GameObject& go);
    // A new UI object under `parent` (a root when null).
    static RectTransform& Create(Scene& scene, std::string name, RectTransform* parent = nullptr);

    Vector2 anchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 pivot() const { return m_pivot; }
    void SetPivot(Vector2 v);
    // Pivot position relative to the anchors' reference point, canvas units.
    Vector2 anchoredPosition() const { return m_anchoredPosition; }
    void SetAnchoredPosition(Vector2 v);
    // Size minus the distance between the anchors, canvas units.
    Vector2 sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 v);
    // Lower-left and upper-right corners relative to their anchors (for stretched elements).
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);
    // Sets sizeDelta so the rect has this size under the current parent.
    void SetSize(Vector2 size);
    // Shorthand for anchors, pivot, position and size in one call.
    void Set(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
             Vector2 sizeDelta);

    // The rect in local units relative to the pivot (y up), as laid out now.
    Rect rect() const;
    // Bounding box in canvas units (origin bottom-left, y up).
    Rect canvasRect() const;
    // Bounding box in screen pixels (origin top-left, y down).
    Rect screenRect() const;
    ScreenQuad screenQuad() const;
    bool ContainsScreenPoint(Vector2 screenPos) const;
    // Screen pixels to local units; false when the element is collapsed (zero scale).
    bool ScreenToLocal(Vector2 screenPos, Vector2& local) const;
    Vector2 LocalToScreen(Vector2 local) const;
    // Maps a point of this rect's local space into `other`'s local space.
    bool LocalToOtherLocal(Vector2 local, const RectTransform& other, Vector2& out) const;

    // The root canvas this element is laid out in, or null outside one.
    Canvas* canvas() const;
    RectTransform* parentRect() const;
    // Brings the layout of this element (and its ancestors) up to date.
    void EnsureLayout() const;

private:
    friend class detail::UIWalker;
    void MarkDirty() { m_dirty = true; }
    void UpdateFrom(const RectTransform* parent) const;
    // The queries without the layout check, for the walker that keeps the layout fresh itself.
    Rect ScreenRectNow() const;
    ScreenQuad ScreenQuadNow() const;
    bool ScreenToLocalNow(Vector2 screenPos, Vector2& local) const;
    bool ContainsScreenPointNow(Vector2 screenPos) const;
    Vector2 CanvasToScreen(Vector2 p) const;
    Vector2 ScreenToCanvas(Vector2 p) const;

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_anchoredPosition;
    Vector2 m_sizeDelta{100, 100};

    // Layout cache, refreshed by UpdateFrom.
    mutable bool m_dirty = true;
    mutable Rect m_rect;
    mutable detail::Affine2 m_toCanvas;
    mutable Ref<Canvas> m_canvas;
    mutable float m_canvasScale = 1;              // screen pixels per canvas unit
    mutable float m_screenHeight = 0;             // pixels
    mutable detail::ComponentCache m_components;  // for the walker
    mutable const RectTransform* m_seenParent = nullptr;
    mutable uint32_t m_seenParentGeneration = 0;
    mutable uint32_t m_seenWorldVersion = 0;
    mutable uint32_t m_generation = 0;
};

}  // namespace engine::ui
