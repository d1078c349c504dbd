/*
 * Turns pointer events and the interactable switches into one of four states and tints a graphic
 * accordingly. The handlers only update flags and then refresh; StateFor derives the state from
 * them on demand. Whenever a graphic is let go, its tint goes back to white.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Selectable::SetInteractable(bool on) {
    m_interactable = on;
    // Drops a press in progress, so switching back on does not show Pressed. The inside flag
    // stays, as the pointer may still be there.
    if (!on) m_pointerDown = false;
    RefreshTint();
}

bool Selectable::IsInteractable() const {
    return m_interactable && CanvasGroup::Resolve(gameObject()).interactable;
}

Graphic* Selectable::targetGraphic() const {
    // The flag tells a lost explicit target, which gives null, from one that was never set.
    if (m_targetSet) return m_target.get();
    return GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // Must come before m_target changes, or the old graphic would keep its last tint.
    if (Graphic* old = targetGraphic()) old->SetTint(Color::white());
    m_target = graphic;
    m_targetSet = graphic != nullptr;
    RefreshTint();
}

void Selectable::SetColors(const ColorBlock& colors) {
    m_colors = colors;
    RefreshTint();
}

void Selectable::SetTransition(Transition t) {
    m_transition = t;
    if (t == Transition::None) {
        // UpdateTint returns early for None, so the leftover tint has to be cleared here.
        if (Graphic* g = targetGraphic()) g->SetTint(Color::white());
    }
    RefreshTint();
}

Selectable::State Selectable::StateFor(bool interactable) const {
    if (!interactable) return State::Disabled;
    // A held press that leaves the control shows Normal, and Pressed again on return.
    if (m_pointerDown && m_pointerInside) return State::Pressed;
    if (m_pointerInside) return State::Highlighted;
    return State::Normal;
}

void Selectable::UpdateTint(bool groupsInteractable) {
    if (m_transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic();
    if (!g) return;
    switch (StateFor(m_interactable && groupsInteractable)) {
        case State::Normal:
            g->SetTint(m_colors.normal);
            break;
        case State::Highlighted:
            g->SetTint(m_colors.highlighted);
            break;
        case State::Pressed:
            g->SetTint(m_colors.pressed);
            break;
        case State::Disabled:
            g->SetTint(m_colors.disabled);
            break;
    }
}

EventSystem& Selectable::eventSystem() const {
    return scene().GetSystem<EventSystem>();
}

void Selectable::OnPointerEnter(const PointerEventData& /*e*/) {
    m_pointerInside = true;
    RefreshTint();
}

void Selectable::OnPointerExit(const PointerEventData& /*e*/) {
    m_pointerInside = false;
    RefreshTint();
}

void Selectable::OnPointerDown(const PointerEventData& /*e*/) {
    // A press begun while disabled is never recorded, whereas release and exit are handled
    // regardless, so no flag gets stuck.
    if (!IsInteractable()) return;
    m_pointerDown = true;
    RefreshTint();
}

void Selectable::OnPointerUp(const PointerEventData& /*e*/) {
    m_pointerDown = false;
    RefreshTint();
}

void Selectable::Awake() {
    RectTransform::Ensure(gameObject());
}

void Selectable::OnEnable() {
    RefreshTint();
}

void Selectable::OnDisable() {
    // Both flags are cleared so the control does not come back lit when enabled again.
    m_pointerDown = false;
    m_pointerInside = false;
    if (Graphic* g = targetGraphic()) g->SetTint(Color::white());
}

}  // namespace engine::ui
