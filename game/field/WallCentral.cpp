/*
 * Takes the central bar out of play and brings it back. Explode switches off collision and drawing
 * at once but leaves the object active while its particles play, then deactivates it through a
 * delayed call. Reset cancels that call before restoring the parts.
 */
#include "game/field/WallCentral.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Drawable.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"

namespace game {

void WallCentral::Awake() {
    if (!m_Collider) m_Collider = GetComponent<engine::BoxCollider2D>();
}

void WallCentral::Explode() {
    if (m_Collider) m_Collider->SetEnabled(false);
    if (m_Renderer) m_Renderer->SetEnabled(false);
    // Without an effect the delay stays zero.
    float seconds = 0;
    if (m_DestructionFX) {
        m_DestructionFX->gameObject().SetActive(true);
        m_DestructionFX->Play();
        seconds = m_DestructionFX->duration;
    }
    // A repeated Explode replaces the pending call, so only the latest countdown can hide the bar.
    m_deactivateCall.Kill();
    // The callback holds a checked reference because the bar may be destroyed during the delay.
    const engine::Ref<engine::GameObject> bar(&gameObject());
    m_deactivateCall = scene()
                           .GetSystem<engine::Tweens>()
                           .DelayedCall(seconds,
                                        [bar] {
                                            if (bar) bar->SetActive(false);
                                        })
                           .SetUpdate(true);
}

void WallCentral::Reset() {
    // A win explosion still counting down must not hide the bar of the next level.
    m_deactivateCall.Kill();
    if (m_Collider) m_Collider->SetEnabled(true);
    if (m_Renderer) m_Renderer->SetEnabled(true);
    if (m_DestructionFX) m_DestructionFX->gameObject().SetActive(false);
}

}  // namespace game
