/*
 * Builds the view models and services of three features from the patch context and puts them in
 * the lists of the patch that made them; nothing is initialised here. The shop is built on the
 * collectibles view model found through the retailer, while trade takes just the database.
 */
#include "game/framework/CollectiblePatches.h"

#include "engine/core/Scene.h"
#include "game/framework/CollectibleFxService.h"
#include "game/framework/CollectibleViewModel.h"
#include "game/framework/Fabric.h"
#include "game/framework/Shop.h"
#include "game/framework/TradeCenter.h"

namespace Tavory::Meta::Collectibles {
void CollectiblePatch::FillCollections(const Pattern::PatchContext& context) {
    m_viewModels.push_back(std::make_shared<CollectibleViewModel>(context.database));
    m_services.push_back(std::make_shared<CollectibleFxService>());
}
}  // namespace Tavory::Meta::Collectibles

namespace Tavory::Meta::Shop {
void ShopPatch::FillCollections(const Pattern::PatchContext& context) {
    auto* collectibles =
        Pattern::FabricFacade::Retailer().GetViewModel<Collectibles::CollectibleViewModel>();
    // The shop is given the scene's random generator and has none made for it here.
    m_viewModels.push_back(std::make_shared<Shop>(collectibles, context.scene.random()));
}
}  // namespace Tavory::Meta::Shop

namespace Tavory::Meta::Trade {
void TradePatch::FillCollections(const Pattern::PatchContext& context) {
    m_services.push_back(std::make_shared<TradeCenter>(context.database));
}
}  // namespace Tavory::Meta::Trade
