#pragma once
// Walks a canvas's tree in draw order (parent before children, siblings in order), keeping the
// layout fresh and passing down the canvas-group effect and the clip rect.
#include "engine/core/Math.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/ComponentCache.h"

namespace engine {
class GameObject;
}

namespace engine::ui {
class Canvas;
}

namespace engine::ui::detail {

struct NodeState {
    CanvasGroup::Effect effect;
    bool clipped = false;
    Rect clip;  // screen pixels, already intersected with the enclosing clips
};

class UIVisitor {
public:
    virtual ~UIVisitor() = default;
    virtual void Visit(RectTransform& rect, const ComponentCache& components,
                       const NodeState& state) = 0;
    virtual void PushClip(const Rect& /*clip*/) {}
    virtual void PopClip() {}
};

class UIWalker {
public:
    static void Walk(Canvas& canvas, UIVisitor& visitor);
    // For visitors: queries on a rect the walk has just laid out.
    static ScreenQuad Quad(const RectTransform& rect) { return rect.ScreenQuadNow(); }
    static bool Contains(const RectTransform& rect, Vector2 screenPos) {
        return rect.ContainsScreenPointNow(screenPos);
    }

private:
    // Inactive objects end their branch, and so do objects without a RectTransform.
    static void Walk(GameObject& go, const RectTransform* parent, NodeState state,
                     UIVisitor& visitor);
    static bool ClipsChildren(const RectTransform& rect, const RectTransform* parent);
};

Rect Intersect(const Rect& a, const Rect& b);

}  // namespace engine::ui::detail
