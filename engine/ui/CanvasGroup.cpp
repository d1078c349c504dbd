/*
 * Folds canvas groups into one effect: Combine applies a single group, Apply the enabled groups on
 * one object, and Resolve runs Apply from the root down to the object.
 */
#include "engine/ui/CanvasGroup.h"

#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine::ui {

void CanvasGroup::SetAlpha(float alpha) {
    if (!std::isfinite(alpha)) {
        Log::Warning(fmt::format("CanvasGroup '{}': ignored non-finite alpha", name()));
        return;
    }
    m_alpha = Mathf::Clamp01(alpha);
}

CanvasGroup::Effect CanvasGroup::Combine(const CanvasGroup& g, Effect inherited) {
    // Dropping the inherited effect first leaves just this group's values: under a 0.5 parent, a
    // 0.5 group yields 0.25, or 0.5 when it ignores parents.
    if (g.m_ignoreParentGroups) inherited = Effect{};
    inherited.alpha *= g.m_alpha;
    inherited.interactable = inherited.interactable && g.m_interactable;
    inherited.blocksRaycasts = inherited.blocksRaycasts && g.m_blocksRaycasts;
    return inherited;
}

CanvasGroup::Effect CanvasGroup::Apply(const GameObject& go, Effect inherited) {
    for (auto& c : go.components()) {
        auto* g = dynamic_cast<CanvasGroup*>(c.get());
        if (g && g->enabled()) inherited = Combine(*g, inherited);
    }
    return inherited;
}

CanvasGroup::Effect CanvasGroup::Resolve(const GameObject& go) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &go.transform(); t; t = t->parent())
        chain.push_back(&t->gameObject());
    // The chain was gathered child first, so it is walked in reverse; a group that ignores its
    // parents must come after them to discard their effect.
    Effect e;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) e = Apply(**it, e);
    return e;
}

}  // namespace engine::ui
