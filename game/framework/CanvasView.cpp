/*
 * Maps a view's alpha and input blocking onto one canvas group, which is found or added on first
 * use and then cached until disposal.
 */
#include "game/framework/CanvasView.h"

#include "engine/core/GameObject.h"

namespace Tavory::Pattern {

engine::ui::CanvasGroup& CanvasView::canvasGroup() const {
    if (m_canvasGroup == nullptr) {
        m_canvasGroup = gameObject().GetComponent<engine::ui::CanvasGroup>();
        if (m_canvasGroup == nullptr)
            m_canvasGroup = &gameObject().AddComponent<engine::ui::CanvasGroup>();
    }
    return *m_canvasGroup;
}

float CanvasView::Alpha() const {
    return canvasGroup().alpha();
}

void CanvasView::SetAlpha(float alpha) {
    canvasGroup().SetAlpha(alpha);
}

void CanvasView::SetVisibility(bool show) {
    canvasGroup().SetBlocksRaycasts(show);
    ApplyVisibility(show);
}

void CanvasView::DisposeUnmanaged() {
    View::DisposeUnmanaged();
    // Forgetting the pointer makes a later call look the group up again instead of using a stale
    // one.
    m_canvasGroup = nullptr;
}

}  // namespace Tavory::Pattern
