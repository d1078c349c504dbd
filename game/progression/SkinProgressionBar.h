#pragma once
// The gift bar of the win menu: a fill with its percentage and a gift icon, which after the
// popup shows the won skin or a "missed" icon with its text.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progression/SkinProgressionController.h"

namespace Tavory::Meta::Collectibles {
class ICollectible;
}

namespace game {

struct SkinProgressionBarData {
    std::string unCollectedSprite = "icon/gift";
    std::string baseSprite = "icon/gift";
    std::string unCollectedText = "SkinProgression.Uncollected";
    std::string collectedText = "SkinProgression.Collected";
};

class SkinProgressionBar : public engine::Behaviour {
public:
    static constexpr float kFillDelay = 0.4f;
    static constexpr float kFillSeconds = 0.75f;

    engine::Ref<engine::ui::Image> m_GiftIcon;
    engine::Ref<engine::ui::Text> m_PercentageTxt;
    engine::Ref<engine::ui::Image> m_FillBar;
    engine::Ref<engine::ui::Text> m_StateTxt;  // the collected / missed line under the bar
    SkinProgressionBarData m_SkinProgressionBarData;
    engine::TweenHandle m_FillTween;

    // From the data's start to its end after a short delay, then `OnComplete`.
    void FillBar(const SkinProgressionData& data, std::function<void()> OnComplete);
    void Refresh(const std::string& sprite, const std::string& text);
    void OnCollectionEnd(bool _Completed, Tavory::Meta::Collectibles::ICollectible* collectible);

private:
    void SetFill(float fraction);
};

}  // namespace game
