/*
 * Has the base viewer rebuild the ball model first, then dresses the fresh copy in its side's
 * material pair. Without a shop it leaves everything as it was.
 */
#include "game/presentation/BallCollectibleViewer.h"

#include "game/field/PlayerSkinData.h"
#include "game/presentation/BallSkin.h"

namespace Tavory::Meta::Shop::UI {

void BallCollectibleViewer::UpdatePrefab(ICollectible* /*forcedCollectible*/) {
    if (shop == nullptr) return;
    ShopCollectibleViewer::UpdatePrefab(collectible);
    auto* skin = prefabInstance ? prefabInstance->GetComponent<game::BallSkin>() : nullptr;
    if (skin && m_PlayerSkinData) skin->Initialize(m_PlayerSkinData->PairFor(m_IsIA));
}

}  // namespace Tavory::Meta::Shop::UI
