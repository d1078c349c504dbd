/*
 * Animates the gift bar between two fractions, then replaces the percentage with the outcome of
 * the gift popup. FillBar keeps its tween in m_FillTween, so that a new fill can stop it and
 * OnCollectionEnd can finish it before Refresh changes the icon and text.
 */
#include "game/progression/SkinProgressionBar.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/framework/ICollectible.h"
#include "game/presentation/LocManager.h"

namespace game {

void SkinProgressionBar::SetFill(float fraction) {
    if (m_FillBar) m_FillBar->SetFillAmount(fraction);
    if (m_PercentageTxt) {
        LocManager::UpdateTMP(*m_PercentageTxt);
        // Rounds to the nearest whole percent, so 0.996 reads 100 where truncation would give 99.
        m_PercentageTxt->SetText(
            std::to_string(static_cast<int>(std::nearbyint(fraction * 100.0f))) + " %");
    }
}

void SkinProgressionBar::FillBar(const SkinProgressionData& data,
                                 std::function<void()> OnComplete) {
    // An earlier fill must stop first, or two tweens would write the same bar.
    m_FillTween.Kill();
    SetFill(data.fromValueNormalized);
    if (m_GiftIcon) m_GiftIcon->SetSprite(m_SkinProgressionBarData.baseSprite);
    if (m_StateTxt) m_StateTxt->gameObject().SetActive(false);
    if (m_PercentageTxt) m_PercentageTxt->gameObject().SetActive(true);
    // Shared by the getter and the setter, and kept alive by them after this method returns.
    auto fill = std::make_shared<float>(data.fromValueNormalized);
    m_FillTween = scene()
                      .GetSystem<engine::Tweens>()
                      .To([fill] { return *fill; },
                          [this, fill](float v) {
                              *fill = v;
                              SetFill(v);
                          },
                          data.toValueNormalized, kFillSeconds)
                      .SetDelay(kFillDelay)
                      .SetLink(gameObject())
                      .OnComplete(std::move(OnComplete));
}

void SkinProgressionBar::Refresh(const std::string& sprite, const std::string& text) {
    if (m_GiftIcon) m_GiftIcon->SetSprite(sprite);
    if (m_StateTxt) {
        // Hidden only when a state text can take its place, so the bar does not lose both lines.
        if (m_PercentageTxt) m_PercentageTxt->gameObject().SetActive(false);
        m_StateTxt->gameObject().SetActive(true);
        LocManager::UpdateTMP(*m_StateTxt);
        m_StateTxt->SetText(text);
    }
}

void SkinProgressionBar::OnCollectionEnd(bool _Completed,
                                         Tavory::Meta::Collectibles::ICollectible* collectible) {
    m_FillTween.Complete();
    const auto& d = m_SkinProgressionBarData;
    // A completed result without a collectible has no icon to show, so it takes the missed branch.
    if (_Completed && collectible)
        Refresh(collectible->Icon(), LocManager::Get(d.collectedText));
    else
        Refresh(d.unCollectedSprite, LocManager::Get(d.unCollectedText));
}

}  // namespace game
