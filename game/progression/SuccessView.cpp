/*
 * Runs the win menu from the end of a level to the gift bar's advance. OnLevelComplete chooses
 * which score parts to show, then takes one of two paths: with the board on, the wheel and the
 * gift bar wait for the climb to finish; otherwise both start at once. Both paths end in the
 * ShowSkinProgression sequence, which hands the level to the gift controller together with whether
 * a skin is still to be won.
 */
#include "game/progression/SuccessView.h"

#include "engine/core/Scene.h"
#include "engine/storage/Storage.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/Category.h"
#include "game/framework/Fabric.h"
#include "game/framework/Shop.h"
#include "game/match/GameManager.h"
#include "game/presentation/UiToggles.h"
#include "game/progression/LeaderboardLayoutView.h"
#include "game/progression/MiniGameManager.h"
#include "game/progression/ScoringManager.h"

namespace game {

namespace {
using toggles::SetShown;
}  // namespace

void SuccessView::OnInitialization(Tavory::Pattern::FabricRetailer& retailer) {
    m_Shop = retailer.GetViewModel<Tavory::Meta::Shop::Shop>();
    SetVisibilityState(Tavory::Pattern::Visibility::Visible);
}

void SuccessView::Activate(bool shown) {
    gameObject().SetActive(shown);
}

void SuccessView::OnLevelComplete(MiniGameManager& _ActualUIManager) {
    auto* gm = GameManager::instance().get();
    const bool leaderboard = gm && gm->leaderboard;
    const bool bonus = gm && gm->isBonusLevel;
    // A bonus level turns the board off even when the leaderboard is enabled.
    const bool boardOn = leaderboard && !bonus;
    Activate(true);
    _ActualUIManager.gameObject().SetActive(false);
    if (m_LeaderBoardLayoutView) m_LeaderBoardLayoutView->gameObject().SetActive(boardOn);
    SetShown(m_BestScore, ScoringManager::HighScore() > 0 && boardOn);
    SetShown(m_Score, boardOn);
    // Has to follow the best score's SetShown above, because the position depends on whether that
    // object is active.
    CentreScores();
    SetShown(m_CrownLeaderboard, boardOn);
    SetShown(m_Crown, !leaderboard && !bonus);
    // Nothing to wait for here: the wheel hidden above comes back straight away.
    if (!boardOn || !m_LeaderBoardLayoutView) {
        _ActualUIManager.gameObject().SetActive(true);
        StartSequence(ShowSkinProgression());
        return;
    }
    if (m_ScoreTxt) m_ScoreTxt->SetText(std::to_string(ScoringManager::CurrentScore()));
    if (m_BestScoreTxt) m_BestScoreTxt->SetText(std::to_string(ScoringManager::HighScore()));
    (void)ScoringManager::IsNewHighScore();  // stored; this menu keeps showing the old best
    // The climb runs from the total without this level to the full total: a total of 500 and a
    // level score of 120 give 380 to 500. gm needs no test here, since boardOn is true only when
    // it exists.
    const int total = ScoringManager::TotalScore();
    engine::Ref<MiniGameManager> wheel(&_ActualUIManager);
    engine::Ref<SuccessView> self(this);
    m_LeaderBoardLayoutView->Show(total - ScoringManager::CurrentScore(), total, gm->playerName,
                                  [self, wheel] {
                                      // The climb may outlast the menu, so both references are
                                      // tested again, and the gift bar is left alone if the menu
                                      // has been hidden meanwhile.
                                      if (wheel) wheel->gameObject().SetActive(true);
                                      if (self && self->gameObject().activeInHierarchy())
                                          self->StartSequence(self->ShowSkinProgression());
                                  });
}

void SuccessView::CentreScores() {
    // The score sits in the middle alone and moves aside when the best score shows too.
    if (!m_Score || !m_BestScore) return;
    auto* score = m_Score->GetComponent<engine::ui::RectTransform>();
    auto* best = m_BestScore->GetComponent<engine::ui::RectTransform>();
    if (!score || !best) return;
    // Mirrors the best score around the centre: with it at x = 150 the score goes to -150, and
    // with it hidden to 0. The height stays as it was.
    const float x = m_BestScore->activeSelf() ? -best->anchoredPosition().x : 0.0f;
    score->SetAnchoredPosition({x, score->anchoredPosition().y});
}

bool SuccessView::SkinAvailable() {
    // Looks the shop up again if initialization has not supplied it, provided the fabric has a
    // database.
    if (!m_Shop && Tavory::Pattern::FabricFacade::fabric().database())
        m_Shop = Tavory::Pattern::FabricFacade::Retailer().GetViewModel<Tavory::Meta::Shop::Shop>();
    auto* category = m_Shop ? m_Shop->GetCategory(m_Label) : nullptr;
    // A missing shop or category counts as no skin available.
    return category && !category->IsMaxedOut();
}

engine::Sequence SuccessView::ShowSkinProgression() {
    co_await engine::Wait(kSkinProgressionDelay);
    auto* gm = GameManager::instance().get();
    if (!gm || !gm->skinShop) co_return;
    // Created at the first win that gets this far and kept, so later wins of this view go through
    // the same controller.
    if (!m_SkinProgressionController)
        m_SkinProgressionController = std::make_unique<SkinProgressionController>(
            scene().GetSystem<engine::Storage>().prefs());
    m_SkinProgressionController->OnLevelComplete(SkinAvailable());
}

}  // namespace game
