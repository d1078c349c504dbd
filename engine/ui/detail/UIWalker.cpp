/*
 * Traverses a canvas's objects depth first and hands a visitor each active one that has a
 * RectTransform. At each node the layout is updated from the parent, the typed component lists are
 * refreshed and the group effect is combined, and only then is the node visited. NodeState is
 * passed by value, so what one branch adds never reaches its siblings. Clip calls bracket the
 * children alone, so a node is not clipped by its own mask.
 */
#include "engine/ui/detail/UIWalker.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace engine::ui::detail {

// Rebuilds the typed lists only when the component count or the last component's instance id
// differs from the previous call, which spares the casts on every walk. An object without
// components counts as id 0.
void ComponentCache::Refresh(const GameObject& go) {
    const auto& comps = go.components();
    const int lastId = comps.empty() ? 0 : comps.back()->GetInstanceID();
    if (comps.size() == m_count && lastId == m_lastId) return;
    m_count = comps.size();
    m_lastId = lastId;
    graphics.clear();
    groups.clear();
    selectables.clear();
    scrolls.clear();
    masks.clear();
    for (const auto& c : comps) {
        Component* p = c.get();
        // The tests are independent, not a chain, so one component can enter several lists. The
        // pointers are non-owning.
        if (auto* g = dynamic_cast<Graphic*>(p)) graphics.push_back(g);
        if (auto* g = dynamic_cast<CanvasGroup*>(p)) groups.push_back(g);
        if (auto* s = dynamic_cast<Selectable*>(p)) selectables.push_back(s);
        if (auto* s = dynamic_cast<ScrollRect*>(p)) scrolls.push_back(s);
        if (auto* m = dynamic_cast<RectMask*>(p)) masks.push_back(m);
    }
}

void UIWalker::Walk(Canvas& canvas, UIVisitor& visitor) {
    Walk(canvas.gameObject(), nullptr, NodeState{}, visitor);
}

void UIWalker::Walk(GameObject& go, const RectTransform* parent, NodeState state,
                    UIVisitor& visitor) {
    if (!go.activeInHierarchy()) return;
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt) return;
    // Must come before the visit and the clip test: both read the screen rect computed here.
    rt->UpdateFrom(parent);
    ComponentCache& cache = rt->m_components;
    cache.Refresh(go);
    for (const CanvasGroup* g : cache.groups)
        if (g->enabled()) state.effect = CanvasGroup::Combine(*g, state.effect);
    visitor.Visit(*rt, cache, state);

    const bool clips = ClipsChildren(*rt, parent);
    if (clips) {
        const Rect r = rt->ScreenRectNow();
        // The first clip is taken as it is, because the default rect means nothing until clipped
        // is set. Deeper ones only shrink: x 0 to 100 met by x 80 to 130 leaves 80 to 100.
        state.clip = state.clipped ? Intersect(state.clip, r) : r;
        state.clipped = true;
        visitor.PushClip(state.clip);
    }
    const auto& children = go.transform().children();
    for (size_t i = 0; i < children.size(); ++i)
        Walk(children[i]->gameObject(), rt, state, visitor);
    if (clips) visitor.PopClip();
}

bool UIWalker::ClipsChildren(const RectTransform& rect, const RectTransform* parent) {
    for (const RectMask* m : rect.m_components.masks)
        if (m->enabled()) return true;
    for (const ScrollRect* s : rect.m_components.scrolls)
        if (s->enabled() && s->clipsObject(rect)) return true;
    // A viewport that is a child of its ScrollRect (the parent's cache is fresh: it was just
    // visited).
    if (parent)
        for (const ScrollRect* s : parent->m_components.scrolls)
            if (s->enabled() && s->clipsObject(rect)) return true;
    return false;
}

// Disjoint rects give a zero size, never a negative one: x 0 to 10 against 20 to 25 gives x0 = 20,
// x1 = 10 and width max(0, -10) = 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace engine::ui::detail
