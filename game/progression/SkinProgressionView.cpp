/*
 * Ties the gift progress events to the bar and the popup. Awake subscribes and hides the object; a
 * progress update shows it again and fills the bar, and the end of a completed fill opens the
 * popup. The popup's closing event comes back through OnCollectionEnd, which passes the outcome on
 * to the bar. m_Listening spans the time from opening to that event and keeps the popup
 * subscription single.
 */
#include "game/progression/SkinProgressionView.h"

#include "engine/core/GameObject.h"
#include "game/match/GameManager.h"
#include "game/progression/SkinProgressionBar.h"
#include "game/progression/SkinProgressionUnlockedView.h"

namespace game {

void SkinProgressionView::Awake() {
    m_RestartToken = GameManager::EventOnGameRestart().Add([this] { Hide(); });
    m_FailedToken =
        SkinProgressionController::EventOnSkinProgressionFailed().Add([this] { Hide(); });
    m_UpdateToken = SkinProgressionController::EventOnSkinProgressionUpdate().Add(
        [this](const SkinProgressionData& data) { OnUpdate(data); });
    Hide();
}

void SkinProgressionView::OnDestroy() {
    GameManager::EventOnGameRestart().Remove(m_RestartToken);
    SkinProgressionController::EventOnSkinProgressionFailed().Remove(m_FailedToken);
    SkinProgressionController::EventOnSkinProgressionUpdate().Remove(m_UpdateToken);
    // The popup token counts only while m_Listening is set, which happens when the object goes
    // away with the popup still open.
    if (m_Listening && m_SkinProgressionUnlockedView)
        m_SkinProgressionUnlockedView->EventOnCollectionEnd.Remove(m_CollectionToken);
}

void SkinProgressionView::Hide() {
    // Leaving the win menu before the bar has filled still hands out a completed gift.
    if (m_SkinProgressionBar) m_SkinProgressionBar->m_FillTween.Complete();
    gameObject().SetActive(false);
}

void SkinProgressionView::OnUpdate(const SkinProgressionData& data) {
    gameObject().SetActive(true);
    if (!m_SkinProgressionBar) return;
    const bool completed = data.completed;
    // The fill ends later than this call, so the callback tests the reference and gives up if the
    // view has gone.
    engine::Ref<SkinProgressionView> self(this);
    m_SkinProgressionBar->FillBar(data, [self, completed] {
        SkinProgressionView* view = self.get();
        if (!view || !completed || !view->m_SkinProgressionUnlockedView || view->m_Listening)
            return;
        view->m_Listening = true;
        view->m_CollectionToken = view->m_SkinProgressionUnlockedView->EventOnCollectionEnd.Add(
            [view](bool collected, Tavory::Meta::Collectibles::ICollectible* c) {
                view->OnCollectionEnd(collected, c);
            });
        view->m_SkinProgressionUnlockedView->Show();
    });
}

void SkinProgressionView::OnCollectionEnd(bool collected,
                                          Tavory::Meta::Collectibles::ICollectible* collectible) {
    // Dropping the subscription before clearing the flag lets the next completed fill subscribe
    // afresh; otherwise one closing would reach the bar twice.
    if (m_Listening && m_SkinProgressionUnlockedView)
        m_SkinProgressionUnlockedView->EventOnCollectionEnd.Remove(m_CollectionToken);
    m_Listening = false;
    if (m_SkinProgressionBar) m_SkinProgressionBar->OnCollectionEnd(collected, collectible);
}

}  // namespace game
