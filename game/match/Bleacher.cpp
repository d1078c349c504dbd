/*
 * Holds the supporters still and sets them moving, with confetti, when a level is won. Gather
 * collects the animators and the particle system, Initialize hooks PlaySupporters into the
 * controller's OnCompleteLevel, and Clear, also run from OnDestroy, puts the earlier callback
 * back.
 */
#include "game/match/Bleacher.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/match/GameManager.h"

namespace game {

void Bleacher::Awake() {
    Gather();
}

void Bleacher::Gather() {
    if (m_gathered) return;
    m_gathered = true;
    m_supportersAnimators.clear();
    for (SupporterAnimator* a : GetComponentsInChildren<SupporterAnimator>(true)) {
        a->SetEnabled(false);  // supporters stand still until a win
        m_supportersAnimators.emplace_back(a);
    }
    m_fxConfetis = GetComponentInChildren<engine::ParticleSystem>(true);
}

void Bleacher::Initialize() {
    // Covers an Initialize that comes before Awake; m_gathered makes the later call do nothing.
    Gather();
    // A second hook would save this bleacher's own callback as the previous one and run
    // PlaySupporters twice.
    if (m_hooked) return;
    GameManager* gm = GameManager::instance().get();
    if (!gm) {
        engine::Log::Warning("Bleacher '" + gameObject().name() +
                             "': no game controller; the supporters will not react to results");
        return;
    }
    // The controller holds one callback: chain to whatever was there and restore it in Clear.
    m_previousOnComplete = gm->OnCompleteLevel;
    // The controller may call back after the bleacher is gone, hence the Ref.
    engine::Ref<Bleacher> self(this);
    gm->OnCompleteLevel = [self, previous = m_previousOnComplete](bool won) {
        if (previous) previous(won);
        if (self) self->PlaySupporters(won);
    };
    m_hooked = true;
}

void Bleacher::Clear() {
    if (!m_hooked) return;
    m_hooked = false;
    if (GameManager* gm = GameManager::instance().get()) gm->OnCompleteLevel = m_previousOnComplete;
    m_previousOnComplete = nullptr;
}

void Bleacher::OnDestroy() {
    Clear();
}

void Bleacher::PlaySupporters(bool winLevel) {
    // A loss turns the animators off again.
    for (auto& animator : m_supportersAnimators)
        if (animator) animator->SetEnabled(winLevel);
    if (winLevel && m_fxConfetis) m_fxConfetis->Play();
}

}  // namespace game
