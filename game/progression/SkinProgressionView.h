/*
 * Holds one token per subscription, so that OnDestroy can undo what Awake set up, and a further
 * token for the popup, taken when it opens and given back when it closes.
 */
#pragma once
// Shows the gift bar after a win and opens the gift popup when the bar completes.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/progression/SkinProgressionController.h"

namespace Tavory::Meta::Collectibles {
class ICollectible;
}

namespace game {

class SkinProgressionBar;
class SkinProgressionUnlockedView;

class SkinProgressionView : public engine::Behaviour {
public:
    engine::Ref<SkinProgressionUnlockedView> m_SkinProgressionUnlockedView;
    engine::Ref<SkinProgressionBar> m_SkinProgressionBar;
    int m_Label = 0;

    void Awake() override;
    void OnDestroy() override;

private:
    void Hide();
    void OnUpdate(const SkinProgressionData& data);
    void OnCollectionEnd(bool collected, Tavory::Meta::Collectibles::ICollectible* collectible);

    engine::Event<>::Token m_RestartToken = 0;
    engine::Event<>::Token m_FailedToken = 0;
    engine::Event<const SkinProgressionData&>::Token m_UpdateToken = 0;
    engine::Event<bool, Tavory::Meta::Collectibles::ICollectible*>::Token m_CollectionToken = 0;
    // True from the popup's opening until its closing event; m_CollectionToken has a meaning only
    // during that time.
    bool m_Listening = false;
};

}  // namespace game
