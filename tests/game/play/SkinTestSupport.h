#pragma once
// Reaching the shop and the skins of the running game from tests.
#include "game/framework/CollectibleViewModel.h"
#include "game/framework/Fabric.h"
#include "game/framework/Shop.h"

namespace cctest {

inline Tavory::Meta::Shop::Shop& TheShop() {
    return *Tavory::Pattern::FabricFacade::Retailer().GetViewModel<Tavory::Meta::Shop::Shop>();
}
inline Tavory::Meta::Collectibles::ICollectible& Skin(int id) {
    return *Tavory::Pattern::FabricFacade::Retailer()
                .GetViewModel<Tavory::Meta::Collectibles::CollectibleViewModel>()
                ->FindWithConfigId(id);
}

}  // namespace cctest
