#pragma once
// The win menu: on every win it shows the score texts, plays the leaderboard climb (with the
// leaderboard on and outside bonus levels), then brings up the multiplier wheel and advances
// the gift bar.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Text.h"
#include "game/framework/View.h"
#include "game/progression/SkinProgressionController.h"

namespace Tavory::Meta::Shop {
class Shop;
}

namespace game {

class LeaderboardLayoutView;
class MiniGameManager;

class SuccessView : public Tavory::Pattern::View {
public:
    static constexpr float kSkinProgressionDelay = 0.05f;

    int m_Label = 10;  // shop category whose skins the gift bar gives
    engine::Ref<LeaderboardLayoutView> m_LeaderBoardLayoutView;
    engine::Ref<engine::ui::Text> m_ScoreTxt;
    engine::Ref<engine::ui::Text> m_BestScoreTxt;
    engine::Ref<engine::GameObject> m_BestScore;
    engine::Ref<engine::GameObject> m_Score;
    engine::Ref<engine::GameObject> m_Crown;
    engine::Ref<engine::GameObject> m_CrownLeaderboard;
    std::unique_ptr<SkinProgressionController> m_SkinProgressionController;
    Tavory::Meta::Shop::Shop* m_Shop = nullptr;

    void Activate(bool shown);
    // The win menu opens; the menu manager restarts the wheel right after.
    void OnLevelComplete(MiniGameManager& _ActualUIManager);

protected:
    void OnInitialization(Tavory::Pattern::FabricRetailer& retailer) override;
    void OnViewModelsReady() override {}
    void DisposeManaged() override {}

private:
    engine::Sequence ShowSkinProgression();
    bool SkinAvailable();
    void CentreScores();
};

}  // namespace game
