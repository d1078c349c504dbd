#include "game/framework/FabricPatches.h"

#include "game/framework/CollectiblePatches.h"
#include "game/framework/Fabric.h"

namespace Tavory::Pattern {

std::vector<std::shared_ptr<FabricPatch>> FabricPatches::CreateAll(const PatchContext& context) {
    // Each patch is attached before the next is made: the shop takes the collectibles' view
    // model from the registry.
    std::vector<std::shared_ptr<FabricPatch>> patches;
    auto make = [&](std::shared_ptr<FabricPatch> patch) {
        FabricFacade::AttachPatch(patch);
        patches.push_back(std::move(patch));
    };
    make(std::make_shared<Meta::Collectibles::CollectiblePatch>(context));
    make(std::make_shared<Meta::Shop::ShopPatch>(context));
    make(std::make_shared<Meta::Trade::TradePatch>(context));
    return patches;
}

}  // namespace Tavory::Pattern
