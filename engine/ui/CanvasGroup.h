#pragma once
// Fades and gates a whole subtree: alpha multiplies down the hierarchy, interactable and
// blocksRaycasts AND together, and ignoreParentGroups starts afresh from this group.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class CanvasGroup final : public Behaviour {
public:
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };

    float alpha() const { return m_alpha; }
    void SetAlpha(float alpha);
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { m_blocksRaycasts = on; }
    bool ignoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool on) { m_ignoreParentGroups = on; }

    // `inherited` with this group applied (enabled or not).
    static Effect Combine(const CanvasGroup& group, Effect inherited);
    // `inherited` with the enabled groups on `go` applied.
    static Effect Apply(const GameObject& go, Effect inherited);
    // The combined effect of the groups on `go` and all its ancestors.
    static Effect Resolve(const GameObject& go);

private:
    float m_alpha = 1;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace engine::ui
