#pragma once
// The ball skin viewer of the menus: shows its own collectible when one is set (a shop cell),
// otherwise the ball in use (or a random owned one for the AI), dressed in its side's colours.
#include <memory>

#include "game/presentation/ShopCollectibleViewer.h"

namespace game {
class PlayerSkinData;
}

namespace Tavory::Meta::Shop::UI {

class BallCollectibleViewer : public ShopCollectibleViewer {
public:
    std::shared_ptr<game::PlayerSkinData> m_PlayerSkinData;
    ICollectible* collectible = nullptr;  // may be empty

    void ForceUpdate() override { UpdatePrefab(nullptr); }
    // `forcedCollectible` is ignored: the viewer's own collectible stands in its place.
    void UpdatePrefab(ICollectible* forcedCollectible) override;
};

}  // namespace Tavory::Meta::Shop::UI
