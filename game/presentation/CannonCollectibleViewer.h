#pragma once
// The cannon skin viewer: dresses each new copy in its side's cannon material and tells the
// cannon (EventOnSkinInitialized), which takes its spawn point and base visibility from it. An
// empty viewer raises the event with null, so the cannon goes back to its own spawn point.
#include <memory>

#include "engine/core/Event.h"
#include "game/presentation/ShopCollectibleViewer.h"

namespace game {
class PlayerSkin;
class PlayerSkinData;
}  // namespace game

namespace Tavory::Meta::Shop::UI {

class CannonCollectibleViewer : public ShopCollectibleViewer {
public:
    std::shared_ptr<game::PlayerSkinData> m_PlayerSkinData;
    engine::Event<game::PlayerSkin*> EventOnSkinInitialized;

    void UpdatePrefab(ICollectible* forcedCollectible) override;
};

// Follows the player's selection live: a new skin put in use re-creates the model at once.
class PlayerCannonCollectibleViewer : public CannonCollectibleViewer {
protected:
    void OnViewModelsReady() override;
    void DisposeManaged() override;

private:
    void OnSelectedCollectibleChanged(ICollectible* collectible);
    engine::Event<ICollectible*>::Token m_selectionToken = 0;
};

}  // namespace Tavory::Meta::Shop::UI
