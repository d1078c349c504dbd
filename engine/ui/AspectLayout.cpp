/*
 * Keeps a rect in its starting pose or the wide one by checking the canvas shape every late
 * update, writing to the rect only when the choice flips.
 */
#include "engine/ui/AspectLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void AspectLayout::Start() {
    Refresh();
}

void AspectLayout::OnEnable() {
    if (m_known) Refresh();  // the window may have changed shape while hidden
}

void AspectLayout::LateUpdate() {
    Refresh();
}

void AspectLayout::Refresh() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    if (!m_known) {
        // Captured once, before any pose is applied, so the tall pose can't pick up wide values.
        m_tall = {rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->anchoredPosition(),
                  transform().localScale().x};
        m_known = true;
    }
    const Canvas* canvas = rt->canvas();
    if (!canvas) return;
    const Vector2 size = canvas->size();
    // A 1080x1920 canvas gives 0.5625, under the default 0.9, so tall; 1440x1080 gives 1.33, so
    // wide.
    const int want = size.y > 0 && size.x / size.y >= wideAspect ? 1 : 0;
    if (want == m_applied) return;
    m_applied = want;
    const Pose& p = want ? wide : m_tall;
    rt->SetAnchors(p.anchorMin, p.anchorMax);
    rt->SetPivot(p.pivot);
    rt->SetAnchoredPosition(p.position);
    transform().SetLocalScale({p.scale, p.scale, 1});
}

}  // namespace engine::ui
