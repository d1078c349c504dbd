#pragma once
// The gift popup: a random skin the player does not own yet, under a padlock, unlocked by a
// rewarded video; the decline button shows after two seconds. Raises EventOnCollectionEnd
// (collected, skin) when it closes.
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenSequence.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/View.h"

namespace Tavory::Meta::Collectibles {
class ICollectible;
}
namespace Tavory::Meta::Shop {
class Shop;
}

namespace game {

class SkinProgressionUnlockedView : public Tavory::Pattern::View {
public:
    static constexpr const char* kPlacement = "RVSkinProgressionUnlock";
    static constexpr const char* kButtonPlacement = "EndLevel_GiftUnlocked";
    static constexpr const char* kPulseId = "GiftVideoPulse";
    static constexpr float kNoThanksDelay = 2.0f;

    engine::Event<bool, Tavory::Meta::Collectibles::ICollectible*> EventOnCollectionEnd;
    int m_Label = 3;      // primary label of the skins offered
    int m_Category = 10;  // shop category the won skin is selected in
    engine::Ref<engine::ui::Image> m_SkinSprite;
    engine::Ref<engine::ui::Image>
        m_SkinBadge;  // disc behind the icon, in a tone of the skin's colour
    engine::Ref<engine::GameObject> m_NoThanksButton;
    engine::Ref<engine::GameObject> m_RVButton;
    engine::Ref<engine::ui::Text> m_UnlockText;
    engine::Ref<engine::ui::Image> m_LockSprite;
    Tavory::Meta::Shop::Shop* m_Shop = nullptr;
    Tavory::Meta::Collectibles::ICollectible* m_CurrentSelectedCollectible = nullptr;
    engine::TweenHandle m_NoThanksTween;
    engine::TweenSequence m_LockSequence;

    void Awake() override;
    void Show();
    void Hide();
    // The watch-video button.
    void OnSkinUnlock();
    // The decline button.
    void OnNoThanksClicked();
    bool shown() const { return visibility() == Tavory::Pattern::Visibility::Visible; }
    // The disc behind a skin's icon: a deep shade of a light skin colour, a pale tint of a
    // dark one, so the icon (which wears that colour) stands out from it.
    static engine::Color BadgeColor(engine::Color skin);

protected:
    void OnInitialization(Tavory::Pattern::FabricRetailer& retailer) override;
    void OnViewModelsReady() override {}
    void DisposeManaged() override;

private:
    void OnVideoResult(bool success);
    void Unlock();
    void Close(bool success);

    engine::Ref<engine::ui::CanvasGroup> m_CanvasGroup;
    bool m_WaitingForVideo = false;
};

}  // namespace game
